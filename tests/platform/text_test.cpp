/*
 * Tests the platform text helpers against fixed inputs: case-blind comparison across scripts,
 * wildcard matching, wide formatting, UTF-8 conversion with surrogate handling, taking the name
 * part of a path, and comparing final paths. Table-driven tests loop over their cases and use
 * ToUtf8 to label each failure.
 */
#include <gtest/gtest.h>

#include "platform/text.h"

using platform::EqualsNoCase;
using platform::MatchesPattern;

TEST(Text, CaseBlindComparison) {
  EXPECT_TRUE(EqualsNoCase(L"CHROME.EXE", L"chrome.exe"));
  EXPECT_TRUE(EqualsNoCase(L"ÉTÉ.txt", L"été.TXT"));
  EXPECT_TRUE(EqualsNoCase(L"ФАЙЛ", L"файл"));
  EXPECT_TRUE(EqualsNoCase(L"文件", L"文件"));
  EXPECT_FALSE(EqualsNoCase(L"chrome.exe", L"chrome.ex"));
  EXPECT_FALSE(EqualsNoCase(L"a", L"b"));
}

// The table shows that a dot-star suffix also matches a name with no dot ("noext", "foo"), and
// that the extension after the last star must end the name ("*.log" rejects "x.log.bak").
TEST(Text, PatternsMatchLikeFindFirstFile) {
  struct Case {
    const wchar_t* pattern;
    const wchar_t* name;
    bool matches;
  } cases[] = {
      {L"*.*", L"noext", true},
      {L"*.*", L"a.b", true},
      {L"*.tmp", L"A.TMP", true},
      {L"*.tmp", L"a.tmpx", false},
      {L"*.~*", L"doc.~1", true},
      {L"*.~*", L"doc.txt", false},
      {L"a?c", L"abc", true},
      {L"a?c", L"ac", false},
      {L"ab*", L"ab", true},
      {L"foo.*", L"foo", true},
      {L"thumbs.db", L"Thumbs.DB", true},
      {L"*.log", L"x.log.bak", false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(MatchesPattern(c.pattern, c.name), c.matches)
        << platform::ToUtf8(c.pattern) << " ~ " << platform::ToUtf8(c.name);
}

TEST(Text, FormatAndUtf8) {
  // 1.005 prints as 1.00 because the nearest double to 1.005 lies just below it.
  EXPECT_EQ(platform::FormatText(L"%ls %d %.2f", L"文件", -3, 1.005), L"文件 -3 1.00");
  // Output of 5000 characters must come back whole, so FormatText must not cut long results.
  EXPECT_EQ(platform::FormatText(L"%ls", std::wstring(5000, L'x').c_str()).size(), 5000u);
  EXPECT_EQ(platform::ToUtf8(L"a文\u00e9"), "a\xE6\x96\x87\xC3\xA9");
  // A pair is one character; a surrogate alone, or a pair in the wrong order, is replaced.
  const std::wstring pair = {wchar_t(0xD83D), wchar_t(0xDE00)}, high = {L'a', wchar_t(0xD800), L'b'},
                     low = {wchar_t(0xDC00)}, swapped = {wchar_t(0xDE00), wchar_t(0xD83D)};
  // The pair is checked only where wchar_t holds UTF-16 units, because with 4-byte wchar_t these
  // two values are not a surrogate pair.
  if (sizeof(wchar_t) == 2) {
    EXPECT_EQ(platform::ToUtf8(pair), "\xF0\x9F\x98\x80");
  }
  EXPECT_EQ(platform::ToUtf8(high),
            "a\xEF\xBF\xBD"
            "b");
  EXPECT_EQ(platform::ToUtf8(low), "\xEF\xBF\xBD");
  // A low unit followed by a high unit is not a pair, so each unit gets its own replacement.
  EXPECT_EQ(platform::ToUtf8(swapped), "\xEF\xBF\xBD\xEF\xBF\xBD");
  EXPECT_EQ(platform::FileNamePart(L"C:\\a\\b.txt"), L"b.txt");
  EXPECT_EQ(platform::FileNamePart(L"b.txt"), L"b.txt");
}

// Trailing dots and spaces are ignored on inner folders as well as the last name, ".." is not
// resolved, and an empty path never matches.
TEST(SameFinalPathTest, LetterCaseAndTrailingDotsOfNamesOnly) {
  struct Case {
    const wchar_t *a, *b;
    bool same;
  } cases[] = {
      {L"\\\\?\\C:\\Scan\\a.tmp", L"\\\\?\\c:\\scan\\A.TMP", true},
      {L"\\\\?\\C:\\scan\\dot", L"\\\\?\\C:\\scan\\dot.", true},
      {L"\\\\?\\C:\\scan\\dir\\space", L"\\\\?\\C:\\scan\\dir \\space ", true},
      {L"\\\\?\\C:\\scan\\x", L"\\\\?\\C:\\scan\\y", false},
      {L"\\\\?\\C:\\scan\\x", L"\\\\?\\C:\\scan\\x\\y", false},
      {L"\\\\?\\C:\\scan\\..", L"\\\\?\\C:\\scan", false},
      {L"", L"\\\\?\\C:\\scan", false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(platform::SameFinalPath(c.a, c.b), c.same) << platform::ToUtf8(c.a) << " " << platform::ToUtf8(c.b);
}
