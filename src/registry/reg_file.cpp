/*
 * Writes and reads registry editor files: UTF-16LE text with a byte-order mark, a version line,
 * key lines in brackets and value lines beneath. The writers return pieces already encoded as
 * bytes (file start, key line, value lines, backup start, section-end mark), which a caller joins
 * in order. The readers check the encoding and reject zero characters, then Parser walks the text
 * line by line into keys with their values, stopping at the first line it does not accept with a
 * line-numbered message; deletions are refused. Backups add comment lines, a marker after the
 * version line and a size mark after each finished section, so ReadRegBackup can keep only
 * sections proven whole and name the first one cut short.
 */
#include "registry/reg_file.h"

#include "platform/text.h"

using platform::RegistryRoot;

// RootNamed searches only the first five names, so HKEY_DYN_DATA can be written here but is
// reported as an unknown root when parsed.
std::wstring RootKeyName(RegistryRoot root) {
  switch (root) {
    case RegistryRoot::ClassesRoot:
      return L"HKEY_CLASSES_ROOT";
    case RegistryRoot::CurrentUser:
      return L"HKEY_CURRENT_USER";
    case RegistryRoot::LocalMachine:
      return L"HKEY_LOCAL_MACHINE";
    case RegistryRoot::Users:
      return L"HKEY_USERS";
    case RegistryRoot::CurrentConfig:
      return L"HKEY_CURRENT_CONFIG";
    case RegistryRoot::DynData:
      return L"HKEY_DYN_DATA";
    case RegistryRoot::PerformanceData:
    case RegistryRoot::None:
      break;
  }
  // PerformanceData, None and any other value give empty text.
  return std::wstring();
}

namespace {

constexpr wchar_t kVersionLine[] = L"Windows Registry Editor Version 5.00";
// The comment lines of a backup of this program: one after the version line, and one
// after each section a clean wrote whole, with the section's size in bytes.
constexpr wchar_t kBackupLine[] = L"; QuibCleaner registry backup";
constexpr wchar_t kSectionEndStart[] = L"; QuibCleaner section end, ";
constexpr wchar_t kSectionEndFinish[] = L" bytes";
// The registry editor keeps hex lines within 80 columns, continuing them with "\".
constexpr size_t kHexLineColumns = 76;

// The text in the file's encoding: UTF-16LE units, no terminating zero.
std::string Encoded(std::wstring_view text) {
  const std::vector<uint8_t> bytes = platform::ToUtf16Le(text);
  // The last two bytes dropped are the terminating zero unit that ToUtf16Le adds.
  return std::string(bytes.begin(), bytes.end() - 2);
}

// A name or text between quotes: backslash and quote escaped; a line break, which the
// line cannot hold, as "\r" or "\n" (the registry editors of Windows and Wine read both).
std::wstring Quoted(std::wstring_view text) {
  std::wstring out = L"\"";
  for (wchar_t c : text) {
    // Example: a"b\c becomes "a\"b\\c", quotes included.
    if (c == L'\\' || c == L'"') out += L'\\';
    if (c == L'\r' || c == L'\n') {
      out += c == L'\r' ? L"\\r" : L"\\n";
      continue;
    }
    out += c;
  }
  return out + L"\"";
}

// The data as plain text when writing it as quoted text and reading it back gives the
// same bytes: UTF-16 units ending in their only zero, and no line break.
std::optional<std::wstring> PlainText(const std::vector<uint8_t>& data) {
  // Empty data, odd sizes and data without even one full unit go to the hex form.
  if (data.size() < 2 || data.size() % 2) return std::nullopt;
  for (size_t i = 0; i < data.size(); i += 2) {
    const uint16_t unit = uint16_t(data[i] | (data[i + 1] << 8));
    const bool last = i + 2 == data.size();
    // Example: 61 00 62 00 00 00 passes; 61 00 00 00 62 00 00 00 fails (a zero before the end),
    // and so does data whose last unit is not zero.
    if ((unit == 0) != last || unit == L'\r' || unit == L'\n') return std::nullopt;
  }
  return platform::FromUtf16Le(data.data(), data.size());
}

std::wstring TypeTag(uint32_t type) {
  if (type == platform::kRegBinary) return L"hex:";
  // Lowercase hex type number: type 7 gives "hex(7):", type 11 gives "hex(b):".
  return platform::FormatText(L"hex(%x):", type);
}

// The line already holds the name and type tag, so the first line's width counts them too. A break
// comes only after a comma once the line reaches 76 columns, ended by backslash and CRLF and
// continued after two spaces. The last byte has no comma, and empty data leaves the prefix alone,
// such as "hex:".
std::wstring HexData(std::wstring line, const std::vector<uint8_t>& data) {
  static constexpr wchar_t kDigits[] = L"0123456789abcdef";
  std::wstring out;
  for (size_t i = 0; i < data.size(); ++i) {
    line += kDigits[data[i] >> 4];
    line += kDigits[data[i] & 0xF];
    if (i + 1 == data.size()) break;
    line += L',';
    if (line.size() >= kHexLineColumns) {
      out += line + L"\\\r\n";
      line = L"  ";
    }
  }
  return out + line;
}

// Reads the file's lines and their values, remembering where it is for the error text.
class Parser {
 public:
  explicit Parser(std::wstring text) : text_(std::move(text)) {}

