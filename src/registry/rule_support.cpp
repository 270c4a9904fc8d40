#include "registry/rule_support.h"

#include <vector>

#include "platform/text.h"
#include "registry/registry_data.h"

namespace registry_rules {

KeyPtr OpenLocation(ICleanerBase* cleaner, platform::RegistryRoot root, const std::wstring& location) {
  if (!cleaner || location.empty()) return nullptr;
  KeyPtr key = platform::Registry().OpenKey(root, location, platform::kKeyAllAccess);
  if (key) cleaner->Report(RootKeyName(root) + L"\\" + location, NotifyScanning);
  return key;
}

std::wstring ReadText(platform::IRegistryKey& key, const std::wstring& name, uint32_t bufferBytes, uint32_t* dataSize) {
  std::vector<uint8_t> buffer(bufferBytes, 0);
  uint32_t size = bufferBytes;
  const bool read = key.QueryValue(name, nullptr, buffer.data(), &size);
  if (dataSize) *dataSize = read ? size : 0;
  return read ? platform::FromUtf16Le(buffer.data(), buffer.size()) : std::wstring();
}

std::wstring GetText(platform::RegistryRoot root, const std::wstring& path, const std::wstring& name,
                     uint32_t bufferBytes) {
  std::vector<uint8_t> buffer(bufferBytes, 0);
  uint32_t size = bufferBytes;
  if (!platform::Registry().GetValue(root, path, name, nullptr, buffer.data(), &size)) return std::wstring();
  return platform::FromUtf16Le(buffer.data(), buffer.size());
}

std::wstring LocationText(const wchar_t* rootName, const std::wstring& path, const std::wstring& name) {
  std::wstring text = rootName;
  text.append(L"\\").append(path).append(L":").append(name);
  return text;
}

void ListFinding(ICleanerBase* cleaner, const std::wstring& shown, const std::wstring& entry, uint32_t count) {
  cleaner->Report(shown, NotifyEntryFound);
  cleaner->Report(shown, NotifyScanning);
  cleaner->foundEntries.push_back(entry);
  cleaner->registryCount += count;
}

}  // namespace registry_rules
