// The keep-list: what it covers, and its file read and written.
#include "app/keep_list_file.h"

#include <gtest/gtest.h>

#include "platform/text.h"
#include "support/engine_fixture.h"

namespace {

using platform::RegistryRoot;

// Parses one keep-list line and reports a failed parse along with the line's text. Returning a
// default KeptEntry instead of calling value() lets the test go on and report the remaining
// mismatches rather than throw.
KeptEntry Entry(const wchar_t* line) {
  const std::optional<KeptEntry> entry = ParseKeptEntry(line);
  EXPECT_TRUE(entry) << platform::ToUtf8(line);
  return entry.value_or(KeptEntry());
}

// Builds the bytes of a UTF-16LE keep-list file: the FF FE byte order mark, then the text's bytes
// from ToUtf16Le with the final two bytes left off.
std::string Utf16File(const std::wstring& text) {
  const std::vector<uint8_t> units = platform::ToUtf16Le(text);
  return "\xFF\xFE" + std::string(units.begin(), units.end() - 2);
}

}  // namespace

// The list holds a folder, a file, a whole registry key and one value of another key. Cases are
// matched without regard to letter case. A kept folder or key covers everything below it. A folder
// or key that holds a kept entry is covered as well, because removing it would remove that entry.
TEST(KeepList, CoversWhatIsKeptWhatLiesBelowAndWhatHoldsIt) {
  KeepList list;
  list.Add(Entry(L"C:\\Temp\\project"));
  list.Add(Entry(L"C:\\Temp\\notes.txt"));
  list.Add(Entry(L"HKEY_CURRENT_USER\\Software\\Kept"));
  // The tab ends the key path and starts a value name, so only that value of Software\Mixed is
  // kept: not its other values, not a value of the same name in a subkey, and the key itself only
  // because it holds the kept value.
  list.Add(Entry(L"HKEY_CURRENT_USER\\Software\\Mixed\tKeptValue"));
  using R = RegistryRoot;
  struct Case {
    Finding finding;
    bool covered;
  } cases[] = {
      {Finding::File(L"C:\\Temp\\project", 1), true},
      {Finding::File(L"c:\\temp\\PROJECT\\a\\b.obj", 1), true},  // case-blind, all below
      {Finding::Folder(L"C:\\Temp\\project\\a"), true},
      {Finding::File(L"C:\\Temp\\project2\\b.obj", 1), false},  // a name that only starts alike
      {Finding::File(L"C:\\Temp\\\\project\\b.obj", 1), true},  // a doubled backslash reads as one
      {Finding::File(L"C:\\Temp\\notes.txt.bak", 1), false},
      {Finding::Folder(L"C:\\Temp"), true},  // it holds kept entries: removing it would take them
      {Finding::File(L"C:\\Temp\\other.tmp", 1), false},
      {Finding::Registry(FindingKind::RegistryValue, R::CurrentUser, L"Software\\Kept\\Sub", L"v"), true},
      {Finding::Registry(FindingKind::RegistryKey, R::CurrentUser, L"Software\\Kept"), true},
      {Finding::Registry(FindingKind::RegistryKey, R::CurrentUser, L"Software"), true},  // holds kept keys
      {Finding::Registry(FindingKind::RegistryValue, R::LocalMachine, L"Software\\Kept", L"v"), false},
      {Finding::Registry(FindingKind::RegistryValue, R::CurrentUser, L"Software\\Mixed", L"keptvalue"), true},
      {Finding::Registry(FindingKind::RegistryValue, R::CurrentUser, L"Software\\Mixed", L"Other"), false},
      {Finding::Registry(FindingKind::RegistryValue, R::CurrentUser, L"Software\\Mixed\\Sub", L"KeptValue"), false},
      {Finding::Registry(FindingKind::RegistryKey, R::CurrentUser, L"Software\\Mixed"), true},
      {Finding::Registry(FindingKind::RegistryKey, R::CurrentUser, L"Software\\KeptNot"), false},
  };
  // The failure message prints the path and the value name, so a failing row names itself.
  for (const Case& c : cases)
    EXPECT_EQ(list.Covers(c.finding), c.covered)
        << platform::ToUtf8(c.finding.path) << " " << platform::ToUtf8(c.finding.ValueName());
  // CoversPath is the question a folder walk asks: a path below a kept folder is skipped outright.
  EXPECT_TRUE(list.CoversPath(L"C:\\Temp\\project\\x"));
  EXPECT_FALSE(list.CoversPath(L"C:\\Temp")) << "a walk enters the folder; only its kept entries are passed over";

  // Entries are one each, whatever the letter case; a drive's root keeps the whole drive.
  EXPECT_FALSE(list.Add(Entry(L"c:\\temp\\Project\\")));
  // Remove matches as Add does, ignoring case and a closing backslash. After it, files below the
  // folder are no longer covered.
  EXPECT_TRUE(list.Remove(Entry(L"C:\\TEMP\\PROJECT")));
  EXPECT_FALSE(list.Covers(Finding::File(L"C:\\Temp\\project\\a", 1)));
  // A drive root entry covers every path on that drive.
  list.Add(Entry(L"D:\\"));
  EXPECT_TRUE(list.CoversPath(L"D:\\anything\\at\\all"));
}

