#include "targets/app_caches.h"

#include "app/settings.h"
#include "platform/platform.h"
#include "platform/text.h"
#include "targets/system_junk.h"

namespace {

constexpr uint32_t kValueBytes = 260;

// A folder read from another program's settings; empty when it is not an absolute path.
std::wstring TrustedFolder(std::wstring folder) { return IsAbsolutePath(folder) ? folder : std::wstring(); }

// Reads a text value into the zeroed 260-byte buffer; nullopt when the read fails.
std::optional<std::wstring> ReadValue(platform::IRegistryKey& key, const wchar_t* name) {
  std::vector<uint8_t> buffer(kValueBytes, 0);
  uint32_t size = kValueBytes;
  if (!key.QueryValue(name, nullptr, buffer.data(), &size)) return std::nullopt;
  return platform::FromUtf16Le(buffer.data(), buffer.size());
}

std::wstring VodCachePattern(const std::wstring& folder) {
  std::wstring pattern = folder;
  if (pattern.empty() || pattern.back() != L'\\') pattern += L'\\';
  return pattern + L"vod_cache_data\\*.*";
}

}  // namespace

std::wstring FindQqDataFolder() {
  const std::wstring ini = CommonDocumentsFolder() + L"\\Tencent\\QQ\\UserDataInfo.ini";
  if (!platform::Files().PathExists(ini)) return std::wstring();
  return TrustedFolder(CIniFile(ini).GetString(L"UserDataSet", L"UserDataSavePath", L"", false));
}

std::vector<std::wstring> FindXunleiCacheFolders() {
  std::vector<std::wstring> patterns;
  platform::IRegistry& registry = platform::Registry();
  std::wstring p1, p2;
  if (auto key = registry.OpenKey(platform::RegistryRoot::LocalMachine,
                                  L"SOFTWARE\\Thunder Network\\ThunderOem\\thunder_backwnd", platform::kKeyRead)) {
    const auto expCache = ReadValue(*key, L"ExpCache");
    if (expCache && !expCache->empty() && IsAbsolutePath(*expCache)) {
      p1 = VodCachePattern(*expCache);
      patterns.push_back(p1);
    }
    if (const auto cache = ReadValue(*key, L"Cache")) {
      p2 = VodCachePattern(*cache);
      if (!platform::EqualsNoCase(p2, p1) && IsAbsolutePath(*cache)) patterns.push_back(p2);
    }
  }
  if (auto key = registry.OpenKey(platform::RegistryRoot::LocalMachine, L"SOFTWARE\\Thunder Network\\Xmp",
                                  platform::kKeyRead)) {
    if (const auto store = ReadValue(*key, L"storepath")) {
      const std::wstring p3 = *store + (!store->empty() && store->back() == L'\\' ? L"*.*" : L"\\*.*");
      // The player's whole store: every file below it is a finding.
      if (!platform::EqualsNoCase(p3, p1) && !platform::EqualsNoCase(p3, p2) && IsAbsolutePath(*store))
        patterns.push_back(p3);
    }
  }
  return patterns;
}

CQQTalkCache::CQQTalkCache(const CleanerItemDesc& desc) : CPathListCleaner(desc, RunningCheck::None) {
  const std::wstring qqData = FindQqDataFolder();
  if (!qqData.empty()) paths.push_back(qqData + L"\\All Users\\QQ\\Misc\\com.tencent.qqshow\\*.*");
  const std::wstring tencent = ProfileFolder + L"\\Application Data\\Tencent";
  for (const wchar_t* pattern : {L"\\QQ\\Misc\\*.*", L"\\QQ\\temp\\*.*", L"\\logs\\*.*", L"\\QQ\\pushhead\\*.*",
                                 L"\\QQpinyin\\Repair\\*.exe", L"\\QQ\\AuTemp\\*.*"})
    paths.push_back(tencent + pattern);
}

CQQImageCache::CQQImageCache(const CleanerItemDesc& desc) : CPathListCleaner(desc, RunningCheck::None) {
  const std::wstring qqData = FindQqDataFolder();
  if (qqData.empty()) return;
  const std::wstring separator = qqData.back() == L'\\' ? L"" : L"\\";
  for (const std::wstring& name : RealSubfolderNames(qqData)) {
    const std::wstring account = qqData + separator + name;
    for (const wchar_t* folder : {L"\\Image\\", L"\\FileRecv\\"})
      if (platform::Files().PathExists(account + folder)) paths.push_back(account + folder + L"*.*");
  }
}

CFlashcookie::CFlashcookie(const CleanerItemDesc& desc) : CPathListCleaner(desc, RunningCheck::None) {
  paths = {AppDataFolder() + L"\\Macromedia\\Flash Player\\#SharedObjects\\*.*"};
}

CFlyTudou::CFlyTudou(const CleanerItemDesc& desc) : CPathListCleaner(desc, RunningCheck::None) {
  const std::wstring tudou = AppDataFolder() + L"\\tudou\\飞速tudou\\tudou";
  paths = {tudou + L"\\download\\*.*", tudou + L"\\downloadinfo\\*.*"};
}

CTTPlayer::CTTPlayer(const CleanerItemDesc& desc) : CPathListCleaner(desc, RunningCheck::Program, L"TTPlayer.exe") {
  present = 1;
  paths = {ProfileFolder + L"\\Application Data\\TTPlayer\\cache\\*.*"};
}

CXunleiKankan::CXunleiKankan(const CleanerItemDesc& desc) : CPathListCleaner(desc, RunningCheck::None) {
  paths = FindXunleiCacheFolders();
}
