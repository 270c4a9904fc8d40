// What every registry scan rule does the same way: open the location or contribute
// nothing, announce it, walk names, read value data into a zeroed buffer, and list
// findings.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "engine/cleaner_base.h"
#include "platform/platform.h"

namespace registry_rules {

// Value data buffer of the stale-record rules, whose findings are deleted: a record
// whose data does not fit is not judged.
inline constexpr uint32_t kValueBytes = 260;
// History data is only shown, so it is read whole up to this size.
inline constexpr uint32_t kHistoryValueBytes = 4096;

using KeyPtr = std::unique_ptr<platform::IRegistryKey>;

// Opens root\location with every right and announces the location line; null (and no
// notice) when there is no cleaner, no location, or the key cannot be opened.
KeyPtr OpenLocation(ICleanerBase* cleaner, platform::RegistryRoot root, const std::wstring& location);
// A value's data as text, up to its first zero; empty when it is missing or does not
// fit bufferBytes. dataSize, when given, receives the size the read returned (0 on failure).
std::wstring ReadText(platform::IRegistryKey& key, const std::wstring& name, uint32_t bufferBytes,
                      uint32_t* dataSize = nullptr);
// The same, or nullopt when the value is missing or does not fit bufferBytes.
std::optional<std::wstring> ReadTextIfPresent(platform::IRegistryKey& key, const std::wstring& name,
                                              uint32_t bufferBytes, uint32_t* dataSize = nullptr);
// The same through SHGetValueW on root\path.
std::wstring GetText(platform::RegistryRoot root, const std::wstring& path, const std::wstring& name,
                     uint32_t bufferBytes);
// "root\path:name".
std::wstring LocationText(const wchar_t* rootName, const std::wstring& path, const std::wstring& name);
// What a finding is: a value of root\keyPath, or that key as a whole.
Finding ValueFinding(platform::RegistryRoot root, const std::wstring& keyPath, const std::wstring& name,
                     uint32_t weight = 1);
Finding KeyFinding(platform::RegistryRoot root, const std::wstring& keyPath);
// Reports a finding with the text shown for it (found, then scanning, with the same
// text), keeps it, counts it.
void ListFinding(ICleanerBase* cleaner, const std::wstring& shown, Finding finding);
// Reports the finding as found only (the rules that show their own progress text).
void ReportFinding(ICleanerBase* cleaner, const std::wstring& shown, Finding finding);

// Calls visit(name) for every value (or subkey) name, whatever its length, until the
// walk's first failing call. A name holding a zero (the native API can store one) is
// left out: the registry calls take names up to their first zero, so it would be read
// and deleted as another entry, one the user may have chosen to keep.
template <typename Visit>
void ForEachValueName(platform::IRegistryKey& key, Visit visit) {
  std::wstring name;
  for (uint32_t i = 0; key.EnumValue(i, name); ++i)
    if (name.find(L'\0') == std::wstring::npos) visit(name);
}
template <typename Visit>
void ForEachSubkeyName(platform::IRegistryKey& key, Visit visit) {
  std::wstring name;
  for (uint32_t i = 0; key.EnumKey(i, name); ++i)
    if (name.find(L'\0') == std::wstring::npos) visit(name);
}

}  // namespace registry_rules