  RegFileParse Run() {
    RegFileParse result;
    std::wstring line;
    bool versionSeen = false;
    while (NextLine(line)) {
      const std::wstring_view content = Trimmed(line);
      // Blank and comment lines are skipped everywhere, even before the version line.
      if (content.empty() || content[0] == L';') continue;
      if (!versionSeen) {
        if (content != kVersionLine)
          return Fail(result, L"the first line is not \"" + std::wstring(kVersionLine) + L"\"");
        versionSeen = true;
        continue;
      }
      if (content[0] == L'[') {
        if (!ParseKey(content, result)) return Fail(result, error_);
        continue;
      }
      // Every value belongs to the most recent key line.
      if (result.keys.empty()) return Fail(result, L"a value before any key");
      RegFileValue value;
      if (!ParseValue(content, value)) return Fail(result, error_);
      result.keys.back().values.push_back(std::move(value));
    }
    // Reached when no line other than blanks and comments was seen.
    if (!versionSeen) return Fail(result, L"the file is empty");
    return result;
  }

 private:
  bool NextLine(std::wstring& line) {
    if (at_ >= text_.size()) return false;
    size_t end = text_.find(L'\n', at_);
    if (end == std::wstring::npos) end = text_.size();
    line = text_.substr(at_, end - at_);
    // Lines are split on LF alone; a CR right before it is dropped, so CRLF and LF files read the
    // same.
    if (!line.empty() && line.back() == L'\r') line.pop_back();
    // A text ending in LF gives no extra empty line, since at_ then equals the size.
    at_ = end + 1;
    // Counts from 1 on the first line read, and continuation lines of hex data count too.
    ++lineNumber_;
    return true;
  }

  static std::wstring_view Trimmed(std::wstring_view text) {
    const size_t first = text.find_first_not_of(L" \t");
    if (first == std::wstring_view::npos) return {};
    return text.substr(first, text.find_last_not_of(L" \t") - first + 1);
  }

  RegFileParse& Fail(RegFileParse& result, const std::wstring& what) {
    // Keys are cleared so a result with an error never carries a partial parse.
    result.keys.clear();
    result.error = platform::FormatText(L"line %d: ", lineNumber_) + what;
    return result;
  }

  bool ParseKey(std::wstring_view content, RegFileParse& result) {
    if (content.back() != L']') {
      error_ = L"a key line without its closing \"]\"";
      return false;
    }
    // Run only calls this for content starting with "[", and the check above ensures a closing
    // "]". Example: "[HKEY_CURRENT_USER\Software\X]" gives the name without brackets.
    const std::wstring_view name = content.substr(1, content.size() - 2);
    const size_t slash = name.find(L'\\');
    RegFileKey key;
    // With no backslash, substr takes the whole name as the root.
    key.root = RootNamed(std::wstring(name.substr(0, slash)));
    // The checks run in this order, so "[-HKEY_…]" is reported as a deletion, not an unknown root;
    // "[]" gives an unknown root.
    if (!name.empty() && name[0] == L'-')
      error_ = L"a key deletion";
    else if (key.root == RegistryRoot::None)
      error_ = L"an unknown root key";
    else if (slash == std::wstring_view::npos || slash + 1 == name.size())
      error_ = L"a root key on its own";
    if (!error_.empty()) return false;
    key.path = name.substr(slash + 1);
    result.keys.push_back(std::move(key));
    return true;
  }

