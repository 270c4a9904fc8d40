/*
 * Reads regedit exports through ParseRegFile and loads their keys into the in-memory registry. It
 * also dumps a registry subtree as sorted text lines, so that two trees can be compared whatever
 * order they were built in. The rest builds value data for tests: raw bytes, UTF-16LE text, and a
 * set of values covering every type and awkward name.
 */
#include "support/reg_file.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <stdexcept>

#include "platform/text.h"

// The file is read whole in binary mode, so the parser gets the exact bytes with no newline
// translation. A non-empty parse error becomes a runtime_error naming the path.
std::vector<RegFileKey> ReadRegFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + path);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  RegFileParse parsed = ParseRegFile(bytes);
  if (!parsed.error.empty()) throw std::runtime_error(path + ": " + platform::ToUtf8(parsed.error));
  return std::move(parsed.keys);
}

void LoadRegFile(const std::string& path, platform::memory::MemoryRegistry& registry) {
  // Each key is created before its values are set, so a key with no values still exists after
  // loading.
  for (const RegFileKey& key : ReadRegFile(path)) {
    registry.CreateKey(key.root, key.path);
    for (const RegFileValue& value : key.values)
      registry.SetValue(key.root, key.path, value.name, value.type, value.data);
  }
}

namespace {

// A key that cannot be opened adds nothing, not even its own header line. Each value line starts
// with its key's "[path]", so after sorting it still shows which key it belongs to and sorts just
// after that key's header.
void DumpInto(platform::RegistryRoot root, const std::wstring& path, std::vector<std::wstring>& lines) {
  auto key = platform::Registry().OpenKey(root, path, platform::kKeyRead);
  if (!key) return;
  lines.push_back(L"[" + path + L"]");
  std::wstring name;
  // Enumeration stops at the first index EnumValue refuses.
  for (uint32_t i = 0; key->EnumValue(i, name); ++i) {
    uint32_t type = 0;
    std::vector<uint8_t> data;
    std::wstring line = L"[" + path + L"] \"" + name + L"\" ";
    if (!key->ReadValue(name, type, data)) {
      line += L"unreadable";
    } else {
      line += platform::FormatText(L"type %u:", type);
      // Each data byte is written as two lowercase hex digits, so the bytes 78 56 34 12 give "type
      // <n>: 78 56 34 12".
      for (uint8_t byte : data) line += platform::FormatText(L" %02x", byte);
    }
    lines.push_back(line);
  }
  // Subkey names are all gathered before any recursion, so this key's enumeration ends before its
  // subkeys are opened.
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

// Each int keeps only its low 8 bits (0x1FF becomes 0xFF), so lists can mix characters such as 'a'
// with numbers.
std::vector<uint8_t> Bytes(std::initializer_list<int> values) {
  std::vector<uint8_t> bytes;
  for (int v : values) bytes.push_back(uint8_t(v));
  return bytes;
}

std::vector<uint8_t> TextBytes(std::wstring_view text) { return platform::ToUtf16Le(text); }

std::vector<RegFileValue> EveryKindOfValue() {
  std::vector<uint8_t> longBinary(70000);
  // Byte i holds 7·i modulo 256 (index 40 gives 280 − 256 = 24), a pattern that repeats only every
  // 256 bytes, so shifted or misplaced chunks change the dump.
  for (size_t i = 0; i < longBinary.size(); ++i) longBinary[i] = uint8_t(i * 7);
  return {
      {L"", platform::kRegSz, TextBytes(L"默认值")},
      {L"plain", platform::kRegSz, TextBytes(L"C:\\Program Files\\App\\app.exe \"%1\"")},
      {L"empty text", platform::kRegSz, TextBytes(L"")},
      {L"no data", platform::kRegSz, {}},
      {L"unterminated", platform::kRegSz, Bytes({'a', 0, 'b', 0})},
      {L"odd length", platform::kRegSz, Bytes({'a', 0, 'b'})},
      {L"two zeros", platform::kRegSz, Bytes({'a', 0, 0, 0, 'b', 0, 0, 0})},
      {L"line breaks", platform::kRegSz, TextBytes(L"first\r\nsecond\nthird")},
      {L"expand", platform::kRegExpandSz, TextBytes(L"%SystemRoot%\\system32")},
      {L"multi", platform::kRegMultiSz, Bytes({'a', 0, 0, 0, 0x2D, 0x4E, 0, 0, 0, 0})},
      {L"dword", platform::kRegDword, Bytes({0x78, 0x56, 0x34, 0x12})},
      {L"short dword", platform::kRegDword, Bytes({1, 2})},
      {L"qword", platform::kRegQword, Bytes({1, 2, 3, 4, 5, 6, 7, 0xFF})},
      {L"binary", platform::kRegBinary, Bytes({0, 0xAB, 0xFF})},
      {L"empty binary", platform::kRegBinary, {}},
      {L"none", platform::kRegNone, {}},
      {L"none with data", platform::kRegNone, Bytes({9})},
      {L"unknown type", 0x2A, Bytes({1, 2})},
      {L"highest type", 0xFFFFFFFF, Bytes({3})},
      {L"long binary", platform::kRegBinary, longBinary},
      {L"long text", platform::kRegSz, TextBytes(std::wstring(20000, L'长'))},
      {L"quote \" and backslash \\ and \\\"", platform::kRegSz, TextBytes(L"\"quoted\" \\ \\\\")},
      {L"中文名", platform::kRegSz, TextBytes(L"中文数据")},
      {L"name\r\nwith line break", platform::kRegDword, Bytes({0, 0, 0, 0})},
      {L"=@[]", platform::kRegSz, TextBytes(L"=@[];")},
  };
}

// The folder is fixed at build time by the QUIB_REALDATA_DIR macro.
std::string RealDataFolder() { return QUIB_REALDATA_DIR; }
