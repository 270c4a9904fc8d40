#include "support/reg_file.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <stdexcept>

#include "platform/text.h"

std::vector<RegFileKey> ReadRegFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + path);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  RegFileParse parsed = ParseRegFile(bytes);
  if (!parsed.error.empty()) throw std::runtime_error(path + ": " + platform::ToUtf8(parsed.error));
  return std::move(parsed.keys);
}

void LoadRegFile(const std::string& path, platform::memory::MemoryRegistry& registry) {
  for (const RegFileKey& key : ReadRegFile(path)) {
    registry.CreateKey(key.root, key.path);
    for (const RegFileValue& value : key.values)
      registry.SetValue(key.root, key.path, value.name, value.type, value.data);
  }
}

namespace {

void DumpInto(platform::RegistryRoot root, const std::wstring& path, std::vector<std::wstring>& lines) {
  auto key = platform::Registry().OpenKey(root, path, platform::kKeyRead);
  if (!key) return;
  lines.push_back(L"[" + path + L"]");
  std::wstring name;
  for (uint32_t i = 0; key->EnumValue(i, name); ++i) {
    uint32_t type = 0;
    std::vector<uint8_t> data;
    std::wstring line = L"[" + path + L"] \"" + name + L"\" ";
    if (!key->ReadValue(name, type, data)) {
      line += L"unreadable";
    } else {
      line += platform::FormatText(L"type %u:", type);
      for (uint8_t byte : data) line += platform::FormatText(L" %02x", byte);
    }
    lines.push_back(line);
  }
  std::vector<std::wstring> subkeys;
  for (uint32_t i = 0; key->EnumKey(i, name); ++i) subkeys.push_back(name);
  for (const std::wstring& subkey : subkeys) DumpInto(root, path + L"\\" + subkey, lines);
}

}  // namespace

std::vector<std::wstring> RegistryDump(platform::RegistryRoot root, const std::wstring& path) {
  std::vector<std::wstring> lines;
  DumpInto(root, path, lines);
  std::sort(lines.begin(), lines.end());
  return lines;
}

std::string RealDataFolder() { return QUIB_REALDATA_DIR; }
