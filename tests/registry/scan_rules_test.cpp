/*
 * Tests the registry scan rules by seeding the fixture's in-memory registry and file system,
 * running one rule through a CRegistryData item, and checking what it reports, what it finds and
 * what Clean then deletes. Scan builds the item, ties it to the shared run and backup, clears the
 * global report list and scans at once, so every test must seed the registry before calling it.
 * Notices and Entries turn the global reports and the item's findings into short strings that each
 * test compares as a whole. The program under C:\Program Files set up in SetUp is the one present
 * program the stale-entry rules must keep.
 */
#include "registry/scan_rules.h"

#include "platform/text.h"
#include "registry/registry_data.h"
#include "support/engine_fixture.h"

using platform::RegistryRoot;

namespace {

constexpr RegistryRoot kUser = RegistryRoot::CurrentUser;
constexpr RegistryRoot kMachine = RegistryRoot::LocalMachine;

// Shared fixture: one existing program file and a ProgramFiles variable, plus helpers that scan
// and render results as comparable strings.
class ScanRulesTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    memory.system.environment = {{L"ProgramFiles", L"C:\\Program Files"}};
    fs.AddFile(L"C:\\Program Files\\App\\uninst.exe");
  }

  // The locations are passed as a pointer and a count into the caller's vector, and the strings
  // they point to belong to the test, so both must be alive for the call.
  std::unique_ptr<CRegistryData> Scan(RegistryRoot root, std::vector<const wchar_t*> locations, RegistryScanFn scan,
                                      RegistryCleanFn clean) {
    CleanerItemDesc desc;
    desc.rootKey = root;
    desc.title = L"注册表项";
    desc.registryScan = scan;
    desc.registryClean = clean;
    auto item = std::make_unique<CRegistryData>(desc, locations.data(), locations.size());
    // Notices checks that every report carries this node, 9.
    item->itemNode = 9;
    item->run = &g_run;
    // The backup is set on the global run each time, so every item scanned here shares the
    // fixture's one backup store.
    g_run.registryBackup = &registryBackup;
    // Clearing here means a test that scans twice sees only the later scan's reports in Notices
    // and ReportedTexts.
    g_reports.clear();
    item->Scan();
    return item;
  }
  // The reports, as "code text" lines.
  std::vector<std::wstring> Notices() {
    std::vector<std::wstring> lines;
    for (const Report& r : g_reports) {
      // Checked per report, so a report sent for another node fails the test rather than being
      // dropped.
      EXPECT_EQ(r.node, 9u);
      // For example code 5 with text "HKEY_CURRENT_USER\\...\\TypedURLs" gives "5
      // HKEY_CURRENT_USER\\...\\TypedURLs".
      lines.push_back(std::to_wstring(r.code) + L" " + r.text);
    }
    return lines;
  }
  // What each finding names, below the item's first location: a value there by its
  // name, a value of a key below it as "subkey:name", a whole key as "subkey\\".
  std::vector<std::wstring> Entries(const CRegistryData& item) {
    std::vector<std::wstring> texts;
    // Only the first location is stripped; a finding under a later location keeps its whole path,
    // as the archiver test's "Software\\WinRAR\\DialogEditHistory\\ArcName:0" shows.
    const std::wstring& location = item.locations.front();
    for (const Finding& finding : item.findings) {
      EXPECT_EQ(finding.root, item.rootKey);
      std::wstring key = finding.path;
      // rfind from position 0 is a starts-with test; the trailing backslash keeps a sibling key
      // whose name merely begins with the location from being cut.
      if (key.rfind(location + L"\\", 0) == 0)
        key.erase(0, location.size() + 1);
      else if (key == location)
        key.clear();
      // A value directly at the location gives its bare name ("url1"), a value of subkey txt gives
      // "txt:0", and a whole subkey Gone gives "Gone\\".
      texts.push_back(finding.IsWholeKey() ? key + L"\\"
                      : key.empty()        ? finding.ValueName()
                                           : key + L":" + finding.ValueName());
    }
    return texts;
  }
  // A "SlowInfoCache" record: the image path at byte 28, in a record of the given size.
  std::vector<uint8_t> SlowInfoCache(const std::wstring& image, size_t recordBytes = 552) {
    // Byte 28 on holds the UTF-16LE path; padding to the larger of 552 and the current size
    // zero-fills the rest, so a path never gets cut and a short one is followed by zeros. A
    // 19-character path such as C:\Gone Dir\app.exe fills bytes 28 to 65 with its characters.
    std::vector<uint8_t> record(28, 0xAB);
    const auto path = platform::ToUtf16Le(image);
    record.insert(record.end(), path.begin(), path.end());
    record.resize(std::max(recordBytes, record.size()), 0);
    return record;
  }

  // A short name for the fixture's in-memory registry that all tests seed and inspect.
  platform::memory::MemoryRegistry& reg = memory.registry;
};

