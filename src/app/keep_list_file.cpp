/*
 * Reads, parses, writes and changes the keep-list file. ParseKeepList decodes the bytes and hands
 * each line that is not a comment to ParseKeptEntry. That tries a registry root first, then a host
 * name, then a drive or UNC path. FormatKeptEntry writes an entry back as a line, and CanKeep
 * accepts an entry only if that line parses back to the same entry. ChangeKeepList takes the
 * settings lock, reads the file anew, applies the change, and replaces the file with
 * KeepListBytes.
 */
#include "app/keep_list_file.h"

#include "app/settings.h"
#include "engine/site_names.h"
#include "platform/ini_file.h"
#include "platform/own_files.h"
#include "platform/text.h"
#include "registry/reg_file.h"

namespace {

// A keep-list holds what one user picked by hand; a file far larger is not one.
constexpr size_t kLargestKeepListBytes = 4u << 20;
constexpr wchar_t kComment[] =
    L"; QuibCleaner 保留列表：每行一项。列出的文件、文件夹（及其下所有内容）和注册表项不会被列出或清理。\r\n"
    L"; 注册表中的单个值：键的路径，一个制表符，值的名称。\r\n";

bool IsDriveRooted(std::wstring_view text) {
  return text.size() >= 3 && ((text[0] >= L'A' && text[0] <= L'Z') || (text[0] >= L'a' && text[0] <= L'z')) &&
         text[1] == L':' && text[2] == L'\\';
}

// Text decoded from the file's bytes, or nothing when they are not UTF-16LE (with its
// mark) or UTF-8 text.
std::optional<std::wstring> DecodedText(const std::string& bytes) {
  const auto* data = reinterpret_cast<const uint8_t*>(bytes.data());
  if (bytes.size() >= 2 && data[0] == 0xFF && data[1] == 0xFE) {
    // UTF-16 text needs whole two-byte units; an odd byte count is not text.
    if (bytes.size() % 2) return std::nullopt;
    std::wstring text = platform::FromUtf16Le(data + 2, bytes.size() - 2);
    // FromUtf16Le ends at a zero unit: a text that ends early held one.
    if (platform::ToUtf16Le(text).size() != bytes.size()) return std::nullopt;
    return text;
  }
  std::string_view utf8 = bytes;
  // A UTF-8 byte-order mark is optional and dropped before decoding.
  if (utf8.substr(0, 3) == "\xEF\xBB\xBF") utf8.remove_prefix(3);
  // A zero byte, as in UTF-16 without its mark, means the bytes are not read as UTF-8 text.
  if (utf8.find('\0') != std::string_view::npos) return std::nullopt;
  std::wstring text = platform::FromUtf8(utf8);
  if (text.find(L'\xFFFD') != std::wstring::npos && utf8.find("\xEF\xBF\xBD") == std::string_view::npos)
    return std::nullopt;  // a malformed byte, not a replacement character written as such
  return text;
}

}  // namespace

std::wstring KeepListPath() { return SuiteFolder(platform::System().ModulePath()) + kKeepListName; }

std::optional<KeptEntry> ParseKeptEntry(std::wstring_view text) {
  KeptEntry entry;
  const size_t slash = text.find(L'\\');
  // A leading double backslash is a UNC path, so the registry root look-up is skipped for it.
  if (slash != std::wstring_view::npos && slash > 0 && text.substr(0, 2) != L"\\\\") {
    entry.root = RootNamed(std::wstring(text.substr(0, slash)));
    if (entry.root != platform::RegistryRoot::None) {
      std::wstring_view rest = text.substr(slash + 1);
      const size_t tab = rest.find(L'\t');
      // The first tab splits the key path from the value name. Any later tabs stay part of the
      // value name.
      entry.isValue = tab != std::wstring_view::npos;
      if (entry.isValue) entry.valueName = rest.substr(tab + 1);
      rest = rest.substr(0, entry.isValue ? tab : rest.size());
      while (!rest.empty() && rest.back() == L'\\') rest.remove_suffix(1);
      // Trailing backslashes are trimmed, and a root with nothing below it is rejected.
      if (rest.empty()) return std::nullopt;
      entry.path = CollapsedPath(rest);
      return entry;
    }
  }
  // Exactly two leading backslashes make a UNC path; a third backslash makes it neither UNC nor a
  // site name with a dot.
  const bool unc = text.size() > 2 && text.substr(0, 2) == L"\\\\" && text[2] != L'\\';
  if (!IsDriveRooted(text) && !unc) {
    // A site whose cookies are kept: a host name of two labels or more, as written.
    if (AsciiHost(text).find('.') == std::string::npos) return std::nullopt;
    // A leading dot is dropped, so ".example.com" is kept as "example.com".
    entry.site = text.front() == L'.' ? text.substr(1) : text;
    return entry;
  }
  // Tabs and wildcard or quoting characters cannot appear in a file path here.
  if (text.find_first_of(L"\t*?\"<>|") != std::wstring_view::npos) return std::nullopt;
  // A folder is kept by its name, not by a final backslash; a drive's root keeps its own.
  entry.path = CollapsedPath(text);
  while (entry.path.size() > 3 && entry.path.back() == L'\\') entry.path.pop_back();
  // Example: "D:\Work\" is kept as "D:\Work", while "D:\" keeps its backslash because the trim
  // stops at three characters.
  return entry;
}