  // A quoted text from at, which is left after its closing quote.
  bool ParseQuoted(std::wstring_view content, size_t& at, std::wstring& out) {
    // Callers call this only where content[at] is the quote.
    ++at;  // the opening quote
    for (; at < content.size(); ++at) {
      wchar_t c = content[at];
      if (c == L'"') {
        ++at;
        return true;
      }
      if (c == L'\\') {
        // A backslash at the very end falls through to the unclosed-quote error.
        if (++at == content.size()) break;
        switch (content[at]) {
          case L'\\':
          case L'"':
            c = content[at];
            break;
          case L'n':
            c = L'\n';
            break;
          case L'r':
            c = L'\r';
            break;
          default:
            // Only \\, \", \n and \r are understood; an escape such as \t fails.
            error_ = L"an unknown escape \"\\" + std::wstring(1, content[at]) + L"\"";
            return false;
        }
      }
      out += c;
    }
    error_ = L"a text without its closing quote";
    return false;
  }

  bool ParseValue(std::wstring_view content, RegFileValue& value) {
    size_t at = 0;
    // The default value keeps an empty name, which RegFileValueLines writes back as "@".
    if (content[0] == L'@') {
      at = 1;
    } else if (content[0] != L'"' || !ParseQuoted(content, at, value.name)) {
      // ParseQuoted may already have set a more specific error, which is kept.
      if (error_.empty()) error_ = L"a line that is no key, value or comment";
      return false;
    }
    // No spaces are allowed between the name and "=", so a line like "a" = "b" fails here.
    if (at >= content.size() || content[at] != L'=') {
      error_ = L"a value name without \"=\"";
      return false;
    }
    std::wstring_view data = Trimmed(content.substr(at + 1));
    if (data == L"-") {
      error_ = L"a value deletion";
      return false;
    }
    if (!data.empty() && data[0] == L'"') {
      size_t end = 0;
      std::wstring text;
      if (!ParseQuoted(data, end, text)) return false;
      // The data is trimmed, so only trailing spaces and tabs may follow the quote.
      if (end != data.size()) {
        error_ = L"text after a value's closing quote";
        return false;
      }
      value.type = platform::kRegSz;
      value.data = platform::ToUtf16Le(text);
      return true;
    }
    if (data.substr(0, 6) == L"dword:") {
      const std::wstring_view digits = data.substr(6);
      uint32_t number = 0;
      // At most 8 digits, so the number always fits 32 bits. Example: "dword:1f" gives 0x1F.
      if (digits.empty() || digits.size() > 8 || !ParseHexNumber(digits, number)) {
        error_ = L"a dword that is not 1 to 8 hex digits";
        return false;
      }
      value.type = platform::kRegDword;
      // Stored little-endian: 0x1F becomes 1f 00 00 00.
      value.data = {uint8_t(number), uint8_t(number >> 8), uint8_t(number >> 16), uint8_t(number >> 24)};
      return true;
    }
    if (data.substr(0, 4) == L"hex:") {
      value.type = platform::kRegBinary;
      return ParseHexBytes(std::wstring(data.substr(4)), value.data);
    }
    if (data.substr(0, 4) == L"hex(") {
      const size_t close = data.find(L"):");
      // close is 4 plus the digit count, so close == 4 means "hex():" and close > 12 means more
      // than 8 digits.
      if (close == std::wstring_view::npos || close == 4 || close > 12 ||
          !ParseHexNumber(data.substr(4, close - 4), value.type)) {
        error_ = L"a hex(type) that is not 1 to 8 hex digits";
        return false;
      }
      // Any 32-bit type number is accepted and its bytes are kept exactly as written.
      return ParseHexBytes(std::wstring(data.substr(close + 2)), value.data);
    }
    error_ = L"value data that is no text, dword or hex";
    return false;
  }

  static bool ParseHexNumber(std::wstring_view digits, uint32_t& number) {
    number = 0;
    for (wchar_t c : digits) {
      const int digit = HexDigit(c);
      if (digit < 0) return false;
      number = number << 4 | uint32_t(digit);
    }
    return true;
  }

  static int HexDigit(wchar_t c) {
    if (c >= L'0' && c <= L'9') return c - L'0';
    if (c >= L'a' && c <= L'f') return c - L'a' + 10;
    if (c >= L'A' && c <= L'F') return c - L'A' + 10;
    return -1;
  }

