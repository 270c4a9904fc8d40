#include "support/reg_file.h"

#include <fstream>
#include <iterator>
#include <stdexcept>

#include "platform/text.h"

using platform::RegistryRoot;

namespace {

RegistryRoot RootNamed(const std::wstring& name) {
  if (name == L"HKEY_CURRENT_USER") return RegistryRoot::CurrentUser;
  if (name == L"HKEY_LOCAL_MACHINE") return RegistryRoot::LocalMachine;
  if (name == L"HKEY_CLASSES_ROOT") return RegistryRoot::ClassesRoot;
  if (name == L"HKEY_USERS") return RegistryRoot::Users;
  throw std::runtime_error("unknown registry root in .reg file");
}

// A quoted .reg string starting at text[at] (the opening quote); at ends past the closing one.
std::wstring QuotedString(const std::wstring& text, size_t& at) {
  std::wstring out;
  for (++at; at < text.size() && text[at] != L'"'; ++at) {
    if (text[at] == L'\\' && at + 1 < text.size()) ++at;
    out += text[at];
  }
  ++at;
  return out;
}

std::vector<uint8_t> HexBytes(const std::wstring& text) {
  std::vector<uint8_t> bytes;
  int digits = 0, value = 0;
  for (wchar_t c : text) {
    const int d = (c >= L'0' && c <= L'9')   ? c - L'0'
                  : (c >= L'a' && c <= L'f') ? c - L'a' + 10
                  : (c >= L'A' && c <= L'F') ? c - L'A' + 10
                                             : -1;
    if (d < 0) continue;
    value = value * 16 + d;
    if (++digits == 2) bytes.push_back(uint8_t(value)), digits = value = 0;
  }
  return bytes;
}

}  // namespace

std::vector<RegFileValue> ReadRegFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + path);
  const std::string raw((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const size_t bom = raw.size() >= 2 && uint8_t(raw[0]) == 0xFF && uint8_t(raw[1]) == 0xFE ? 2 : 0;
  const std::wstring text = platform::FromUtf16Le(reinterpret_cast<const uint8_t*>(raw.data()) + bom, raw.size() - bom);

  std::vector<std::wstring> lines;
  std::wstring line;
  for (size_t i = 0; i <= text.size(); ++i) {
    if (i < text.size() && text[i] != L'\n') {
      if (text[i] != L'\r') line += text[i];
      continue;
    }
    // A hex list goes on after a trailing backslash.
    if (!line.empty() && line.back() == L'\\' && line.find(L"=hex") != std::wstring::npos) {
      line.pop_back();
      continue;
    }
    lines.push_back(line);
    line.clear();
  }

  std::vector<RegFileValue> values;
  RegistryRoot root = RegistryRoot::None;
  std::wstring key;
  for (std::wstring& l : lines) {
    const size_t start = l.find_first_not_of(L" \t");
    if (start == std::wstring::npos || l[start] == L';') continue;
    l = l.substr(start);
    if (l[0] == L'[') {
      const std::wstring full = l.substr(1, l.rfind(L']') - 1);
      const size_t slash = full.find(L'\\');
      root = RootNamed(full.substr(0, slash));
      key = slash == std::wstring::npos ? std::wstring() : full.substr(slash + 1);
      values.push_back({root, key, L"", 0, {}});
      continue;
    }
    if (l[0] != L'"' && l[0] != L'@') continue;  // the header line
    size_t at = 0;
    std::wstring name;
    if (l[0] == L'@')
      at = 1;
    else
      name = QuotedString(l, at);
    if (at >= l.size() || l[at] != L'=') continue;
    const std::wstring data = l.substr(at + 1);
    RegFileValue value{root, key, name, platform::kRegSz, {}};
    if (!data.empty() && data[0] == L'"') {
      size_t pos = 0;
      value.data = platform::ToUtf16Le(QuotedString(data, pos));
    } else if (data.rfind(L"dword:", 0) == 0) {
      const uint32_t n = uint32_t(std::stoul(data.substr(6), nullptr, 16));
      value.type = platform::kRegDword;
      value.data = {uint8_t(n), uint8_t(n >> 8), uint8_t(n >> 16), uint8_t(n >> 24)};
    } else if (data.rfind(L"hex(", 0) == 0) {
      value.type = uint32_t(std::stoul(data.substr(4), nullptr, 16));
      value.data = HexBytes(data.substr(data.find(L':') + 1));
    } else if (data.rfind(L"hex:", 0) == 0) {
      value.type = platform::kRegBinary;
      value.data = HexBytes(data.substr(4));
    } else {
      continue;  // "-" deletes a value: nothing to load
    }
    values.push_back(std::move(value));
  }
  return values;
}

void LoadRegFile(const std::string& path, platform::memory::MemoryRegistry& registry) {
  for (const RegFileValue& v : ReadRegFile(path)) {
    if (v.type == 0 && v.name.empty() && v.data.empty())
      registry.CreateKey(v.root, v.key);
    else
      registry.SetValue(v.root, v.key, v.name, v.type, v.data);
  }
}

std::string RealDataFolder() { return QUIB_REALDATA_DIR; }
