// Usage histories in the current user's registry: every entry is a finding, except the
// order values ("MRUList", "MRUListEx") that the shell keeps beside them.
#include "platform/text.h"
#include "registry/rule_support.h"
#include "registry/scan_rules.h"

using namespace registry_rules;
using platform::RegistryRoot;

namespace {

// Finds usage histories under a registry location and reports each stored entry to the cleaner as
// a finding. Each public Scan function opens its location through OpenLocation and returns with
// nothing listed when that gives no key, then walks value names, and for some histories the values
// of direct subkeys one level down. ScanShellHistory is the shared walker for Explorer histories:
// each caller passes a decoder that turns a value's raw bytes into the text shown after the
// location, plus whether subkeys are visited. The shown location always starts with
// HKEY_CURRENT_USER, whatever root is passed in.
constexpr wchar_t kCurrentUser[] = L"HKEY_CURRENT_USER";

// The comparison is exact and case-sensitive, so a value named "mrulist" would be listed as a
// finding.
bool IsMruOrder(const std::wstring& name) { return name == L"MRUListEx" || name == L"MRUList"; }

// Values of the location, then of each direct subkey, listed by value name or by
// subkey name, backslash, value name.
void ScanMruKey(RegistryRoot root, const std::wstring& location, ICleanerBase* cleaner) {
  KeyPtr key = OpenLocation(cleaner, root, location);
  if (!key) return;
  ForEachValueName(*key, [&](const std::wstring& name) {
    if (!IsMruOrder(name))
      ListFinding(cleaner, LocationText(kCurrentUser, location, name), ValueFinding(root, location, name));
  });
  // Only one level down: subkeys of subkeys are never visited.
  ForEachSubkeyName(*key, [&](const std::wstring& subkey) {
    const std::wstring keyPath = location + L"\\" + subkey;
    // A subkey that cannot be opened with full access is skipped silently, and the other subkeys
    // are still scanned.
    KeyPtr sub = platform::Registry().OpenKey(root, keyPath, platform::kKeyAllAccess);
    if (!sub) return;
    ForEachValueName(*sub, [&](const std::wstring& name) {
      if (!IsMruOrder(name))
        ListFinding(cleaner, LocationText(kCurrentUser, keyPath, name), ValueFinding(root, keyPath, name));
    });
  });
}

// How an Explorer history shows one entry to the user, from the value's data.
using ShownEntry = std::wstring (*)(const std::vector<uint8_t>& data);

// Each entry of an Explorer history (values of the location and, with subkeys set, of
// its direct subkeys), listed with what it records.
void ScanShellHistory(RegistryRoot root, const std::wstring& location, ICleanerBase* cleaner, ShownEntry shown,
                      bool subkeys) {
  KeyPtr key = OpenLocation(cleaner, root, location);
  if (!key) return;
  auto listValues = [&](platform::IRegistryKey& at, const std::wstring& keyPath) {
    ForEachValueName(at, [&](const std::wstring& name) {
      if (IsMruOrder(name)) return;
      uint32_t type = 0;
      std::vector<uint8_t> data;
      // A value that cannot be read is still listed, only without decoded text; the decoder runs
      // only on a successful read.
      const std::wstring entry = at.ReadValue(name, type, data) ? shown(data) : std::wstring();
      std::wstring text = LocationText(kCurrentUser, keyPath, name);
      // A single space separates the location from the decoded entry, and an empty decoding adds
      // nothing.
      if (!entry.empty()) text += L" " + entry;
      ListFinding(cleaner, text, ValueFinding(root, keyPath, name));
    });
  };
  listValues(*key, location);
  // Without subkeys, only the location's own values are listed.
  if (!subkeys) return;
  ForEachSubkeyName(*key, [&](const std::wstring& subkey) {
    const std::wstring keyPath = location + L"\\" + subkey;
    if (KeyPtr sub = platform::Registry().OpenKey(root, keyPath, platform::kKeyAllAccess)) listValues(*sub, keyPath);
  });
}

// UTF-16 text up to its first zero.
std::wstring TextOf(const std::vector<uint8_t>& data) {
  std::wstring text = platform::FromUtf16Le(data.data(), data.size());
  // With no zero the whole text is kept, since find gives npos. Example: bytes 61 00 62 00 00 00
  // 63 00 give "ab".
  return text.substr(0, text.find(L'\0'));
}
// A Run box command, stored with "\1" after it.
std::wstring RunCommandOf(const std::vector<uint8_t>& data) {
  std::wstring text = TextOf(data);
  // Compares against a literal backslash followed by '1'. Example: "notepad\1" becomes "notepad";
  // a text of just "\1" becomes empty, so nothing is shown for it.
  if (text.size() >= 2 && text.compare(text.size() - 2, 2, L"\\1") == 0) text.resize(text.size() - 2);
  return text;
}
std::wstring ShellItemOf(const std::vector<uint8_t>& data) { return platform::System().ShellItemName(data); }
// A program's name, its zero, and the ID list of the folder it last used.
std::wstring ProgramAndFolderOf(const std::vector<uint8_t>& data) {
  const std::wstring program = TextOf(data);
  // Steps over whole UTF-16 units only, so a zero high byte of one unit and a zero low byte of the
  // next never pair up.
  size_t listStart = 0;  // after the name's closing zero, counted in the stored UTF-16 units
  while (listStart + 1 < data.size() && (data[listStart] != 0 || data[listStart + 1] != 0)) listStart += 2;
  // Example: 61 00 62 00 00 00 … stops the loop at 4, so the ID list starts at 6. With no zero
  // unit the loop ends within one byte of the end, and the +2 reaches or passes the size.
  listStart += 2;
  // No bytes after the name, or no closing zero: only the program name is shown.
  if (listStart >= data.size()) return program;
  const std::wstring folder = ShellItemOf(std::vector<uint8_t>(data.begin() + listStart, data.end()));
  // Example: "app.exe: Documents"; an empty shell item name leaves "app.exe" alone.
  return folder.empty() ? program : program + L": " + folder;
}

}  // namespace

