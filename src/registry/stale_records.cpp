// Records that installed software left behind and that name files or folders which no
// longer exist. A record is listed only when ResolveCommandPath reports its file missing.
#include <vector>

#include "platform/text.h"
#include "registry/registry_data.h"
#include "registry/rule_support.h"
#include "registry/scan_rules.h"

using namespace registry_rules;
using platform::RegistryRoot;

namespace {

constexpr wchar_t kLocalMachine[] = L"HKEY_LOCAL_MACHINE";
constexpr wchar_t kCurrentUser[] = L"HKEY_CURRENT_USER";

// The program's image path in an ARPCache "SlowInfoCache" record: UTF-16 text from byte
// 28 to its terminating zero. The record is read whole (Windows writes 552 bytes), so
// that the path's end is always reached; a record too short for a path gives none.
std::wstring ArpCacheImagePath(const std::wstring& keyPath) {
  constexpr size_t kPathOffset = 28;
  constexpr size_t kPathChars = 260;  // with its terminating zero
  constexpr uint32_t kRecordBytes = 1024;
  std::vector<uint8_t> record(kRecordBytes, 0);
  uint32_t size = kRecordBytes;
  if (!platform::Registry().GetValue(RegistryRoot::LocalMachine, keyPath, L"SlowInfoCache", nullptr, record.data(),
                                     &size) ||
      size <= kPathOffset)
    return std::wstring();
  std::wstring path = platform::FromUtf16Le(record.data() + kPathOffset, size - kPathOffset);
  if (path.size() >= kPathChars) path.resize(kPathChars - 1);
  return path;
}

// The value-name rules: each name is a path whose file may be gone.
void ScanValueNames(RegistryRoot root, const std::wstring& location, ICleanerBase* cleaner, const wchar_t* rootName) {
  KeyPtr key = OpenLocation(cleaner, root, location);
  if (!key) return;
  ForEachValueName(*key, [&](const std::wstring& name) {
    if (!name.empty() && !ResolveCommandPath(name))
      ListFinding(cleaner, LocationText(rootName, location, name), ValueFinding(root, location, name));
  });
}

}  // namespace

void ScanArpCache(RegistryRoot root, const std::wstring& location, ICleanerBase* cleaner) {
  KeyPtr key = OpenLocation(cleaner, root, location);
  if (!key) return;
  ForEachSubkeyName(*key, [&](const std::wstring& subkey) {
    const std::wstring keyPath = location + L"\\" + subkey;
    if (subkey.empty() || platform::Registry().IsLink(root, keyPath)) return;  // see ScanUninstallEntries
    const std::wstring image = ArpCacheImagePath(keyPath);
    if (image.size() < 2 || image[1] != L':') return;  // not a drive path
    if (!ResolveCommandPath(image))
      ListFinding(cleaner, std::wstring(kLocalMachine) + L"\\" + keyPath, KeyFinding(root, keyPath));
  });
}

void ScanInstallerFolders(RegistryRoot root, const std::wstring& location, ICleanerBase* cleaner) {
  ScanValueNames(root, location, cleaner, kLocalMachine);
}

void ScanUninstallEntries(RegistryRoot root, const std::wstring& location, ICleanerBase* cleaner) {
  KeyPtr key = OpenLocation(cleaner, root, location);
  if (!key) return;
  ForEachSubkeyName(*key, [&](const std::wstring& subkey) {
    const std::wstring keyPath = location + L"\\" + subkey;
    // A registry link is another key's: judged by its target and deleted, it would take
    // the target with it.
    if (platform::Registry().IsLink(root, keyPath)) return;
    // No "UninstallString" (or one too long to read) reads as empty: present.
    const std::wstring command = GetText(RegistryRoot::LocalMachine, keyPath, L"UninstallString", kValueBytes);
    if (!ResolveCommandPath(command)) ListFinding(cleaner, keyPath, KeyFinding(root, keyPath));
  });
}

void ScanHelpFiles(RegistryRoot root, const std::wstring& location, ICleanerBase* cleaner) {
  KeyPtr key = OpenLocation(cleaner, root, location);
  if (!key) return;
  ForEachValueName(*key, [&](const std::wstring& name) {
    const std::wstring folder = ReadText(*key, name, kValueBytes);
    if (folder.empty()) return;
    if (!ResolveCommandPath(folder + L"\\" + name))
      ListFinding(cleaner, LocationText(kLocalMachine, location, name), ValueFinding(root, location, name));
  });
}

void ScanSharedDlls(RegistryRoot root, const std::wstring& location, ICleanerBase* cleaner) {
  ScanValueNames(root, location, cleaner, kLocalMachine);
}

// Windows 7 and later name each program twice, with the text its value holds after the
// program's path: "C:\\...\\app.exe.FriendlyAppName", "C:\\...\\app.exe.ApplicationCompany".
void ScanMuiCache(RegistryRoot root, const std::wstring& location, ICleanerBase* cleaner) {
  KeyPtr key = OpenLocation(cleaner, root, location);
  if (!key) return;
  ForEachValueName(*key, [&](const std::wstring& name) {
    if (name.empty()) return;
    std::wstring program = name;
    for (const std::wstring_view suffix :
         {std::wstring_view(L".FriendlyAppName"), std::wstring_view(L".ApplicationCompany")})
      if (program.size() > suffix.size() &&
          platform::EqualsNoCase(std::wstring_view(program).substr(program.size() - suffix.size()), suffix))
        program.resize(program.size() - suffix.size());
    if (!ResolveCommandPath(program))
      ListFinding(cleaner, LocationText(kCurrentUser, location, name), ValueFinding(root, location, name));
  });
}