// A site entry keeps cookies whose host is the site itself or ends in a dot followed by the site.
// The name is matched label by label, so a host that merely ends in the same letters does not
// match. Case is ignored, and international names are compared in the xn-- form the cookie store
// holds.
TEST(KeepList, AKeptSiteKeepsItsOwnAndItsSubdomainsCookiesAndNothingElse) {
  KeepList list;
  list.Add(Entry(L"example.com"));
  // The leading dot is accepted as cookie domains write it. The entry still matches subdomains
  // such as mail.bank.com.cn but not its parent com.cn.
  list.Add(Entry(L".Bank.COM.cn"));  // as a cookie's domain, any letter case
  list.Add(Entry(L"例子.中国"));
  const struct {
    const char* host;  // as a cookie store keeps it
    bool kept;
  } cases[] = {
      {"example.com", true},
      {".example.com", true},
      {"www.example.com", true},
      {"notexample.com", false},  // the look-alike
      {"example.com.evil.org", false},
      {"mail.bank.com.cn", true},
      {"com.cn", false},
      {".xn--fsqu00a.xn--fiqs8s", true},  // the international name, in the store's form
      {"xn--fsqu00a.xn--55qx5d.cn", false},
  };
  // The host is passed as narrow text, as the cookie store keeps it.
  for (const auto& c : cases) EXPECT_EQ(list.KeepsCookiesOf(c.host), c.kept) << c.host;
  // A site keeps cookies only: no file or key of the same name.
  EXPECT_FALSE(list.Covers(Finding::File(L"C:\\example.com", 1)));
  EXPECT_FALSE(list.CoversPath(L"C:\\anything"));
  // A site differing only in letter case is a duplicate, so Add returns false.
  EXPECT_FALSE(list.Add(Entry(L"EXAMPLE.com"))) << "one entry per site";
  EXPECT_FALSE(list.Add(Entry(L"xn--fsqu00a.xn--fiqs8s"))) << "the same site in its ASCII form";
  EXPECT_EQ(FormatKeptEntry(Entry(L".example.com")), L"example.com");
  EXPECT_EQ(FormatKeptEntry(Entry(L"例子.中国")), L"例子.中国") << "written as the user wrote it";
  // Removing a subdomain that was never itself an entry returns false and leaves the parent site
  // kept.
  EXPECT_TRUE(list.Remove(Entry(L"www.example.com")) == false);
  EXPECT_TRUE(list.Remove(Entry(L"example.com")));
  EXPECT_FALSE(list.KeepsCookiesOf("www.example.com"));
  // Rejected as sites: a single label, an empty label, a space, and anything carrying a path.
  for (const wchar_t* bad : {L"localhost", L"example..com", L"exa mple.com", L"example.com/login"})
    EXPECT_FALSE(ParseKeptEntry(bad)) << platform::ToUtf8(bad);
}