using Lines = std::vector<std::wstring>;

}  // namespace

// Every listed rule is run against a missing key, a key it may not open and an empty location, and
// none may report, count or total anything.
TEST_F(ScanRulesTest, MissingOrForbiddenLocationsContributeNothing) {
  const RegistryScanFn rules[] = {ScanArpCache,    ScanInstallerFolders, ScanUninstallEntries, ScanHelpFiles,
                                  ScanSharedDlls,  ScanMuiCache,         ScanTypedUrls,        ScanRecentDocs,
                                  ScanOpenSaveMru, ScanSearchHistory,    ScanPaintHistory,     ScanArchiverHistory};
  // The denied key holds a value before access is denied, so an empty result there comes from the
  // denial and not from an empty key.
  reg.SetString(kMachine, L"Denied", L"C:\\Gone\\x.dll", L"1");
  reg.DenyAccess(kMachine, L"Denied");
  for (RegistryScanFn rule : rules) {
    for (const wchar_t* location : {L"Software\\Nowhere", L"Denied", L""}) {
      auto item = Scan(kMachine, {location}, rule, nullptr);
      EXPECT_TRUE(g_reports.empty());
      EXPECT_EQ(item->registryCount, 0u);
      item->ReportTotals();
      EXPECT_TRUE(g_reports.empty());  // a registry item with nothing found keeps its bare title
    }
    // Called straight with a null cleaner; the test passes only if this returns without side
    // effects.
    rule(kUser, L"Software", nullptr);  // no cleaner: nothing happens
  }
}

// Reports come as one code 5 report naming the key, then per value a code 5 report with the value
// and a code 2 report adding its data after a backslash.
TEST_F(ScanRulesTest, TypedAddressesAreListedWithTheirAddress) {
  const std::wstring loc = L"Software\\Microsoft\\Internet Explorer\\TypedURLs";
  // 19 characters of prefix plus 300 make 319 characters, 638 bytes, yet the report below carries
  // the whole address.
  const std::wstring longUrl = L"http://example.com/" + std::wstring(300, L'q');  // beyond 260 bytes
  const std::wstring longName(300, L'n');  // beyond the 260-character name buffer
  reg.SetString(kUser, loc, L"url1", L"http://a.example/");
  // The value with an empty name is neither reported nor found, and it is the only value left
  // after Clean.
  reg.SetString(kUser, loc, L"", L"default value is skipped");
  reg.SetString(kUser, loc, longName, L"http://b.example/");  // hides nothing after it
  reg.SetString(kUser, loc, L"url2", longUrl);
  auto item = Scan(kUser, {loc.c_str()}, ScanTypedUrls, DeleteFoundEntries);
  const std::wstring at = L"HKEY_CURRENT_USER\\" + loc;
  EXPECT_EQ(Notices(), (Lines{L"5 " + at, L"5 " + at + L":url1", L"2 " + at + L":url1\\http://a.example/",
                              L"5 " + at + L":" + longName, L"2 " + at + L":" + longName + L"\\http://b.example/",
                              L"5 " + at + L":url2", L"2 " + at + L":url2\\" + longUrl}));
  EXPECT_EQ(Entries(*item), (Lines{L"url1", longName, L"url2"}));
  item->ReportTotals();
  // The totals text joins the item title with the count of findings, here 3.
  EXPECT_EQ(ReportedTexts(NotifyItemText), Lines{L"注册表项(共3条注册表)"});
  item->Clean(nullptr);
  EXPECT_EQ(reg.ValueNames(kUser, loc), Lines{L""});
  EXPECT_EQ(item->cleaned.registry, 3u);
  // url1 is written again after the clean; the count stays 3 below, so the second Clean neither
  // deletes it nor adds to the tally.
  reg.SetString(kUser, loc, L"url1", L"typed again");
  item->Clean(nullptr);  // twice without a scan: nothing is deleted a second time
  EXPECT_EQ(reg.ValueNames(kUser, loc), (Lines{L"", L"url1"}));
  EXPECT_EQ(item->cleaned.registry, 3u);
}