std::wstring FormatKeptEntry(const KeptEntry& entry) {
  if (entry.IsSite()) return entry.site;
  if (!entry.IsRegistry()) return entry.path;
  std::wstring line = RootKeyName(entry.root) + L"\\" + entry.path;
  if (entry.isValue) line += L"\t" + entry.valueName;
  return line;
}

bool CanKeep(const KeptEntry& entry) {
  const std::wstring line = FormatKeptEntry(entry);
  // A line break would split the entry over two lines, and a zero would cut it short when the file
  // is read.
  if (line.find_first_of(L"\r\n") != std::wstring::npos || line.find(L'\0') != std::wstring::npos) return false;
  const std::optional<KeptEntry> back = ParseKeptEntry(line);
  return back && back->Names(entry);
}

std::wstring KeptEntryText(const KeptEntry& entry) {
  std::wstring text = FormatKeptEntry(entry);
  // Example: "HKEY_CURRENT_USER\Software\X", a tab, then "Name" is shown as
  // "HKEY_CURRENT_USER\Software\X:Name". The tab is found by counting back past the value name.
  if (entry.isValue) text[text.size() - entry.valueName.size() - 1] = L':';
  return text;
}

KeepListRead ParseKeepList(const std::string& bytes) {
  KeepListRead read;
  const std::optional<std::wstring> text = DecodedText(bytes);
  if (!text) {
    read.error = L"不是 UTF-16 或 UTF-8 文本";
    return read;
  }
  size_t start = 0;
  // Lines are numbered from 1 for the error text. A final line break ends the loop without adding
  // an empty line.
  for (int lineNumber = 1; start < text->size(); ++lineNumber) {
    size_t end = text->find(L'\n', start);
    if (end == std::wstring::npos) end = text->size();
    std::wstring_view line(text->data() + start, end - start);
    start = end + 1;
    if (!line.empty() && line.back() == L'\r') line.remove_suffix(1);
    // Only whitespace-only lines and lines whose first character is ';' are skipped. Spaces before
    // ';' make the line an entry to parse.
    if (line.find_first_not_of(L" \t") == std::wstring_view::npos || line.front() == L';') continue;
    const std::optional<KeptEntry> entry = ParseKeptEntry(line);
    // The first bad line fails the whole read with an empty list, so a broken file is never taken
    // as a shorter list.
    if (!entry) return {KeepList(), platform::FormatText(L"第 %d 行不是文件、文件夹、注册表路径或网站", lineNumber)};
    read.list.Add(*entry);
  }
  return read;
}

KeepListRead ReadKeepList(const std::wstring& path) {
  platform::IFileSystem& files = platform::Files();
  const std::optional<uint32_t> attributes = files.GetAttributes(path);
  // A missing file reads as an empty list with no error.
  if (!attributes) return {};
  KeepListRead read;
  if (*attributes & platform::kAttrDirectory) {
    read.error = L"这是一个文件夹";
    return read;
  }
  // The read is capped at 4 MiB, and one message covers both a file that cannot be opened and one
  // that is too large.
  const std::optional<std::string> bytes = files.ReadWhole(path, kLargestKeepListBytes);
  if (!bytes) {
    read.error = platform::FormatText(L"无法打开，或大于 %d MB", int(kLargestKeepListBytes >> 20));
    return read;
  }
  return ParseKeepList(*bytes);
}

std::string KeepListBytes(const KeepList& list) {
  std::wstring text = kComment;
  for (const KeptEntry& entry : list.Entries()) text += FormatKeptEntry(entry) + L"\r\n";
  const std::vector<uint8_t> units = platform::ToUtf16Le(text);
  return "\xFF\xFE" + std::string(units.begin(), units.end() - 2);  // without the terminating zero
}

std::wstring ChangeKeepList(const std::wstring& path, const std::function<bool(KeepList&)>& change) {
  constexpr uint32_t kLockWaitMs = 5000;
  const auto lock = platform::System().TakeLock(kSettingsLockName, kLockWaitMs);
  // Waits up to five seconds for the lock before giving up.
  if (!lock) return L"另一个程序正在更改设置";
  KeepListRead read = ReadKeepList(path);
  // A read error returns before change() runs, so an unreadable file is never overwritten.
  if (!read.error.empty()) return read.error;
  // change() returning false counts as success with nothing written.
  if (!change(read.list)) return {};
  if (!platform::ReplaceOwnFile(path, KeepListBytes(read.list))) return L"无法写入";
  return {};
}