  // Comma-separated byte pairs; a line ending in "\" goes on on the next line.
  bool ParseHexBytes(std::wstring text, std::vector<uint8_t>& bytes) {
    std::wstring line;
    for (;;) {
      std::wstring_view rest = Trimmed(text);
      // A trailing backslash after trimming marks that the bytes go on on the next line.
      const bool continued = !rest.empty() && rest.back() == L'\\';
      if (continued) rest.remove_suffix(1);
      while (!rest.empty()) {
        rest = Trimmed(rest);
        const size_t comma = rest.find(L',');
        // With no comma, substr takes the rest as the last pair.
        const std::wstring_view pair = Trimmed(rest.substr(0, comma));
        if (pair.size() != 2 || HexDigit(pair[0]) < 0 || HexDigit(pair[1]) < 0) {
          error_ = L"a hex byte that is not two hex digits";
          return false;
        }
        // Example: "0a, ff" gives bytes 0x0A then 0xFF; spaces around each pair are allowed.
        bytes.push_back(uint8_t(HexDigit(pair[0]) << 4 | HexDigit(pair[1])));
        if (comma == std::wstring_view::npos) {
          rest = {};
        } else {
          rest = rest.substr(comma + 1);
          // A comma ends every line but the last, and nothing follows the last byte.
          if (Trimmed(rest).empty() && !continued) {
            error_ = L"hex bytes ending in a comma";
            return false;
          }
        }
      }
      if (!continued) return true;
      // Continuation lines are taken straight from the parser's text, so a comment or blank line
      // there is read as hex and fails.
      if (!NextLine(line)) {
        error_ = L"hex bytes continued past the file's end";
        return false;
      }
      text = line;
    }
  }

  std::wstring text_;
  size_t at_ = 0;
  int lineNumber_ = 0;
  std::wstring error_;
};

}  // namespace

RegistryRoot RootNamed(const std::wstring& name) {
  for (RegistryRoot root : {RegistryRoot::ClassesRoot, RegistryRoot::CurrentUser, RegistryRoot::LocalMachine,
                            RegistryRoot::Users, RegistryRoot::CurrentConfig})
    if (platform::EqualsNoCase(name, RootKeyName(root))) return root;
  return RegistryRoot::None;
}

// FF FE is the UTF-16LE byte-order mark that ParseRegFile requires.
std::string RegFileStart() { return "\xFF\xFE" + Encoded(std::wstring(kVersionLine) + L"\r\n"); }

bool CanWriteKeyPath(const std::wstring& path) {
  // The three-character length keeps the zero in the set; the literal alone would end before it. A
  // path with CR, LF or a zero character cannot be written as one key line.
  return !path.empty() && path.find_first_of(std::wstring(L"\r\n\0", 3)) == std::wstring::npos;
}

std::string RegFileKeyLine(RegistryRoot root, const std::wstring& path) {
  // Each key line is preceded by a blank line.
  return Encoded(L"\r\n[" + RootKeyName(root) + L"\\" + path + L"]\r\n");
}

std::string RegFileValueLines(const RegFileValue& value) {
  std::wstring line = value.name.empty() ? L"@=" : Quoted(value.name) + L"=";
  if (value.type == platform::kRegSz)
    if (const auto text = PlainText(value.data)) return Encoded(line + Quoted(*text) + L"\r\n");
  // Only data of exactly 4 bytes is written as dword; other sizes use the hex form. Example: 78 56
  // 34 12 gives "dword:12345678".
  if (value.type == platform::kRegDword && value.data.size() == 4) {
    const uint32_t number = value.data[0] | value.data[1] << 8 | value.data[2] << 16 | uint32_t(value.data[3]) << 24;
    return Encoded(line + platform::FormatText(L"dword:%08x", number) + L"\r\n");
  }
  return Encoded(HexData(line + TypeTag(value.type), value.data) + L"\r\n");
}

RegFileParse ParseRegFile(const std::string& bytes) {
  RegFileParse result;
  if (bytes.size() < 2 || bytes.size() % 2 || uint8_t(bytes[0]) != 0xFF || uint8_t(bytes[1]) != 0xFE) {
    result.error = L"not UTF-16LE text with a byte-order mark";
    return result;
  }
  for (size_t i = 2; i < bytes.size(); i += 2)
    if (bytes[i] == 0 && bytes[i + 1] == 0) {
      result.error = L"a zero character in the text";
      return result;
    }
  // Skips the byte-order mark.
  const auto* units = reinterpret_cast<const uint8_t*>(bytes.data()) + 2;
  return Parser(platform::FromUtf16Le(units, bytes.size() - 2)).Run();
}