// Order values are kept by exact name: MRUListEx at the key and MRUList in subkey txt survive,
// while lowercase mrulist is listed and deleted like any entry.
TEST_F(ScanRulesTest, RecentDocumentsKeepTheirOrderValues) {
  const std::wstring loc = L"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\RecentDocs";
  for (const wchar_t* name : {L"0", L"1", L"MRUListEx", L"mrulist"})
    reg.SetValue(kUser, loc, name, platform::kRegBinary, {1, 2});
  // A value whose name holds a backslash, named like the order value of a subkey.
  reg.SetValue(kUser, loc, L"txt\\MRUList", platform::kRegBinary, {3});
  // Here, unlike typed addresses, each value's code 2 report comes before its code 5 report, and
  // subkey values follow the key's own values.
  for (const wchar_t* name : {L"0", L"MRUList"}) reg.SetValue(kUser, loc + L"\\txt", name, platform::kRegBinary, {1});
  auto item = Scan(kUser, {loc.c_str()}, ScanRecentDocs, DeleteFoundEntries);
  const std::wstring at = L"HKEY_CURRENT_USER\\" + loc;
  EXPECT_EQ(Notices(),
            (Lines{L"5 " + at, L"2 " + at + L":0", L"5 " + at + L":0", L"2 " + at + L":1", L"5 " + at + L":1",
                   L"2 " + at + L":mrulist", L"5 " + at + L":mrulist", L"2 " + at + L":txt\\MRUList",
                   L"5 " + at + L":txt\\MRUList", L"2 " + at + L"\\txt:0", L"5 " + at + L"\\txt:0"}));
  EXPECT_EQ(Entries(*item), (Lines{L"0", L"1", L"mrulist", L"txt\\MRUList", L"txt:0"}));
  item->Clean(nullptr);
  EXPECT_EQ(reg.ValueNames(kUser, loc), Lines{L"MRUListEx"});
  EXPECT_EQ(reg.ValueNames(kUser, loc + L"\\txt"), Lines{L"MRUList"});  // never listed, never deleted
}

// A name holding a zero cannot be reached by the registry calls, which end a name at
// its first zero: read or deleted by it, another entry would go, perhaps one the user
// kept. Such names are never listed.
TEST_F(ScanRulesTest, NamesHoldingAZeroAreNeverListed) {
  const std::wstring urls = L"Software\\Microsoft\\Internet Explorer\\TypedURLs";
  const std::wstring docs = L"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\RecentDocs";
  // The length argument keeps the embedded zero; built from the bare literal the name would stop
  // at "url1" and equal the real value's name.
  const std::wstring hidden(L"url1\0hidden", 11);
  reg.SetString(kUser, urls, L"url1", L"http://kept.example/");
  reg.SetString(kUser, urls, hidden, L"http://hidden.example/");
  reg.SetValue(kUser, docs + L"\\txt", L"0", platform::kRegBinary, {1});
  // A subkey named txt, a zero and x (5 characters), next to the real subkey txt; only txt:0 may
  // be found.
  reg.SetValue(kUser, docs + L"\\" + std::wstring(L"txt\0x", 5), L"1", platform::kRegBinary, {2});
  auto typed = Scan(kUser, {urls.c_str()}, ScanTypedUrls, DeleteFoundEntries);
  EXPECT_EQ(Entries(*typed), Lines{L"url1"});
  auto recent = Scan(kUser, {docs.c_str()}, ScanRecentDocs, DeleteFoundEntries);
  EXPECT_EQ(Entries(*recent), Lines{L"txt:0"});
  // Only the recent-documents scan is left uncleaned; after the typed-address clean, the value
  // url1 is the one removed and the zero-holding name is the one left.
  typed->Clean(nullptr);
  EXPECT_EQ(reg.ValueNames(kUser, urls), Lines{hidden});
}