void ScanRunHistory(RegistryRoot root, const std::wstring& location, ICleanerBase* cleaner) {
  // Run box commands, decoded without the trailing marker; no subkeys.
  ScanShellHistory(root, location, cleaner, RunCommandOf, false);
}
void ScanTypedPaths(RegistryRoot root, const std::wstring& location, ICleanerBase* cleaner) {
  ScanShellHistory(root, location, cleaner, TextOf, false);
}
void ScanExplorerSearches(RegistryRoot root, const std::wstring& location, ICleanerBase* cleaner) {
  // Searches are kept as plain UTF-16 text in the location and its direct subkeys.
  ScanShellHistory(root, location, cleaner, TextOf, true);
}
void ScanOpenSavePlaces(RegistryRoot root, const std::wstring& location, ICleanerBase* cleaner) {
  // Entries are shell item ID lists, shown by the name the system gives them.
  ScanShellHistory(root, location, cleaner, ShellItemOf, true);
}
void ScanLastVisitedPlaces(RegistryRoot root, const std::wstring& location, ICleanerBase* cleaner) {
  // Each entry holds a program name followed by a folder ID list.
  ScanShellHistory(root, location, cleaner, ProgramAndFolderOf, false);
}

void ScanTypedUrls(RegistryRoot root, const std::wstring& location, ICleanerBase* cleaner) {
  KeyPtr key = OpenLocation(cleaner, root, location);
  if (!key) return;
  ForEachValueName(*key, [&](const std::wstring& name) {
    // The unnamed default value is skipped.
    if (name.empty()) return;
    const std::wstring address = ReadText(*key, name, kHistoryValueBytes);
    const std::wstring shown = LocationText(kCurrentUser, location, name);
    // Reports itself as the scan position and reports the finding directly, rather than through
    // ListFinding as the other histories do.
    cleaner->ReportScanning(shown);
    // The shown finding is the location text, a backslash, then the stored address; the finding
    // still targets the value by name.
    ReportFinding(cleaner, shown + L"\\" + address, ValueFinding(root, location, name));
  });
}

void ScanRecentDocs(RegistryRoot root, const std::wstring& location, ICleanerBase* cleaner) {
  // Same walk as the open/save history: the location's values, then its direct subkeys' values.
  ScanMruKey(root, location, cleaner);
}

void ScanOpenSaveMru(RegistryRoot root, const std::wstring& location, ICleanerBase* cleaner) {
  ScanMruKey(root, location, cleaner);
}

void ScanSearchHistory(RegistryRoot root, const std::wstring& location, ICleanerBase* cleaner) {
  KeyPtr key = OpenLocation(cleaner, root, location);
  if (!key) return;
  // Only the subkeys' values are findings; the location's own values are not listed.
  ForEachSubkeyName(*key, [&](const std::wstring& subkey) {
    const std::wstring keyPath = location + L"\\" + subkey;
    KeyPtr sub = platform::Registry().OpenKey(root, keyPath, platform::kKeyAllAccess);
    if (!sub) return;
    ForEachValueName(*sub, [&](const std::wstring& name) {
      // Both the unnamed value and the value literally named as shown here are skipped.
      if (!name.empty() && name != L"默认")
        ListFinding(cleaner, LocationText(kCurrentUser, keyPath, name), ValueFinding(root, keyPath, name));
    });
  });
}

void ScanPaintHistory(RegistryRoot root, const std::wstring& location, ICleanerBase* cleaner) {
  KeyPtr key = OpenLocation(cleaner, root, location);
  if (!key) return;
  // Built once, without the value name, because each finding shows the stored file after a colon
  // instead.
  const std::wstring locationLine = std::wstring(kCurrentUser) + L"\\" + location;
  ForEachValueName(*key, [&](const std::wstring& name) {
    const std::wstring file = ReadText(*key, name, kHistoryValueBytes);
    cleaner->ReportScanning(locationLine);
    ReportFinding(cleaner, locationLine + L":" + file, ValueFinding(root, location, name, 2));  // counts twice
  });
}

void ScanArchiverHistory(RegistryRoot root, const std::wstring& location, ICleanerBase* cleaner) {
  KeyPtr key = OpenLocation(cleaner, root, location);
  if (!key) return;
  ForEachValueName(*key, [&](const std::wstring& name) {
    uint32_t size = 0;
    const std::wstring data = ReadText(*key, name, kHistoryValueBytes, &size);
    // A value with no text or zero size is not listed.
    if (data.empty() || size == 0) return;
    // The shown text ends with the stored data instead of the value name, while the finding still
    // targets the value by name.
    ListFinding(cleaner, LocationText(kCurrentUser, location, data), ValueFinding(root, location, name));
  });
}