std::optional<RegFileParse> ReadRegFileAt(const std::wstring& path) {
  const auto bytes = platform::Files().ReadWhole(path, kLargestRegFileBytes);
  // When ReadWhole gives nothing, no parse is tried and nullopt is returned.
  if (!bytes) return std::nullopt;
  return ParseRegFile(*bytes);
}

std::string RegBackupStart() { return RegFileStart() + Encoded(std::wstring(kBackupLine) + L"\r\n"); }

std::string RegBackupSectionEnd(size_t sectionBytes) {
  // Example: a size of 1234 gives the section-end comment holding "1234" followed by " bytes",
  // then CRLF, encoded.
  return Encoded(kSectionEndStart + std::to_wstring(sectionBytes) + kSectionEndFinish + L"\r\n");
}

RegBackupRead ReadRegBackup(const std::string& bytes) {
  RegBackupRead read;
  const std::string start = RegBackupStart();
  // Without the exact backup prefix the bytes are parsed as a plain file, and isBackup stays
  // false.
  if (bytes.compare(0, start.size(), start) != 0) {
    read.parse = ParseRegFile(bytes);
    return read;
  }
  read.isBackup = true;
  // The sections are taken in order up to the first that is not whole: its end mark is
  // missing (the write was cut short by a kill or a full disk) or gives another size.
  const std::string markStart = Encoded(kSectionEndStart),
                    markFinish = Encoded(std::wstring(kSectionEndFinish) + L"\r\n");
  // whole is the byte offset just past the last section proven whole, starting after the backup
  // prefix.
  size_t whole = start.size();
  const std::string lineBreak = Encoded(L"\r\n");
  for (size_t from = whole;;) {
    const size_t mark = bytes.find(markStart, from);
    if (mark == std::string::npos) break;
    // Only a mark that is a line of its own: the same words inside a value are data.
    if (mark % 2 || mark < whole + lineBreak.size() ||
        bytes.compare(mark - lineBreak.size(), lineBreak.size(), lineBreak) != 0) {
      from = mark + 1;
      continue;
    }
    const size_t finish = bytes.find(markFinish, mark + markStart.size());
    if (finish == std::string::npos) break;
    std::wstring digits;
    // The digits are rebuilt from the UTF-16 units between the mark's prefix and " bytes".
    for (size_t i = mark + markStart.size(); i + 1 < finish; i += 2)
      digits += wchar_t(uint8_t(bytes[i]) | uint8_t(bytes[i + 1]) << 8);
    // At most 12 digits, so stoull never overflows. The size counts from whole up to the mark,
    // including the CRLF before it. Example: whole = 100 and the mark at 300 need the digits
    // "200".
    if (digits.empty() || digits.size() > 12 || digits.find_first_not_of(L"0123456789") != std::wstring::npos ||
        std::stoull(digits) != mark - whole)
      break;
    // The next section begins just after this mark's line.
    whole = from = finish + markFinish.size();
  }
  // Only the whole sections are parsed; a cut-short tail never reaches the parser.
  read.parse = ParseRegFile(bytes.substr(0, whole));
  // What follows the last whole section is a section cut short, named by its first key.
  const auto* units = reinterpret_cast<const uint8_t*>(bytes.data()) + whole;
  // An odd trailing byte is dropped so only whole units are decoded.
  const std::wstring rest = platform::FromUtf16Le(units, (bytes.size() - whole) & ~size_t(1));
  if (rest.find_first_not_of(L" \t\r\n") != std::wstring::npos) {
    // With no "[", open is npos and the search for "]" from npos also gives npos, so "(no key)" is
    // used.
    const size_t open = rest.find(L'['), close = rest.find(L']', open);
    read.incomplete = open != std::wstring::npos && close != std::wstring::npos
                          ? rest.substr(open + 1, close - open - 1)
                          : std::wstring(L"(no key)");
  }
  return read;
}

std::optional<RegBackupRead> ReadRegBackupAt(const std::wstring& path) {
  const auto bytes = platform::Files().ReadWhole(path, kLargestRegFileBytes);
  if (!bytes) return std::nullopt;
  return ReadRegBackup(*bytes);
}
