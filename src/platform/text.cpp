/*
 * Case-blind comparison, wildcard matching, path comparison, wide-string formatting and conversion
 * between wide text, UTF-8 and UTF-16LE bytes, as free functions with no shared state. FoldCase
 * underlies EqualsNoCase and Glob, so every comparison folds the same letters, and SameFinalPath
 * and MatchesPattern build on those two. The converters never fail: malformed input becomes
 * U+FFFD, and surrogate pairs are joined or split according to the width of wchar_t.
 */
#include "platform/text.h"

#include <cstdarg>
#include <cwchar>
#include <vector>

namespace platform {

wchar_t FoldCase(wchar_t c) {
  // Lower-case a to z sit 0x20 above their capitals: L'q' (0x71) becomes L'Q' (0x51).
  if (c < 0x80) return (c >= L'a' && c <= L'z') ? wchar_t(c - 0x20) : c;
  // In these ranges each capital is 0x20 below; 0xF7 (division sign) and 0x3C2 (final sigma) are
  // skipped because 0x20 below them is not their capital.
  if ((c >= 0xE0 && c <= 0xFE && c != 0xF7) ||                     // Latin-1
      (c >= 0x3B1 && c <= 0x3C9 && c != 0x3C2) ||                  // Greek
      (c >= 0x430 && c <= 0x44F) || (c >= 0xFF41 && c <= 0xFF5A))  // Cyrillic, full-width
    return wchar_t(c - 0x20);
  // These Cyrillic letters sit 0x50 above their capitals: 0x451 becomes 0x401.
  if (c >= 0x450 && c <= 0x45F) return wchar_t(c - 0x50);
  return c;
}

bool EqualsNoCase(std::wstring_view a, std::wstring_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (FoldCase(a[i]) != FoldCase(b[i])) return false;
  return true;
}

namespace {

// '?' takes any one character, and '*' records a backtrack point that is retried with one more
// character each time a later step fails.
bool Glob(std::wstring_view p, std::wstring_view s) {
  // Iterative match with one backtrack point per '*': linear in practice.
  size_t pi = 0, si = 0, starP = std::wstring_view::npos, starS = 0;
  while (si < s.size()) {
    if (pi < p.size() && (p[pi] == L'?' || (p[pi] != L'*' && FoldCase(p[pi]) == FoldCase(s[si])))) {
      ++pi, ++si;
    } else if (pi < p.size() && p[pi] == L'*') {
      starP = pi++, starS = si;
    } else if (starP != std::wstring_view::npos) {
      // The last star absorbs one more character. For "a*c" against "abc", 'c' fails on 'b', the
      // star takes 'b', and 'c' then matches.
      pi = starP + 1, si = ++starS;
    } else {
      return false;
    }
  }
  while (pi < p.size() && p[pi] == L'*') ++pi;
  // Stars left at the end match the empty rest, but any other leftover pattern fails: "ab" does
  // not match "a".
  return pi == p.size();
}

}  // namespace

namespace {

// The path with each name's trailing dots and spaces left out.
std::wstring WithoutTrailingDots(std::wstring_view path) {
  std::wstring out;
  out.reserve(path.size());
  // With <= the empty name after a final backslash is still visited, so "C:\a. \" becomes "C:\a\".
  for (size_t start = 0; start <= path.size();) {
    size_t end = path.find(L'\\', start);
    if (end == std::wstring_view::npos) end = path.size();
    std::wstring_view name = path.substr(start, end - start);
    // "." and ".." are names of their own in "\\?\" paths; the drive's "\\?" too.
    if (name != L"." && name != L"..")
      while (!name.empty() && (name.back() == L'.' || name.back() == L' ')) name.remove_suffix(1);
    out.append(name);
    if (end < path.size()) out += L'\\';
    start = end + 1;
  }
  return out;
}

}  // namespace

bool SameFinalPath(std::wstring_view a, std::wstring_view b) {
  // The cheaper exact comparison runs first, and names are trimmed only when it fails.
  return EqualsNoCase(a, b) || EqualsNoCase(WithoutTrailingDots(a), WithoutTrailingDots(b));
}

bool MatchesPattern(std::wstring_view pattern, std::wstring_view name) {
  if (pattern == L"*" || pattern == L"*.*") return true;
  if (Glob(pattern, name)) return true;
  // "data.*" also matches "data": the part before ".*" is matched alone, but only against a name
  // with no dot.
  return pattern.size() >= 2 && pattern.substr(pattern.size() - 2) == L".*" &&
         name.find(L'.') == std::wstring_view::npos && Glob(pattern.substr(0, pattern.size() - 2), name);
}

std::wstring_view FileNamePart(std::wstring_view path) {
  const size_t slash = path.rfind(L'\\');
  return slash == std::wstring_view::npos ? path : path.substr(slash + 1);
}

std::wstring FormatText(const wchar_t* format, ...) {
  std::vector<wchar_t> buffer(256);
  for (;;) {
    va_list args;
    // A va_list is used up by vswprintf, so each attempt starts it again.
    va_start(args, format);
    const int n = std::vswprintf(buffer.data(), buffer.size(), format, args);
    va_end(args);
    if (n >= 0 && size_t(n) < buffer.size()) return std::wstring(buffer.data(), size_t(n));
    // vswprintf reports a short buffer only as failure: grow and try again.
    if (buffer.size() >= 1u << 20) return std::wstring();
    buffer.resize(buffer.size() * 4);
  }
}

std::string ToUtf8(std::wstring_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    uint32_t c = uint32_t(text[i]);
    // A high unit followed by a low one is one code point: 0xD83D 0xDE00 gives 0x10000 + (0x3D <<
    // 10) + 0x200 = 0x1F600, and the low unit is skipped.
    if (sizeof(wchar_t) == 2 && c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size()) {
      const uint32_t low = uint32_t(text[i + 1]);
      if (low >= 0xDC00 && low <= 0xDFFF) c = 0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00), ++i;
    }
    // A lone surrogate (a registry or file name may hold one) has no UTF-8 form: it
    // becomes the replacement character, so that the text stays valid for every reader.
    if ((c >= 0xD800 && c <= 0xDFFF) || c > 0x10FFFF) c = 0xFFFD;
    // Byte count follows the code point: U+00E9 becomes 0xC3 0xA9.
    if (c < 0x80) {
      out += char(c);
    } else if (c < 0x800) {
      out += char(0xC0 | (c >> 6)), out += char(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
      out += char(0xE0 | (c >> 12)), out += char(0x80 | ((c >> 6) & 0x3F)), out += char(0x80 | (c & 0x3F));
    } else {
      out += char(0xF0 | (c >> 18)), out += char(0x80 | ((c >> 12) & 0x3F));
      out += char(0x80 | ((c >> 6) & 0x3F)), out += char(0x80 | (c & 0x3F));
    }
  }
  return out;
}

