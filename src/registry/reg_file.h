// Registry export files: the text form the system's registry editor writes and imports
// by a double click (UTF-16LE with a byte-order mark, "Windows Registry Editor Version
// 5.00"), written and read here without any other program.
//
// Every value is written so that importing it sets exactly the bytes it had: text is
// written as quoted text only when that is what it is (one terminating zero at its end,
// no other zero, no line break); any other text, and every type but plain text, binary
// and four-byte DWORDs, is written as hex(N) bytes.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/platform.h"

// "HKEY_CURRENT_USER" and the other predefined roots' names; empty for any other.
std::wstring RootKeyName(platform::RegistryRoot root);

struct RegFileValue {
  std::wstring name;  // empty: the key's default value, written "@"
  uint32_t type = 0;
  std::vector<uint8_t> data;
};

struct RegFileKey {
  platform::RegistryRoot root = platform::RegistryRoot::None;
  std::wstring path;  // below root, never empty
  std::vector<RegFileValue> values;
};

// The file's first bytes: the byte-order mark and the version line.
std::string RegFileStart();
// Whether the key can be named in a file: a name holding a line break or a zero cannot
// be written on the one line its header is.
bool CanWriteKeyPath(const std::wstring& path);
// "\r\n[HKEY_CURRENT_USER\path]\r\n" in the file's encoding.
std::string RegFileKeyLine(platform::RegistryRoot root, const std::wstring& path);
// The value's line (with its continuation lines) in the file's encoding.
std::string RegFileValueLines(const RegFileValue& value);

// The keys and values of a whole file, in file order, or what makes it no export of
// this kind: the version line, a line that is no key, value or comment, a value before
// any key, an unknown root, a bad escape or hex byte. Files that delete keys or values
// ("[-key]", "name"=-) are refused too: a restore only ever puts entries back.
struct RegFileParse {
  std::vector<RegFileKey> keys;
  std::wstring error;  // empty when the file was read whole
};
RegFileParse ParseRegFile(const std::string& bytes);

// Files larger than this are no export of the registry areas this program cleans.
inline constexpr size_t kLargestRegFileBytes = 64u << 20;
// Reads the file through the platform and parses it; nothing when it cannot be read
// (missing, unreadable, or larger than kLargestRegFileBytes).
std::optional<RegFileParse> ReadRegFileAt(const std::wstring& path);

// A backup of this program is an export file whose version line is followed by a
// comment naming it, and in which every section a clean wrote whole ends with a comment
// giving its size: the system's registry editor reads it as any export, and a restore
// tells the sections a kill or a full disk cut short.
std::string RegBackupStart();
// The comment ending a section of sectionBytes bytes (counted from the previous one's end).
std::string RegBackupSectionEnd(size_t sectionBytes);
struct RegBackupRead {
  bool isBackup = false;    // begins as a backup of this program does
  RegFileParse parse;       // of a backup, its whole sections only; of another file, all of it
  std::wstring incomplete;  // the first key of a section cut short; empty when there is none
};
// Reads a backup of this program section by section, and any other file whole.
RegBackupRead ReadRegBackup(const std::string& bytes);
// The same through the platform; nothing when the file cannot be read (missing,
// unreadable, or larger than kLargestRegFileBytes).
std::optional<RegBackupRead> ReadRegBackupAt(const std::wstring& path);

// The predefined root a file names ("HKEY_LOCAL_MACHINE"), None for any other name.
platform::RegistryRoot RootNamed(const std::wstring& name);
