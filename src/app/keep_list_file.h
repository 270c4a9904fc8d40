// The keep-list's file, "KeepList.txt" beside config.ini: one kept entry per line, in
// UTF-16LE with a byte-order mark (what Notepad calls Unicode), since paths may hold
// characters the ANSI code page cannot. A file saved by hand as UTF-8 reads as well.
//
//   C:\Users\me\AppData\Local\Temp\project           a file, or a folder and all below it
//   HKEY_CURRENT_USER\Software\Vendor\Program        a registry key and all below it
//   HKEY_CURRENT_USER\Software\Vendor\Program<TAB>Name   one value of a key
//
// Blank lines and lines starting with ";" are comments.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "engine/keep_list.h"

inline constexpr wchar_t kKeepListName[] = L"KeepList.txt";

// SuiteFolder + kKeepListName.
std::wstring KeepListPath();

// One line's entry; nothing when the text is neither an absolute file path nor a path
// below a registry root.
std::optional<KeptEntry> ParseKeptEntry(std::wstring_view text);
// The line that names the entry (without its line break).
std::wstring FormatKeptEntry(const KeptEntry& entry);
// Whether the entry can be written on its line and read back as itself: a name holding a
// line break, or a key name holding a tab, cannot.
bool CanKeep(const KeptEntry& entry);
// The entry as the window shows it: a value as "key:name", as the tree shows registry values.
std::wstring KeptEntryText(const KeptEntry& entry);

struct KeepListRead {
  KeepList list;
  // Why a file that is there could not be read whole; empty when it was (or is missing,
  // which keeps nothing). A list that cannot be read is never taken as empty.
  std::wstring error;
};
KeepListRead ParseKeepList(const std::string& bytes);
KeepListRead ReadKeepList(const std::wstring& path);
// The file's bytes for a list: its mark, a comment saying what it is, then the entries.
std::string KeepListBytes(const KeepList& list);

// Reads the file anew, lets change() alter the list, and writes it back in one step
// while holding the settings lock, so that the window and the console never lose each
// other's changes. Nothing is written when change() returns false. Empty on success;
// otherwise why nothing was changed.
std::wstring ChangeKeepList(const std::wstring& path, const std::function<bool(KeepList&)>& change);
