/*
 * Checks three helpers for paths the results show. The first picks the folder to open for a file
 * or folder. The second quotes one command-line argument so it reads back as the same text. The
 * third tells registry locations from file paths and cuts a value's part off a location.
 */
#include "app/node_paths.h"

#include <gtest/gtest.h>

TEST(NodePaths, FolderToOpenIsTheFolderOrTheFileParent) {
  struct Case {
    const wchar_t* path;
    bool isFolder;
    const wchar_t* folder;
  } cases[] = {
      {L"C:\\Temp\\sub", true, L"C:\\Temp\\sub"},
      {L"C:\\Temp\\sub\\a.tmp", false, L"C:\\Temp\\sub"},
      {L"C:\\a.tmp", false, L"C:\\"},  // the root, not the drive's current folder
      {L"a.tmp", false, L""},
  };
  // A bare file name with no folder gives an empty folder.
  for (const Case& c : cases) EXPECT_EQ(FolderToOpen(c.path, c.isFolder), c.folder) << c.path;
}

TEST(NodePaths, QuotedArgumentReadsBackAsTheText) {
  struct Case {
    const wchar_t* text;
    const wchar_t* quoted;
  } cases[] = {
      {L"C:\\odd name, x", L"\"C:\\odd name, x\""},
      {L"C:\\", L"\"C:\\\\\""},  // a closing backslash would otherwise escape the quote
      {L"C:\\a\\\\b", L"\"C:\\a\\\\b\""},
      {L"say \"hi\"", L"\"say \\\"hi\\\"\""},
      {L"C:\\x /select,C:\\y", L"\"C:\\x /select,C:\\y\""},
  };
  // Backslashes are doubled only before a quote or the closing quote, inner quotes are escaped,
  // and spaces and commas stay inside one argument.
  for (const Case& c : cases) EXPECT_EQ(QuoteArgument(c.text), c.quoted) << c.text;
}

TEST(NodePaths, RegistryLocationsAndTheirKeys) {
  EXPECT_TRUE(IsRegistryLocation(L"HKEY_CURRENT_USER\\Software"));
  // The hive prefix is matched with its letter case.
  EXPECT_FALSE(IsRegistryLocation(L"hkey_current_user\\Software"));
  EXPECT_FALSE(IsRegistryLocation(L"C:\\HKEY_"));
  // Everything from the colon on, which is the value name and its data, is cut, leaving the key's
  // location.
  EXPECT_EQ(RegistryKeyOfLocation(L"HKEY_CURRENT_USER\\Software\\TypedURLs:url1\\http://a/"),
            L"HKEY_CURRENT_USER\\Software\\TypedURLs");
  EXPECT_EQ(RegistryKeyOfLocation(L"HKEY_LOCAL_MACHINE\\Software\\X"), L"HKEY_LOCAL_MACHINE\\Software\\X");
}