std::wstring FromUtf8(std::string_view text) {
  std::wstring out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size();) {
    const unsigned char lead = static_cast<unsigned char>(text[i]);
    // The lead byte gives the count of continuation bytes; a stray continuation byte or one from
    // 0xF8 upward gives -1.
    const int extra = lead < 0x80 ? 0 : (lead >> 5) == 6 ? 1 : (lead >> 4) == 14 ? 2 : (lead >> 3) == 30 ? 3 : -1;
    uint32_t c = extra == 0 ? lead : extra == 1 ? lead & 0x1F : extra == 2 ? lead & 0x0F : lead & 0x07;
    bool valid = extra >= 0;
    for (int k = 1; valid && k <= extra; ++k) {
      if (i + size_t(k) >= text.size() || (static_cast<unsigned char>(text[i + size_t(k)]) & 0xC0) != 0x80) {
        valid = false;
        break;
      }
      c = (c << 6) | (static_cast<unsigned char>(text[i + size_t(k)]) & 0x3F);
    }
    // Only the lead byte is replaced and skipped, so the byte after it is decoded afresh.
    if (!valid) {
      out += wchar_t(0xFFFD);
      ++i;
      continue;
    }
    i += size_t(extra) + 1;
    if (sizeof(wchar_t) == 2 && c >= 0x10000) {
      c -= 0x10000;
      out += wchar_t(0xD800 + (c >> 10));
      out += wchar_t(0xDC00 + (c & 0x3FF));
    } else {
      out += wchar_t(c);
    }
  }
  return out;
}

std::wstring FromUtf16Le(const uint8_t* bytes, size_t size) {
  std::wstring text;
  // An odd last byte is ignored, and the first zero unit ends the text.
  for (size_t i = 0; i + 1 < size; i += 2) {
    uint32_t c = uint32_t(bytes[i] | (bytes[i + 1] << 8));
    if (c == 0) break;
    if (sizeof(wchar_t) == 4 && c >= 0xD800 && c <= 0xDBFF && i + 3 < size) {
      const uint32_t low = uint32_t(bytes[i + 2] | (bytes[i + 3] << 8));
      if (low >= 0xDC00 && low <= 0xDFFF) c = 0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00), i += 2;
    }
    text += wchar_t(c);
  }
  return text;
}

std::vector<uint8_t> ToUtf16Le(std::wstring_view text) {
  std::vector<uint8_t> bytes;
  bytes.reserve(text.size() * 2 + 2);
  auto put = [&](uint32_t unit) {
    bytes.push_back(uint8_t(unit & 0xFF));
    bytes.push_back(uint8_t(unit >> 8));
  };
  for (wchar_t ch : text) {
    const uint32_t c = uint32_t(ch);
    // Only a four-byte wchar_t can hold this, and it is written as a surrogate pair.
    if (c >= 0x10000) {
      put(0xD800 + ((c - 0x10000) >> 10));
      put(0xDC00 + ((c - 0x10000) & 0x3FF));
    } else {
      put(c);
    }
  }
  put(0);
  return bytes;
}

void ReplaceAll(std::wstring& text, std::wstring_view old, std::wstring_view replacement) {
  if (old.empty()) return;
  // The search resumes after the replacement, so replacing "a" with "aa" in "aa" gives "aaaa"
  // instead of running forever.
  for (size_t at = text.find(old); at != std::wstring::npos; at = text.find(old, at + replacement.size()))
    text.replace(at, old.size(), replacement);
}

}  // namespace platform
