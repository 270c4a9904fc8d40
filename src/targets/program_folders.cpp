/*
 * Finds the folders that patterns are built on: the system's known folders from the platform, and
 * other programs' folders read from the registry and an INI file. Folders read from other programs
 * are checked with IsAbsolutePath before they are used, and registry text is read into
 * kValueBytes-sized buffers. When a key, file or value is missing, a look-up returns an empty
 * string or list, so the callers leave those entries out.
 */
#include "targets/program_folders.h"

#include <optional>

#include "engine/cleaner_base.h"
#include "platform/ini_file.h"
#include "platform/platform.h"
#include "platform/text.h"
#include "registry/rule_support.h"

namespace {

// Other programs' settings are read into buffers of this many bytes, as those programs'
// own readers do: a longer value is not read.
constexpr uint32_t kValueBytes = 260;

// A folder read from another program's settings; empty when it is not an absolute path.
std::wstring TrustedFolder(std::wstring folder) { return IsAbsolutePath(folder) ? folder : std::wstring(); }

std::optional<std::wstring> ReadValue(platform::IRegistryKey& key, const wchar_t* name) {
  return registry_rules::ReadTextIfPresent(key, name, kValueBytes);
}

std::wstring VodCachePattern(const std::wstring& folder) {
  std::wstring pattern = folder;
  // Adds a backslash only when it is missing, so "D:\cache" and "D:\cache\" both give
  // "D:\cache\vod_cache_data\*.*".
  if (pattern.empty() || pattern.back() != L'\\') pattern += L'\\';
  return pattern + L"vod_cache_data\\*.*";
}

}  // namespace

std::wstring LocalAppDataFolder() { return platform::System().KnownFolderPath(platform::KnownFolder::LocalAppData); }
std::wstring AppDataFolder() { return platform::System().KnownFolderPath(platform::KnownFolder::AppData); }
std::wstring CommonDocumentsFolder() {
  return platform::System().KnownFolderPath(platform::KnownFolder::CommonDocuments);
}

bool IsAbsolutePath(std::wstring_view path) {
  // The drive form needs a letter, a colon and a backslash: "C:\x" passes, while "C:x" and "1:\x"
  // do not; "\\server\share" passes by its two leading backslashes.
  const bool drive = path.size() >= 3 &&
                     ((path[0] >= L'A' && path[0] <= L'Z') || (path[0] >= L'a' && path[0] <= L'z')) &&
                     path[1] == L':' && path[2] == L'\\';
  return drive || path.substr(0, 2) == L"\\\\";
}

bool IsRealFolder(const std::wstring& path) {
  const std::optional<uint32_t> attributes = platform::Files().GetAttributes(path);
  // A missing path has no attributes and gives false; a folder that carries the reparse flag, as
  // junctions and symbolic links do, is refused.
  return attributes && (*attributes & platform::kAttrDirectory) && !(*attributes & platform::kAttrReparsePoint);
}

std::wstring FindTheWorldProgram() {
  auto key = platform::Registry().OpenKey(platform::RegistryRoot::ClassesRoot, L"TheWorldURL\\shell\\open",
                                          platform::kKeyRead);
  if (!key) return std::wstring();
  // The buffer is zero-filled, so a failed query leaves no bytes behind and the command stays
  // empty.
  std::vector<uint8_t> buffer(kValueBytes, 0);
  uint32_t size = kValueBytes;
  std::wstring command;
  if (key->QueryDefaultValue(L"command", buffer.data(), &size))
    command = platform::FromUtf16Le(buffer.data(), buffer.size());
  // "C:\...\TheWorld.exe" "%1": without the quotes, everything before the last space.
  platform::ReplaceAll(command, L"\"", L"");
  // For "C:\TW\TheWorld.exe" "%1" the quotes are removed and the text before the last space is
  // kept; a command with no space, including an empty one after a failed read, gives an empty
  // result.
  const size_t space = command.rfind(L' ');
  return space == std::wstring::npos ? std::wstring() : command.substr(0, space);
}

std::wstring FindFirefoxProfile() {
  // The first name holding ".default" anywhere wins, so "abc.default-release" matches as well as
  // "abc.default".
  for (const std::wstring& name : RealSubfolderNames(LocalAppDataFolder() + L"\\Mozilla\\Firefox\\Profiles"))
    if (name.find(L".default") != std::wstring::npos) return name;
  return std::wstring();
}

std::wstring FindQqDataFolder() {
  const std::wstring ini = CommonDocumentsFolder() + L"\\Tencent\\QQ\\UserDataInfo.ini";
  if (!platform::Files().PathExists(ini)) return std::wstring();
  // A missing INI file gives an empty result; so does a stored path that is not absolute, through
  // TrustedFolder.
  return TrustedFolder(CIniFile(ini).GetString(L"UserDataSet", L"UserDataSavePath", L""));
}

std::vector<std::wstring> FindXunleiCacheFolders() {
  std::vector<std::wstring> patterns;
  platform::IRegistry& registry = platform::Registry();
  std::wstring p1, p2;
  if (auto key = registry.OpenKey(platform::RegistryRoot::LocalMachine,
                                  L"SOFTWARE\\Thunder Network\\ThunderOem\\thunder_backwnd", platform::kKeyRead)) {
    const auto expCache = ReadValue(*key, L"ExpCache");
    // ExpCache is taken first, and only when it is a non-empty absolute path; p1 stays empty
    // otherwise.
    if (expCache && !expCache->empty() && IsAbsolutePath(*expCache)) {
      p1 = VodCachePattern(*expCache);
      patterns.push_back(p1);
    }
    if (const auto cache = ReadValue(*key, L"Cache")) {
      p2 = VodCachePattern(*cache);
      // Cache is compared with p1 as a built pattern, ignoring case, so one folder stored under
      // both names is listed once; p2 keeps its value for the next comparison even when it is not
      // pushed.
      if (!platform::EqualsNoCase(p2, p1) && IsAbsolutePath(*cache)) patterns.push_back(p2);
    }
  }
  if (auto key = registry.OpenKey(platform::RegistryRoot::LocalMachine, L"SOFTWARE\\Thunder Network\\Xmp",
                                  platform::kKeyRead)) {
    if (const auto store = ReadValue(*key, L"storepath")) {
      // The store gets "*.*" directly rather than vod_cache_data, so "E:\store" and "E:\store\"
      // both give "E:\store\*.*".
      const std::wstring p3 = *store + (!store->empty() && store->back() == L'\\' ? L"*.*" : L"\\*.*");
      // The player's whole store: every file below it is a finding.
      if (!platform::EqualsNoCase(p3, p1) && !platform::EqualsNoCase(p3, p2) && IsAbsolutePath(*store))
        patterns.push_back(p3);
    }
  }
  return patterns;
}
