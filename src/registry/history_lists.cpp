// Usage histories in the current user's registry: every entry is a finding, except the
// order values ("MRUList", "MRUListEx") that the shell keeps beside them.
#include "registry/rule_support.h"
#include "registry/scan_rules.h"

using namespace registry_rules;
using platform::RegistryRoot;

namespace {

constexpr wchar_t kCurrentUser[] = L"HKEY_CURRENT_USER";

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
  ForEachSubkeyName(*key, [&](const std::wstring& subkey) {
    const std::wstring keyPath = location + L"\\" + subkey;
    KeyPtr sub = platform::Registry().OpenKey(root, keyPath, platform::kKeyAllAccess);
    if (!sub) return;
    ForEachValueName(*sub, [&](const std::wstring& name) {
      if (!IsMruOrder(name))
        ListFinding(cleaner, LocationText(kCurrentUser, keyPath, name), ValueFinding(root, keyPath, name));
    });
  });
}

}  // namespace

void ScanTypedUrls(RegistryRoot root, const std::wstring& location, ICleanerBase* cleaner) {
  KeyPtr key = OpenLocation(cleaner, root, location);
  if (!key) return;
  ForEachValueName(*key, [&](const std::wstring& name) {
    if (name.empty()) return;
    const std::wstring address = ReadText(*key, name, kHistoryValueBytes);
    const std::wstring shown = LocationText(kCurrentUser, location, name);
    cleaner->ReportScanning(shown);
    ReportFinding(cleaner, shown + L"\\" + address, ValueFinding(root, location, name));
  });
}

void ScanRecentDocs(RegistryRoot root, const std::wstring& location, ICleanerBase* cleaner) {
  ScanMruKey(root, location, cleaner);
}

void ScanOpenSaveMru(RegistryRoot root, const std::wstring& location, ICleanerBase* cleaner) {
  ScanMruKey(root, location, cleaner);
}

void ScanSearchHistory(RegistryRoot root, const std::wstring& location, ICleanerBase* cleaner) {
  KeyPtr key = OpenLocation(cleaner, root, location);
  if (!key) return;
  ForEachSubkeyName(*key, [&](const std::wstring& subkey) {
    const std::wstring keyPath = location + L"\\" + subkey;
    KeyPtr sub = platform::Registry().OpenKey(root, keyPath, platform::kKeyAllAccess);
    if (!sub) return;
    ForEachValueName(*sub, [&](const std::wstring& name) {
      if (!name.empty() && name != L"默认")
        ListFinding(cleaner, LocationText(kCurrentUser, keyPath, name), ValueFinding(root, keyPath, name));
    });
  });
}

void ScanPaintHistory(RegistryRoot root, const std::wstring& location, ICleanerBase* cleaner) {
  KeyPtr key = OpenLocation(cleaner, root, location);
  if (!key) return;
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
    if (data.empty() || size == 0) return;
    ListFinding(cleaner, LocationText(kCurrentUser, location, data), ValueFinding(root, location, name));
  });
}
