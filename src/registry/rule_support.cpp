/*
 * Helpers shared by the registry scan rules: opening a location, reading value text and turning
 * findings into listed, counted entries. A rule opens its location with OpenLocation, reads data
 * with ReadText, ReadTextIfPresent or GetText, and passes each Finding to ListFinding or
 * ReportFinding. Both of those skip kept findings, add the weight to the cleaner's registryCount
 * and hand the finding to the cleaner.
 */
#include "registry/rule_support.h"

#include <vector>

#include "platform/text.h"
#include "registry/reg_file.h"
#include "registry/registry_data.h"

namespace registry_rules {

KeyPtr OpenLocation(ICleanerBase* cleaner, platform::RegistryRoot root, const std::wstring& location) {
  // A null cleaner or an empty location returns null before the registry is touched, so no
  // announcement is made.
  if (!cleaner || location.empty()) return nullptr;
  KeyPtr key = platform::Registry().OpenKey(root, location, platform::kKeyAllAccess);
  if (key) cleaner->ReportScanning(RootKeyName(root) + L"\\" + location);
  return key;
}

std::optional<std::wstring> ReadTextIfPresent(platform::IRegistryKey& key, const std::wstring& name,
                                              uint32_t bufferBytes, uint32_t* dataSize) {
  std::vector<uint8_t> buffer(bufferBytes, 0);
  uint32_t size = bufferBytes;
  // The buffer is zeroed and converted whole, so the text ends where the stored data ends rather
  // than running into leftover bytes; size shrinks to the bytes actually read.
  const bool read = key.QueryValue(name, nullptr, buffer.data(), &size);
  if (dataSize) *dataSize = read ? size : 0;
  if (!read) return std::nullopt;
  return platform::FromUtf16Le(buffer.data(), buffer.size());
}

std::wstring ReadText(platform::IRegistryKey& key, const std::wstring& name, uint32_t bufferBytes, uint32_t* dataSize) {
  return ReadTextIfPresent(key, name, bufferBytes, dataSize).value_or(std::wstring());
}

std::wstring GetText(platform::RegistryRoot root, const std::wstring& path, const std::wstring& name,
                     uint32_t bufferBytes) {
  std::vector<uint8_t> buffer(bufferBytes, 0);
  uint32_t size = bufferBytes;
  // A failed read and a value that is present but empty both give an empty string here.
  if (!platform::Registry().GetValue(root, path, name, nullptr, buffer.data(), &size)) return std::wstring();
  return platform::FromUtf16Le(buffer.data(), buffer.size());
}

// For example "HKEY_CURRENT_USER", "Software\\A" and "v" give "HKEY_CURRENT_USER\\Software\\A:v".
std::wstring LocationText(const wchar_t* rootName, const std::wstring& path, const std::wstring& name) {
  std::wstring text = rootName;
  text.append(L"\\").append(path).append(L":").append(name);
  return text;
}

Finding ValueFinding(platform::RegistryRoot root, const std::wstring& keyPath, const std::wstring& name,
                     uint32_t weight) {
  return Finding::Registry(FindingKind::RegistryValue, root, keyPath, name, weight);
}

Finding KeyFinding(platform::RegistryRoot root, const std::wstring& keyPath) {
  return Finding::Registry(FindingKind::RegistryKey, root, keyPath);
}

void ReportFinding(ICleanerBase* cleaner, const std::wstring& shown, Finding finding) {
  // The finding's index goes with it, so that its listed node leads back to it.
  if (cleaner->IsKept(finding)) return;
  // cleaner must not be null: it is dereferenced before anything else. A kept finding is neither
  // shown, counted nor listed.
  if (finding.registry) finding.registry->shown = shown;
  if (finding.kind == FindingKind::RegistryValue) {
    // Read here, once, whatever rule found the value: a report tells a script what it is.
    uint32_t type = 0;
    std::vector<uint8_t> data;
    auto key = platform::Registry().OpenKey(finding.root, finding.path, platform::kKeyRead);
    // When the value cannot be opened or read, valueType is left as the finding already had it.
    if (key && key->ReadValue(finding.ValueName(), type, data)) finding.registry->valueType = type;
  }
  // ValueFinding gives weight 1 unless told otherwise, so most value findings add 1.
  cleaner->registryCount += finding.weight;
  cleaner->ListFinding(std::move(finding));
}

void ListFinding(ICleanerBase* cleaner, const std::wstring& shown, Finding finding) {
  ReportFinding(cleaner, shown, std::move(finding));
  cleaner->ReportScanning(shown);
}

}  // namespace registry_rules