// Values directly at the location are ignored; of the subkey's values, the non-ASCII name and the
// empty name are left unlisted and survive Clean.
TEST_F(ScanRulesTest, SearchHistoryListsSubkeyValuesOnly) {
  const std::wstring loc = L"Software\\Microsoft\\Search Assistant\\ACMru";
  reg.SetString(kUser, loc, L"top", L"not examined");
  for (const wchar_t* name : {L"000", L"默认", L"", L"MRUList"}) reg.SetString(kUser, loc + L"\\5603", name, L"q");
  auto item = Scan(kUser, {loc.c_str()}, ScanSearchHistory, DeleteFoundEntries);
  EXPECT_EQ(Entries(*item), (Lines{L"5603:000", L"5603:MRUList"}));
  EXPECT_EQ(ReportedTexts(NotifyEntryFound)[0], L"HKEY_CURRENT_USER\\" + loc + L"\\5603:000");
  item->Clean(nullptr);
  EXPECT_EQ(reg.ValueNames(kUser, loc + L"\\5603"), (Lines{L"默认", L""}));
  EXPECT_EQ(reg.ValueNames(kUser, loc), Lines{L"top"});
}

// Each value counts as two registry entries, so four values give 8, and the shown text carries the
// file path instead of the value name.
TEST_F(ScanRulesTest, PaintEntriesCountTwiceAndShowTheirFile) {
  const std::wstring loc = L"Software\\Microsoft\\Windows\\CurrentVersion\\Applets\\Paint\\Recent File List";
  for (int i = 1; i <= 4; ++i)
    reg.SetString(kUser, loc, L"File" + std::to_wstring(i), L"C:\\pic" + std::to_wstring(i) + L".bmp");
  auto item = Scan(kUser, {loc.c_str()}, ScanPaintHistory, DeleteFoundEntries);
  const std::wstring at = L"HKEY_CURRENT_USER\\" + loc;
  // Notices is rebuilt from g_reports on each call; entry 0 is some other report, so the key's
  // report is at index 1.
  EXPECT_EQ(Notices()[1], L"5 " + at);
  EXPECT_EQ(Notices()[2], L"2 " + at + L":C:\\pic1.bmp");
  EXPECT_EQ(item->registryCount, 8u);
  item->Clean(nullptr);
  EXPECT_TRUE(reg.ValueNames(kUser, loc).empty());
}

// Reports show each value's data rather than its name; the empty value "1" is skipped, and the
// third location does not exist and adds nothing.
TEST_F(ScanRulesTest, ArchiverHistoryShowsDataAndSkipsEmptyValues) {
  const wchar_t* locs[] = {L"Software\\WinRAR\\ArcHistory", L"Software\\WinRAR\\DialogEditHistory\\ArcName",
                           L"Software\\WinRAR\\DialogEditHistory\\ExtrPath"};
  reg.SetString(kUser, locs[0], L"0", L"C:\\down\\a.rar");
  reg.SetString(kUser, locs[0], L"1", L"");
  // This value's name looks like a subkey path but is a single value at the location; it is
  // listed, while the value of the real subkey sub is not.
  reg.SetString(kUser, locs[0], L"sub\\0", L"C:\\down\\b.rar");  // a name holding a backslash
  reg.SetString(kUser, std::wstring(locs[0]) + L"\\sub", L"0", L"not history");
  reg.SetString(kUser, locs[1], L"0", L"x.zip");
  auto item = Scan(kUser, {locs[0], locs[1], locs[2]}, ScanArchiverHistory, DeleteFoundEntries);
  EXPECT_EQ(ReportedTexts(NotifyEntryFound),
            (Lines{L"HKEY_CURRENT_USER\\Software\\WinRAR\\ArcHistory:C:\\down\\a.rar",
                   L"HKEY_CURRENT_USER\\Software\\WinRAR\\ArcHistory:C:\\down\\b.rar",
                   L"HKEY_CURRENT_USER\\Software\\WinRAR\\DialogEditHistory\\ArcName:x.zip"}));
  // The third entry keeps its whole path because Entries strips only the first location.
  EXPECT_EQ(Entries(*item), (Lines{L"0", L"sub\\0", L"Software\\WinRAR\\DialogEditHistory\\ArcName:0"}));
  item->Clean(nullptr);
  EXPECT_EQ(reg.ValueNames(kUser, locs[0]), Lines{L"1"});
  EXPECT_EQ(reg.ValueNames(kUser, std::wstring(locs[0]) + L"\\sub"), Lines{L"0"});  // never listed
  EXPECT_TRUE(reg.ValueNames(kUser, locs[1]).empty());
}

