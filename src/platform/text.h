// Text helpers shared by the core and the in-memory platform.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// Upper-case form used for case-blind comparison of file and process names: ASCII,
// Latin-1, Greek, Cyrillic and full-width Latin letters, which covers the names the
// cleaners compare; other characters compare as they are.
wchar_t FoldCase(wchar_t c);
bool EqualsNoCase(std::wstring_view a, std::wstring_view b);
// Two final paths of the file system name the same entry: letter case, and dots and
// spaces at the end of a name (which Wine leaves out of a final path), ignored.
bool SameFinalPath(std::wstring_view a, std::wstring_view b);
// File-name pattern match in the manner of FindFirstFileW: "*" and "?" wildcards,
// letter case ignored, "*.*" matches every name and a trailing ".*" also matches a
// name without an extension.
bool MatchesPattern(std::wstring_view pattern, std::wstring_view name);
// The text after the last backslash (the whole text when there is none).
std::wstring_view FileNamePart(std::wstring_view path);
// printf-style formatting into a wide string (%d, %u, %.2f, %ls ...).
std::wstring FormatText(const wchar_t* format, ...);
// UTF-8 form of a wide string (UTF-16 or UTF-32, whichever wchar_t holds).
std::string ToUtf8(std::wstring_view text);
// Wide form of UTF-8 text; a malformed byte becomes U+FFFD.
std::wstring FromUtf8(std::string_view text);
// Text stored as registry data: UTF-16LE, read up to its first zero unit or the end.
std::wstring FromUtf16Le(const uint8_t* bytes, size_t size);
// UTF-16LE bytes of a text with its terminating zero, as the registry stores text.
std::vector<uint8_t> ToUtf16Le(std::wstring_view text);
// Replaces every occurrence, left to right without overlaps; an empty old text changes nothing.
void ReplaceAll(std::wstring& text, std::wstring_view old, std::wstring_view replacement);

}  // namespace platform