// Once any site is kept, every file that holds cookies of many sites is covered. Otherwise
// cleaning that file would also take the kept site's cookies. Names that only start with
// "Cookies", and cache files, stay ordinary findings.
TEST(KeepList, AKeptSiteKeepsEveryFileThatHoldsCookiesOfManySites) {
  const std::wstring profile = L"C:\\Users\\me\\AppData\\Local\\Google\\Chrome\\User Data\\Default";
  const struct {
    std::wstring path;
    bool holdsCookies;
  } files[] = {
      {profile + L"\\Network\\Cookies", true},
      {profile + L"\\Network\\Cookies-journal", true},
      {profile + L"\\Cookies", true},
      {L"C:\\Users\\me\\AppData\\Roaming\\Mozilla\\Firefox\\Profiles\\x.default\\cookies.sqlite", true},
      {L"C:\\Users\\me\\Cookies\\me@example[1].txt", true},  // a folder of per-site cookie files
      {L"C:\\Users\\me\\AppData\\Roaming\\opera\\opera\\cookies4.dat", true},
      {profile + L"\\Cache\\data_0", false},
      {profile + L"\\CookiesBackup.txt", false},
  };
  KeepList list;
  // With no site kept, none of these files is covered.
  for (const auto& file : files) EXPECT_FALSE(list.Covers(Finding::File(file.path, 1))) << "no site kept";
  list.Add(Entry(L"example.com"));
  for (const auto& file : files) {
    EXPECT_EQ(list.Covers(Finding::File(file.path, 1)), file.holdsCookies) << platform::ToUtf8(file.path);
    EXPECT_EQ(list.CoversPath(file.path), file.holdsCookies) << "the walk passes over it too";
  }
}

TEST(KeepList, EntriesAreFullPathsOrRegistryKeysAndRoundTripThroughTheirLine) {
  // Rejected: a relative path, a bare drive or drive-relative path, a UNC prefix alone, an unknown
  // hive, a hive with no key, wildcards, and a tab in a file path, since the tab only separates a
  // registry value name.
  for (const wchar_t* bad : {L"relative\\path", L"C:", L"C:relative", L"\\\\", L"HKEY_NOWHERE\\x",
                             L"HKEY_CURRENT_USER\\", L"C:\\a\\*.tmp", L"C:\\a\tname"})
    EXPECT_FALSE(ParseKeptEntry(bad)) << platform::ToUtf8(bad);
  // The backslash just before the tab is a closing separator dropped from the key path.
  // Backslashes after the tab belong to the value name.
  const KeptEntry value = Entry(L"HKEY_LOCAL_MACHINE\\Software\\X\\\tName with\\backslash");
  EXPECT_EQ(value.root, RegistryRoot::LocalMachine);
  EXPECT_EQ(value.path, L"Software\\X");
  EXPECT_TRUE(value.isValue);
  EXPECT_EQ(value.valueName, L"Name with\\backslash");
  // FormatKeptEntry gives the file line, with a tab and no closing backslash, which parses back to
  // the same entry. KeptEntryText gives the display form with a colon, which is not the file form.
  EXPECT_EQ(FormatKeptEntry(value), L"HKEY_LOCAL_MACHINE\\Software\\X\tName with\\backslash");
  EXPECT_EQ(KeptEntryText(value), L"HKEY_LOCAL_MACHINE\\Software\\X:Name with\\backslash");
  // A closing backslash is trimmed, while the double backslash of a UNC path is kept.
  EXPECT_EQ(Entry(L"\\\\server\\share\\folder\\").path, L"\\\\server\\share\\folder");
  // A doubled backslash inside the path is collapsed and the closing one is trimmed, giving
  // C:\Temp\x.
  EXPECT_EQ(Entry(L"C:\\Temp\\\\x\\").path, L"C:\\Temp\\x");
  // KeptFolderOf takes the finding's containing folder, normalised the same way as a parsed entry.
  EXPECT_EQ(KeptFolderOf(Finding::File(L"C:\\Temp\\\\x\\y.tmp", 1)).path, L"C:\\Temp\\x");
  EXPECT_TRUE(CanKeep(value));
  KeptEntry broken = value;
  broken.valueName = L"two\nlines";
  EXPECT_FALSE(CanKeep(broken)) << "a line break cannot be written on one line";
  // A registry value with an empty name can still be kept.
  EXPECT_TRUE(
      CanKeep(KeptEntryOf(Finding::Registry(FindingKind::RegistryValue, RegistryRoot::CurrentUser, L"K", L""))));
}

