// The export text: every value comes back from it with exactly the bytes it had, and
// anything that is not such a file is refused whole.
#include "registry/reg_file.h"

#include <gtest/gtest.h>

#include "platform/text.h"
#include "support/reg_file.h"

using platform::RegistryRoot;

namespace {

// UTF-16LE text as the file holds it, from readable text.
std::string Encoded(std::wstring_view text) {
  // The last two bytes are dropped so that encoded pieces can be joined mid-file with no zero
  // character between them; ParseRegFile refuses a file holding a zero character, as the refusal
  // cases show.
  const std::vector<uint8_t> bytes = platform::ToUtf16Le(text);
  return std::string(bytes.begin(), bytes.end() - 2);
}

// A whole file is the UTF-16LE byte-order mark followed by the encoded body, which is the only
// form ParseRegFile accepts.
std::string File(std::wstring_view body) { return "\xFF\xFE" + Encoded(body); }

// Turns written bytes back into wide text so that expected lines can be written as readable
// literals.
std::wstring Decoded(const std::string& bytes) {
  return platform::FromUtf16Le(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
}

}  // namespace

// The first key path holds brackets and a non-ASCII character, so the round trip also shows that a
// section header does not end at the first "]". The second key has no value lines and must still
// come back as a key of its own, with no values.
TEST(RegFileTest, EveryKindOfValueReadsBackWithItsExactBytes) {
  const std::vector<RegFileValue> values = EveryKindOfValue();
  std::string file = RegFileStart() + RegFileKeyLine(RegistryRoot::CurrentUser, L"Software\\Quib [test]\\键");
  for (const RegFileValue& value : values) file += RegFileValueLines(value);
  file += RegFileKeyLine(RegistryRoot::LocalMachine, L"SOFTWARE\\Empty");

  const RegFileParse parsed = ParseRegFile(file);
  ASSERT_EQ(parsed.error, L"");
  ASSERT_EQ(parsed.keys.size(), 2u);
  EXPECT_EQ(parsed.keys[0].root, RegistryRoot::CurrentUser);
  EXPECT_EQ(parsed.keys[0].path, L"Software\\Quib [test]\\键");
  EXPECT_EQ(parsed.keys[1].root, RegistryRoot::LocalMachine);
  EXPECT_TRUE(parsed.keys[1].values.empty());
  // Sizes are asserted equal before the loop, so the indexing below cannot run past either vector.
  ASSERT_EQ(parsed.keys[0].values.size(), values.size());
  for (size_t i = 0; i < values.size(); ++i) {
    // Each failure is tagged with the name of the value it concerns, since the loop covers every
    // kind of value at once.
    SCOPED_TRACE(platform::ToUtf8(values[i].name));
    EXPECT_EQ(parsed.keys[0].values[i].name, values[i].name);
    EXPECT_EQ(parsed.keys[0].values[i].type, values[i].type);
    EXPECT_EQ(parsed.keys[0].values[i].data, values[i].data);
  }
}

// The lines the registry editor itself writes for these values, so that it imports
// the file; text that quoted text cannot give back exactly is written as hex(1).
TEST(RegFileTest, ValuesAreWrittenAsTheRegistryEditorWritesThem) {
  struct Case {
    RegFileValue value;
    std::wstring line;
  };
  // Quotes and backslashes in names and text are backslash-escaped. A four-byte dword is written
  // as eight hex digits of its little-endian value (0A,00,00,00 gives 0000000a), while a dword of
  // any other length falls back to hex(4). A qword is written as hex(b). Expandable text is always
  // written as hex(2) bytes, including the final zero. Text with no closing zero, or with a line
  // break, is written as hex(1). A newline in a name becomes \n, and empty text is written as "".
  const Case cases[] = {
      {{L"", platform::kRegSz, TextBytes(L"x")}, L"@=\"x\"\r\n"},
      {{L"a\"b\\c", platform::kRegSz, TextBytes(L"C:\\\"d\"")}, L"\"a\\\"b\\\\c\"=\"C:\\\\\\\"d\\\"\"\r\n"},
      {{L"n", platform::kRegDword, Bytes({0x0A, 0, 0, 0})}, L"\"n\"=dword:0000000a\r\n"},
      {{L"n", platform::kRegDword, Bytes({1, 2})}, L"\"n\"=hex(4):01,02\r\n"},
      {{L"b", platform::kRegBinary, Bytes({0xAB, 0x01})}, L"\"b\"=hex:ab,01\r\n"},
      {{L"q", platform::kRegQword, Bytes({1, 0, 0, 0, 0, 0, 0, 0})}, L"\"q\"=hex(b):01,00,00,00,00,00,00,00\r\n"},
      {{L"z", platform::kRegNone, {}}, L"\"z\"=hex(0):\r\n"},
      {{L"e", platform::kRegExpandSz, TextBytes(L"%a%")}, L"\"e\"=hex(2):25,00,61,00,25,00,00,00\r\n"},
      {{L"u", platform::kRegSz, Bytes({'a', 0})}, L"\"u\"=hex(1):61,00\r\n"},
      {{L"l", platform::kRegSz, TextBytes(L"a\nb")}, L"\"l\"=hex(1):61,00,0a,00,62,00,00,00\r\n"},
      {{L"r\nn", platform::kRegSz, TextBytes(L"")}, L"\"r\\nn\"=\"\"\r\n"},
  };
  // Each case must produce exactly one expected line, including its CRLF ending.
  for (const Case& c : cases) EXPECT_EQ(Decoded(RegFileValueLines(c.value)), c.line);

  // Long hex data goes on over lines of at most 80 columns, each but the last ending in "\".
  const std::wstring lines =
      Decoded(RegFileValueLines({L"big", platform::kRegBinary, std::vector<uint8_t>(100, 0x5A)}));
  // The written text is split at CRLF. This relies on the output ending in CRLF, because text
  // after the last break is never checked.
  size_t start = 0, count = 0;
  for (size_t end; (end = lines.find(L"\r\n", start)) != std::wstring::npos; start = end + 2, ++count) {
    const std::wstring line = lines.substr(start, end - start);
    EXPECT_LE(line.size(), 80u) << platform::ToUtf8(line);
    // A line must end in a backslash exactly when more text follows it, so only the last line is
    // left open.
    EXPECT_EQ(line.back() == L'\\', end + 2 != lines.size()) << platform::ToUtf8(line);
  }
  // One hundred bytes take about three hundred characters as "5a," pieces, so more than three
  // lines shows the wrapping really happened.
  EXPECT_GT(count, 3u);

  // The file starts with the two-byte mark; the header line after it is UTF-16LE text ending in
  // CRLF.
  EXPECT_EQ(Decoded(RegFileStart().substr(2)), L"Windows Registry Editor Version 5.00\r\n");
  EXPECT_EQ(RegFileStart().substr(0, 2), "\xFF\xFE");
  // The explicit length keeps the embedded zero character, which a literal alone would end at. A
  // path holding a newline or a zero cannot be written as a section header. Brackets inside a
  // path, however, are accepted.
  EXPECT_FALSE(CanWriteKeyPath(L"Software\\a\nb"));
  EXPECT_FALSE(CanWriteKeyPath(std::wstring(L"Software\\a\0b", 12)));
  EXPECT_TRUE(CanWriteKeyPath(L"Software\\a]b [c]"));
}

// What the registry editors write besides: comments, blank lines, spaces, upper-case
// hex, a dword of fewer digits, and LF line ends.
TEST(RegFileTest, ReadsWhatRegistryEditorsWrite) {
  // A dword of two digits is read as a little-endian four-byte value padded with zeros. A hex line
  // ending in a backslash continues on the next, indented line. "@" names the default value.
  const RegFileParse parsed =
      ParseRegFile(File(L"Windows Registry Editor Version 5.00\n\n; a comment\n[HKEY_CURRENT_USER\\Software\\A]\n"
                        L"  \"x\"=dword:1F\n\"b\"=hex:AB,\\\n  CD\n@=\"\"\n\n[HKEY_USERS\\S-1\\B]\n"));
  ASSERT_EQ(parsed.error, L"");
  ASSERT_EQ(parsed.keys.size(), 2u);
  ASSERT_EQ(parsed.keys[0].values.size(), 3u);
  EXPECT_EQ(parsed.keys[0].values[0].data, Bytes({0x1F, 0, 0, 0}));
  EXPECT_EQ(parsed.keys[0].values[1].data, Bytes({0xAB, 0xCD}));
  EXPECT_EQ(parsed.keys[0].values[2].name, L"");
  EXPECT_EQ(parsed.keys[1].root, RegistryRoot::Users);
}

// Each case must leave no keys at all, even where valid sections come before the fault. A caller
// therefore never gets part of a file.
TEST(RegFileTest, AnythingElseIsRefusedWhole) {
  const std::wstring head = L"Windows Registry Editor Version 5.00\r\n[HKEY_CURRENT_USER\\Software\\A]\r\n";
  struct Case {
    std::string bytes;
    const wchar_t* why;
  };
  // An odd byte count cannot be UTF-16. "REGEDIT4" is another format's header. Deletion lines
  // ("[-" and "=-") are refused rather than read. A dword or a type takes one to eight hex digits,
  // and each hex byte takes exactly two digits.
  const Case cases[] = {
      {"", L"empty"},
      {Encoded(head), L"no byte-order mark"},
      {"\xEF\xBB\xBFWindows Registry Editor Version 5.00\r\n", L"UTF-8"},
      {File(head) + "x", L"odd length"},
      {File(L"REGEDIT4\r\n[HKEY_CURRENT_USER\\Software\\A]\r\n"), L"another version"},
      {File(L"Windows Registry Editor Version 5.00\r\n\"v\"=\"x\"\r\n"), L"a value before any key"},
      {File(head + L"\"v\"=\"x\"\r\n") + std::string(2, '\0'), L"a zero character"},
      {File(head + L"[HKEY_NOWHERE\\Software]\r\n"), L"an unknown root"},
      {File(head + L"[HKEY_CURRENT_USER]\r\n"), L"a root alone"},
      {File(head + L"[HKEY_CURRENT_USER\\Software\\B\r\n"), L"no closing bracket"},
      {File(head + L"[-HKEY_CURRENT_USER\\Software\\A]\r\n"), L"a key deletion"},
      {File(head + L"\"v\"=-\r\n"), L"a value deletion"},
      {File(head + L"\"v\"=\"x\r\n"), L"an open quote"},
      {File(head + L"\"v\"=\"x\" y\r\n"), L"text after the quote"},
      {File(head + L"\"v\"=\"a\\tb\"\r\n"), L"an unknown escape"},
      {File(head + L"\"v\"\r\n"), L"no ="},
      {File(head + L"v=\"x\"\r\n"), L"an unquoted name"},
      {File(head + L"\"v\"=dword:123456789\r\n"), L"a dword of nine digits"},
      {File(head + L"\"v\"=dword:\r\n"), L"a dword of no digits"},
      {File(head + L"\"v\"=dword:12g4\r\n"), L"a dword with a letter"},
      {File(head + L"\"v\"=hex:1,02\r\n"), L"a hex byte of one digit"},
      {File(head + L"\"v\"=hex:01,zz\r\n"), L"a hex byte of letters"},
      {File(head + L"\"v\"=hex:01,\r\n"), L"hex ending in a comma"},
      {File(head + L"\"v\"=hex:01,\\\r\n"), L"hex continued past the end"},
      {File(head + L"\"v\"=hex(123456789):01\r\n"), L"a type of nine digits"},
      {File(head + L"\"v\"=hex():01\r\n"), L"a type of no digits"},
      {File(head + L"\"v\"=str:x\r\n"), L"an unknown data form"},
      {File(head + L"garbage\r\n"), L"a line that is nothing"},
  };
  for (const Case& c : cases) {
    const RegFileParse parsed = ParseRegFile(c.bytes);
    EXPECT_NE(parsed.error, L"") << platform::ToUtf8(c.why);
    EXPECT_TRUE(parsed.keys.empty()) << platform::ToUtf8(c.why);
  }
}
