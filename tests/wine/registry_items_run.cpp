// Scans every registry item through the real Win32 registry, cleans them all (backed up
// into the folder its argument names, ending in a backslash), and prints what each scan found and what is left
// afterwards below the items' locations, as UTF-8 lines a script compares with the expected text.
// The file dialogs' histories hold item ID lists, which only the shell makes: they are
// written here, from real paths, before the scan.
#include <fcntl.h>
#include <io.h>
#include <shlobj.h>
#include <windows.h>
#include <algorithm>

#include <cstdio>
#include <functional>
#include <set>

#include "platform/text.h"
#include "platform/win32/win32_platform.h"
#include "registry/reg_file.h"
#include "registry/registry_backup.h"
#include "registry/registry_data.h"
#include "registry/registry_items.h"
#include "support/found_collector.h"

namespace {

void Print(const std::wstring& line) { std::printf("%s\n", platform::ToUtf8(line).c_str()); }

// Keys and value names below root\path, sorted so the listing does not depend on the
// order the registry enumerates in.
void ListTree(platform::RegistryRoot root, const std::wstring& path, std::set<std::wstring>& lines) {
  auto key = platform::Registry().OpenKey(root, path, platform::kKeyAllAccess);
  if (!key) return;
  lines.insert(L"key " + RootKeyName(root) + L"\\" + path);
  std::wstring name;
  for (uint32_t i = 0; key->EnumValue(i, name); ++i)
    lines.insert(L"value " + RootKeyName(root) + L"\\" + path + L":" + name);
  std::vector<std::wstring> subkeys;
  for (uint32_t i = 0; key->EnumKey(i, name); ++i) subkeys.push_back(name);
  for (const std::wstring& sub : subkeys) ListTree(root, path + L"\\" + sub, lines);
}

// root\\path:name set to prefix followed by the shell's item ID list of path.
void SetItemIdList(const std::wstring& key, const std::wstring& name, std::vector<uint8_t> prefix,
                   const wchar_t* path) {
  PIDLIST_ABSOLUTE list = ILCreateFromPathW(path);
  if (!list) return;
  const auto* bytes = reinterpret_cast<const uint8_t*>(list);
  prefix.insert(prefix.end(), bytes, bytes + ILGetSize(list));
  ILFree(list);
  if (auto created = platform::Registry().CreateKey(platform::RegistryRoot::CurrentUser, key))
    created->SetValue(name, platform::kRegBinary, prefix);
}

}  // namespace

int main(int argc, char** argv) {
  _setmode(_fileno(stdout), _O_BINARY);  // the listing's lines end in LF, as the expected text does
  platform::win32::Win32Platform system;
  const std::wstring dialogs = L"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\ComDlg32";
  SetItemIdList(dialogs + L"\\OpenSavePidlMRU\\exe", L"0", {}, L"C:\\windows\\system32\\notepad.exe");
  SetItemIdList(dialogs + L"\\LastVisitedPidlMRU", L"0", platform::ToUtf16Le(L"notepad.exe"), L"C:\\windows");
  RunContext run;
  std::vector<std::unique_ptr<CRegistryData>> items;
  for (const RegistryItemRules& rules : RegistryItems()) {
    CleanerItemDesc desc;
    desc.rootKey = rules.root;
    desc.title = rules.settingsKey;
    desc.registryScan = rules.scan;
    desc.registryClean = rules.clean;
    auto item = std::make_unique<CRegistryData>(desc, rules.locations.data(), rules.locations.size());
    FoundCollector collected;
    run.events = &collected;
    item->run = &run;
    item->Scan();
    Print(L"[" + item->title + L"] " + std::to_wstring(item->registryCount));
    for (const std::wstring& text : collected.found) Print(L"found " + text);
    for (const Finding& entry : item->findings)
      Print(entry.IsWholeKey()
                ? L"entry key " + RootKeyName(entry.root) + L"\\" + entry.path
                : L"entry value " + RootKeyName(entry.root) + L"\\" + entry.path + L":" + entry.ValueName());
    items.push_back(std::move(item));
  }
  // The registry is only cleaned once it is backed up: into the folder the script names.
  CRegistryBackupFile backup(platform::FromUtf8(argc > 1 ? argv[1] : ""),
                             platform::System().Now().value_or(platform::LocalTime{}));
  run.events = nullptr;
  run.registryBackup = &backup;
  for (auto& item : items) item->Clean(nullptr);
  std::set<std::wstring> left;
  for (const RegistryItemRules& rules : RegistryItems())
    for (const wchar_t* location : rules.locations) ListTree(rules.root, location, left);
  Print(L"[after cleaning]");
  for (const std::wstring& line : left) Print(line);
  return 0;
}