TEST_F(ScanRulesTest, UninstallEntriesAreStaleOnlyWhenTheirProgramIsGone) {
  const std::wstring loc = L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall";
  // One uninstall subkey per case: the UninstallString to store, if any, its value type, and
  // whether the rule should find the subkey stale.
  struct Entry {
    const wchar_t* subkey;
    std::optional<std::wstring> command;
    uint32_t type;
    bool stale;
  } entries[] = {
      {L"Installed", L"\"C:\\Program Files\\App\\uninst.exe\" /S", platform::kRegSz, false},
      {L"FileGoneFolderKept", L"C:\\Program Files\\App\\gone.exe", platform::kRegSz, false},
      {L"Gone", L"C:\\Gone Dir\\u.exe", platform::kRegSz, true},
      {L"Msi", L"MsiExec.exe /X{0000}", platform::kRegSz, false},
      {L"NoString", std::nullopt, 0, false},
      {L"OnD", L"D:\\Tools\\u.exe", platform::kRegSz, true},
      {L"Expanded", L"%ProgramFiles%\\App\\uninst.exe", platform::kRegExpandSz, false},
      {L"TooLong", L"D:\\" + std::wstring(200, L'x'), platform::kRegSz, false},  // unread: counts as present
  };
  // Only whole subkeys Gone and OnD are stale: a command whose folder still exists, a non-path
  // command, a missing string, an expanded %ProgramFiles% path and an unread overlong path all
  // keep their entry.
  Lines expected;
  for (const Entry& e : entries) {
    // Every subkey gets a DisplayName, so a subkey is never empty; only cases with a command get
    // an UninstallString, of the given type.
    reg.SetString(kMachine, loc + L"\\" + e.subkey, L"DisplayName", e.subkey);
    if (e.command) reg.SetString(kMachine, loc + L"\\" + e.subkey, L"UninstallString", *e.command, e.type);
  }
  auto item = Scan(kMachine, {loc.c_str()}, ScanUninstallEntries, DeleteFoundEntries);
  EXPECT_EQ(Entries(*item), (Lines{L"Gone\\", L"OnD\\"}));  // subkeys enumerate in name order
  EXPECT_EQ(ReportedTexts(NotifyEntryFound), (Lines{loc + L"\\Gone", loc + L"\\OnD"}));  // no root name
  item->Clean(nullptr);
  // Clean deletes the two stale subkeys whole; the six others remain.
  EXPECT_EQ(reg.SubkeyNames(kMachine, loc),
            (Lines{L"Expanded", L"FileGoneFolderKept", L"Installed", L"Msi", L"NoString", L"TooLong"}));
}

// Only records whose path is gone make their subkey stale; a network path, a record too short to
// reach byte 28 and a subkey with no record are kept.
TEST_F(ScanRulesTest, ArpCacheRecordsNameTheirProgramAtByte28) {
  const std::wstring loc = L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\App Management\\ARPCache";
  reg.SetValue(kMachine, loc + L"\\Gone", L"SlowInfoCache", platform::kRegBinary,
               SlowInfoCache(L"C:\\Gone Dir\\app.exe"));
  reg.SetValue(kMachine, loc + L"\\Here", L"SlowInfoCache", platform::kRegBinary,
               SlowInfoCache(L"C:\\Program Files\\App\\uninst.exe"));
  reg.SetValue(kMachine, loc + L"\\Unc", L"SlowInfoCache", platform::kRegBinary, SlowInfoCache(L"\\\\server\\x.exe"));
  reg.SetValue(kMachine, loc + L"\\Short", L"SlowInfoCache", platform::kRegBinary, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10});
  // 28 zero bytes, then the four characters Z:\q as UTF-16LE (low byte, then zero), 36 bytes in
  // all with no closing zero; it is still read as a path and found stale.
  std::vector<uint8_t> unended(28, 0);  // a path running to the record's end, with no zero after it
  for (char16_t c : std::u16string(u"Z:\\q")) unended.push_back(uint8_t(c)), unended.push_back(0);
  reg.SetValue(kMachine, loc + L"\\Unended", L"SlowInfoCache", platform::kRegBinary, unended);
  reg.CreateKey(kMachine, loc + L"\\NoRecord");
  auto item = Scan(kMachine, {loc.c_str()}, ScanArpCache, DeleteFoundEntries);
  EXPECT_EQ(Entries(*item), (Lines{L"Gone\\", L"Unended\\"}));
  EXPECT_EQ(ReportedTexts(NotifyEntryFound)[0], L"HKEY_LOCAL_MACHINE\\" + loc + L"\\Gone");
  item->Clean(nullptr);
  EXPECT_EQ(reg.SubkeyNames(kMachine, loc), (Lines{L"Here", L"NoRecord", L"Short", L"Unc"}));
}

