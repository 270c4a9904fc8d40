#include "targets/app_caches.h"

#include <initializer_list>

#include "platform/platform.h"
#include "platform/text.h"
#include "registry/rule_support.h"
#include "targets/program_folders.h"

namespace {

// An application there when its folder is, and the folders below it that are its caches.
void AddAppFolders(FileItemPaths& found, const std::wstring& folder, std::initializer_list<const wchar_t*> caches) {
  if (!IsAbsolutePath(folder) || !IsRealFolder(folder)) return;
  found.present = true;
  for (const wchar_t* cache : caches) found.patterns.push_back(folder + cache + L"\\*.*");
}

// The caches a Chromium-based application keeps in each of its web view's profiles (or, for
// one without profiles, in its data folder itself).
constexpr std::initializer_list<const wchar_t*> kWebViewCaches = {L"\\Cache", L"\\Code Cache", L"\\GPUCache"};

}  // namespace

FileItemPaths QqRunTemp(const PatternBases&) {
  const std::wstring qqData = FindQqDataFolder();
  if (qqData.empty()) return {};
  return {{qqData + L"\\All Users\\QQ\\Misc\\com.tencent.qqshow\\*.*"}, false};
}

FileItemPaths QqReceivedFiles(const PatternBases&) {
  FileItemPaths found;
  const std::wstring qqData = FindQqDataFolder();
  if (qqData.empty()) return found;
  const std::wstring separator = qqData.back() == L'\\' ? L"" : L"\\";
  for (const std::wstring& name : RealSubfolderNames(qqData)) {
    const std::wstring account = qqData + separator + name;
    for (const wchar_t* folder : {L"\\Image\\", L"\\FileRecv\\"})
      if (platform::Files().PathExists(account + folder)) found.patterns.push_back(account + folder + L"*.*");
  }
  return found;
}

FileItemPaths XunleiCaches(const PatternBases&) { return {FindXunleiCacheFolders(), false}; }

FileItemPaths TeamsCaches(const PatternBases& bases) {
  FileItemPaths found;
  // The new Teams is a packaged app whose web view keeps its profiles in EBWebView.
  const std::wstring webView =
      bases.localAppData + L"\\Packages\\MSTeams_8wekyb3d8bbwe\\LocalCache\\Microsoft\\MSTeams\\EBWebView";
  if (IsAbsolutePath(webView) && IsRealFolder(webView)) {
    AddAppFolders(found, webView, {L"\\GrShaderCache", L"\\ShaderCache"});
    for (const std::wstring& profile : RealSubfolderNames(webView))
      AddAppFolders(found, webView + L"\\" + profile, kWebViewCaches);
  }
  AddAppFolders(found, bases.appData + L"\\Microsoft\\Teams",
                {L"\\Cache", L"\\Code Cache", L"\\GPUCache", L"\\Service Worker\\CacheStorage", L"\\tmp"});
  return found;
}

FileItemPaths DiscordCaches(const PatternBases& bases) {
  FileItemPaths found;
  AddAppFolders(found, bases.appData + L"\\discord", kWebViewCaches);
  return found;
}

FileItemPaths VsCodeCaches(const PatternBases& bases) {
  FileItemPaths found;
  AddAppFolders(found, bases.appData + L"\\Code",
                {L"\\Cache", L"\\CachedData", L"\\Code Cache", L"\\GPUCache", L"\\logs"});
  return found;
}

FileItemPaths WeChatCaches(const PatternBases& bases) {
  FileItemPaths found;
  // WeChat 3.x: its files folder is "FileSavePath", "MyDocument:" (or nothing) for Documents.
  std::wstring root = bases.documents;
  if (auto key = platform::Registry().OpenKey(platform::RegistryRoot::CurrentUser, L"Software\\Tencent\\WeChat",
                                              platform::kKeyRead)) {
    const std::wstring saved = registry_rules::ReadText(*key, L"FileSavePath", registry_rules::kValueBytes);
    if (!saved.empty() && saved != L"MyDocument:") root = IsAbsolutePath(saved) ? saved : std::wstring();
  }
  if (!root.empty()) {
    const std::wstring files = root + (root.back() == L'\\' ? L"" : L"\\") + L"WeChat Files";
    for (const std::wstring& account : RealSubfolderNames(files))
      AddAppFolders(found, files + L"\\" + account + L"\\FileStorage", {L"\\Cache", L"\\Temp"});
  }
  // WeChat 4.x keeps one folder per account in Documents\xwechat_files.
  const std::wstring xfiles = bases.documents + L"\\xwechat_files";
  for (const std::wstring& account : RealSubfolderNames(xfiles))
    if (IsRealFolder(xfiles + L"\\" + account + L"\\db_storage"))  // an account, not the shared folders
      AddAppFolders(found, xfiles + L"\\" + account, {L"\\cache", L"\\temp"});
  return found;
}

FileItemPaths QqNtCaches(const PatternBases& bases) {
  FileItemPaths found;
  const std::wstring root = bases.documents + L"\\Tencent Files";
  const std::wstring global = root + L"\\nt_qq\\global";
  AddAppFolders(found, global, {L"\\nt_data\\Cache", L"\\nt_temp"});
  if (!found.present) return found;  // the older QQ keeps accounts here too: only QQ NT's are its
  for (const std::wstring& account : RealSubfolderNames(root))
    if (account != L"nt_qq") AddAppFolders(found, root + L"\\" + account + L"\\nt_qq", {L"\\nt_temp"});
  return found;
}