TEST(KeepList, TheFileIsUnicodeTextAndAnythingElseIsUnreadableNeverEmpty) {
  KeepList list;
  list.Add(Entry(L"C:\\Users\\用户\\😀 photos"));
  list.Add(Entry(L"HKEY_CURRENT_USER\\Software\\X\tv"));
  // KeepListBytes writes UTF-16LE text opening with its byte order mark, as checked next.
  const std::string bytes = KeepListBytes(list);
  EXPECT_EQ(bytes.substr(0, 2), "\xFF\xFE");
  KeepListRead read = ParseKeepList(bytes);
  ASSERT_EQ(read.error, L"");
  ASSERT_EQ(read.list.Entries().size(), 2u);
  EXPECT_EQ(read.list.Entries()[0].path, L"C:\\Users\\用户\\😀 photos");
  // Names compares the read entry with the one written, root, path and value name alike.
  EXPECT_TRUE(read.list.Entries()[1].Names(list.Entries()[1]));

  // Saved by hand in Notepad as UTF-8, with or without its mark, with comments and blank lines.
  read = ParseKeepList("\xEF\xBB\xBF; mine\r\n\r\nC:\\Data\\\xE7\x94\xA8\r\n  \n");
  // The UTF-8 mark is skipped, and the line starting with ';' is ignored along with blank and
  // whitespace-only lines, leaving one entry whose last three bytes decode to the character
  // checked below.
  ASSERT_EQ(read.error, L"");
  ASSERT_EQ(read.list.Entries().size(), 1u);
  EXPECT_EQ(read.list.Entries()[0].path, L"C:\\Data\\用");

  // An error either names the first bad line, counted from 1, or says the bytes are not text at
  // all.
  struct Case {
    std::string bytes;
    const wchar_t* error;
  } unreadable[] = {
      {"C:\\ok\r\nnot a path\r\n", L"第 2 行不是文件、文件夹、注册表路径或网站"},
      {"C:\\Data\\\xE7\x94\r\n", L"不是 UTF-16 或 UTF-8 文本"},                     // a cut UTF-8 sequence
      {Utf16File(L"C:\\a") + "x", L"不是 UTF-16 或 UTF-8 文本"},                    // an odd byte count
      {Utf16File(std::wstring(L"C:\\a\0C:\\b", 9)), L"不是 UTF-16 或 UTF-8 文本"},  // a zero unit
  };
  for (const Case& c : unreadable) {
    read = ParseKeepList(c.bytes);
    EXPECT_EQ(read.error, c.error);
    // On any error the list comes back empty, so callers must check error and not take the empty
    // list as a list that keeps nothing.
    EXPECT_TRUE(read.list.Empty());
  }
}

// EngineTest supplies the in-memory file system fs these tests read and write.
class KeepListFileTest : public EngineTest {};

// ChangeKeepList reads the list, applies the callback and writes the result to a ".new" draft that
// is then moved over the list.
TEST_F(KeepListFileTest, ChangesAreWrittenWholeAndAnUnreadableFileIsNeverReplaced) {
  const std::wstring path = L"C:\\QuibSafe\\KeepList.txt";
  fs.AddFolder(L"C:\\QuibSafe");
  // A missing file is no error: it reads as an empty list.
  EXPECT_EQ(ReadKeepList(path).error, L"") << "a missing list keeps nothing";
  EXPECT_EQ(ChangeKeepList(path, [](KeepList& list) { return list.Add(*ParseKeptEntry(L"C:\\a")); }), L"");
  EXPECT_EQ(ChangeKeepList(path, [](KeepList& list) { return list.Add(*ParseKeptEntry(L"C:\\b")); }), L"");
  KeepListRead read = ReadKeepList(path);
  ASSERT_EQ(read.list.Entries().size(), 2u);
  EXPECT_FALSE(fs.PathExists(path + L".new")) << "the draft is moved over the list";

  // With an unreadable line in the file, the change fails with that line's error before anything
  // is written.
  fs.SetFileBytes(path, "C:\\a\r\n???\r\n");
  EXPECT_EQ(ChangeKeepList(path, [](KeepList& list) { return list.Add(*ParseKeptEntry(L"C:\\c")); }),
            L"第 2 行不是文件、文件夹、注册表路径或网站");
  EXPECT_EQ(fs.FileBytes(path), "C:\\a\r\n???\r\n") << "what the user wrote stays for them to mend";
  fs.Remove(path);
  fs.AddFolder(path);
  // A folder standing at the list's path is reported as an error rather than read as an empty
  // list.
  EXPECT_EQ(ReadKeepList(path).error, L"这是一个文件夹");
}