// Each case stores values at its location (name, data) and expects exactly one stale value, found
// under its name and removed by Clean.
TEST_F(ScanRulesTest, ValueNamedRecordsAreStaleWhenTheirPathIsGone) {
  struct Case {
    const char* rule;
    RegistryScanFn scan;
    RegistryRoot root;
    std::wstring location;
    std::vector<std::pair<std::wstring, std::wstring>> values;  // name, data
    Lines entries;
    std::wstring rootName;
  } cases[] = {
      {"installer folders",
       ScanInstallerFolders,
       kMachine,
       L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Installer\\Folders",
       {{L"C:\\Program Files\\App\\", L""}, {L"C:\\Gone Dir\\", L""}},
       {L"C:\\Gone Dir\\"},
       L"HKEY_LOCAL_MACHINE"},
      {"shared DLLs",
       ScanSharedDlls,
       kMachine,
       L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\SharedDlls",
       {{L"C:\\Program Files\\App\\missing.dll", L""}, {L"C:\\Gone Dir\\x.dll", L""}},
       {L"C:\\Gone Dir\\x.dll"},
       L"HKEY_LOCAL_MACHINE"},
      {"MUI cache",
       ScanMuiCache,
       kUser,
       L"Software\\Microsoft\\Windows\\ShellNoRoam\\MUICache",
       {{L"@shell32.dll,-8964", L"x"}, {L"LangID", L""}, {L"C:\\Gone Dir\\a.exe", L"A"}},
       {L"C:\\Gone Dir\\a.exe"},
       L"HKEY_CURRENT_USER"},
      {"MUI cache of Windows 7 and later",
       ScanMuiCache,
       kUser,
       L"Software\\Classes\\Local Settings\\Software\\Microsoft\\Windows\\Shell\\MuiCache",
       {{L"C:\\Program Files\\App\\uninst.exe.FriendlyAppName", L"App"},
        {L"C:\\Program Files\\App\\uninst.exe.ApplicationCompany", L"Maker"},
        {L"C:\\Gone Dir\\a.exe.FriendlyAppName", L"A"}},
       {L"C:\\Gone Dir\\a.exe.FriendlyAppName"},
       L"HKEY_CURRENT_USER"},
      {"help files",
       ScanHelpFiles,
       kMachine,
       L"SOFTWARE\\Microsoft\\Windows\\Help",
       {{L"x.hlp", L"C:\\Gone Dir"}, {L"y.hlp", L""}, {L"z.hlp", L"C:\\Program Files\\App"}},
       {L"x.hlp"},
       L"HKEY_LOCAL_MACHINE"},
  };
  // The cases use distinct locations in the one registry, so values seeded for an earlier case
  // never show up in a later one.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rule);
    for (const auto& [name, data] : c.values) reg.SetString(c.root, c.location, name, data);
    auto item = Scan(c.root, {c.location.c_str()}, c.scan, DeleteFoundEntries);
    EXPECT_EQ(Entries(*item), c.entries);
    // One found report per case, its text being root, location and value name joined as
    // "root\\location:name".
    EXPECT_EQ(ReportedTexts(NotifyEntryFound), Lines{c.rootName + L"\\" + c.location + L":" + c.entries[0]});
    item->Clean(nullptr);
    // Exactly one value is deleted per case; all the others, including non-path names such as
    // LangID, stay.
    EXPECT_EQ(reg.ValueNames(c.root, c.location).size(), c.values.size() - 1);
  }
}

// Each rule's finding is rendered with Shown as "location:name" followed by what the entry
// records, if the rule can read it.
TEST_F(ScanRulesTest, ExplorerHistoriesShowWhatEachEntryRecords) {
  const std::wstring explorer = L"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer";
  auto binary = [](std::wstring_view text) { return platform::ToUtf16Le(text); };  // with its closing zero
  // An item ID list the shell names, one it does not (malformed), and a program with the
  // folder it last used.
  const std::vector<uint8_t> pidl = {4, 0, 0x1F, 0x50, 0, 0};
  const std::vector<uint8_t> broken = {40, 0, 1, 2};
  // The fake shell gives this item ID list a display path; the broken list has no name, so its
  // entry is shown with nothing after the name.
  memory.system.shellNames[pidl] = L"C:\\Users\\user\\Documents\\报告.docx";
  // A last-visited record is the program name with its closing zero, followed by an item ID list.
  std::vector<uint8_t> lastVisited = binary(L"notepad.exe");
  lastVisited.insert(lastVisited.end(), pidl.begin(), pidl.end());

  reg.SetString(kUser, explorer + L"\\RunMRU", L"a", L"cmd\\1");
  reg.SetString(kUser, explorer + L"\\RunMRU", L"MRUList", L"a");
  reg.SetString(kUser, explorer + L"\\TypedPaths", L"url1", L"C:\\Projects");
  reg.SetValue(kUser, explorer + L"\\WordWheelQuery", L"0", platform::kRegBinary, binary(L"年度报告"));
  reg.SetValue(kUser, explorer + L"\\WordWheelQuery", L"MRUListEx", platform::kRegBinary, {0, 0, 0, 0});
  reg.SetValue(kUser, explorer + L"\\ComDlg32\\OpenSavePidlMRU\\docx", L"0", platform::kRegBinary, pidl);
  reg.SetValue(kUser, explorer + L"\\ComDlg32\\OpenSavePidlMRU\\docx", L"1", platform::kRegBinary, broken);
  reg.SetValue(kUser, explorer + L"\\ComDlg32\\LastVisitedPidlMRU", L"0", platform::kRegBinary, lastVisited);
  // On Windows wchar_t is 16 bits, so this one character is a surrogate pair; the shown text must
  // keep both units and still stop at the name's zero.
  std::vector<uint8_t> beyondBmp = binary(L"\U0001F600.exe");  // two UTF-16 units for one character
  beyondBmp.insert(beyondBmp.end(), pidl.begin(), pidl.end());
  reg.SetValue(kUser, explorer + L"\\ComDlg32\\LastVisitedPidlMRU", L"1", platform::kRegBinary, beyondBmp);

  const std::wstring root = L"HKEY_CURRENT_USER\\" + explorer;
  struct Case {
    RegistryScanFn scan;
    std::wstring location;
    Lines shown;
  } cases[] = {
      {ScanRunHistory, explorer + L"\\RunMRU", {root + L"\\RunMRU:a cmd"}},
      {ScanTypedPaths, explorer + L"\\TypedPaths", {root + L"\\TypedPaths:url1 C:\\Projects"}},
      {ScanExplorerSearches, explorer + L"\\WordWheelQuery", {root + L"\\WordWheelQuery:0 年度报告"}},
      {ScanOpenSavePlaces,
       explorer + L"\\ComDlg32\\OpenSavePidlMRU",
       {root + L"\\ComDlg32\\OpenSavePidlMRU\\docx:0 C:\\Users\\user\\Documents\\报告.docx",
        root + L"\\ComDlg32\\OpenSavePidlMRU\\docx:1"}},
      {ScanLastVisitedPlaces,
       explorer + L"\\ComDlg32\\LastVisitedPidlMRU",
       {root + L"\\ComDlg32\\LastVisitedPidlMRU:0 notepad.exe: C:\\Users\\user\\Documents\\报告.docx",
        root + L"\\ComDlg32\\LastVisitedPidlMRU:1 \U0001F600.exe: C:\\Users\\user\\Documents\\报告.docx"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(platform::ToUtf8(c.location));
    auto item = Scan(kUser, {c.location.c_str()}, c.scan, DeleteFoundEntries);
    Lines shown;
    // The text comes from each finding's Shown, not from the reports sent during the scan.
    for (const Finding& finding : item->findings) shown.push_back(finding.Shown());
    EXPECT_EQ(shown, c.shown);
  }
}
