/*
 * Tests the catalogue's browser and application items against an in-memory sample machine: the
 * patterns each item builds, when it counts as present, when a running process makes it skip, and
 * what a full scan with deletion removes or keeps. Each test starts from EngineTest with the
 * sample profile loaded. Items are built through Make, which keeps them alive in made_, and
 * scanned through Found, which returns only that scan's findings. Tests change registry values,
 * files or running processes, then call Make again, so each new item is built from the changed
 * state.
 */
#include <cstdio>
#include <set>

#include "catalogue/memory_tree.h"
#include "catalogue/scan_catalogue.h"
#include "support/catalogue_items.h"
#include "support/engine_fixture.h"
#include "support/sample_profile.h"
#include "targets/chromium_browsers.h"
#include "targets/program_folders.h"

using platform::RegistryRoot;

namespace {

using Paths = std::vector<std::wstring>;

// Paths as Windows compares them: the catalogue's patterns spell some folders in another case.
std::wstring Folded(std::wstring path) {
  // Both the reported paths and the sample list go through this fold before they are compared, so
  // a pattern that spells a folder in another case still counts as listing the sample file.
  for (wchar_t& c : path) c = platform::FoldCase(c);
  return path;
}
// Expected patterns are written out from these two roots, so they must match the sample profile's
// folder exactly.
const std::wstring kProfile = kSampleProfileFolder;
const std::wstring kLocal = kProfile + L"\\AppData\\Local";

class BrowserAndAppTest : public EngineTest {
 protected:
  // Each test gets the sample machine afresh on the fixture's in-memory platform, so a test may
  // remove or add files and registry values without affecting the others.
  void SetUp() override {
    EngineTest::SetUp();
    LoadSampleProfile(memory);
  }
  // The catalogue's file item of that title, titled "项目"; the test keeps it.
  CFileCleaner& Make(const std::wstring& title) {
    // The fixed title makes every totals text start the same way, as in the expected texts
    // "项目(...)" that the tests compare against.
    CleanerItemDesc desc;
    desc.title = L"项目";
    // The vector owns the item; the reference returned below stays valid when the vector grows,
    // because only the unique_ptr moves, not the item it owns.
    made_.push_back(MakeCatalogueFileItem(title, desc));
    return *made_.back();
  }
  // Holds every item a test has made until the test ends, so references handed out by Make never
  // dangle.
  std::vector<std::unique_ptr<CFileCleaner>> made_;
  template <typename Cleaner>
  Paths Found(Cleaner& cleaner) {
    // The reports are global and shared by every item, so they are cleared here; otherwise one
    // scan's findings would mix with an earlier one's.
    g_reports.clear();
    // The scan reads the run state through this pointer, so tests steer it by setting
    // g_run.runningProcesses before calling Found.
    cleaner.run = &g_run;
    cleaner.Scan();
    return ReportedTexts(NotifyEntryFound);
  }
};

}  // namespace

// The whole sample machine: every item, its presence, label and findings.
TEST_F(BrowserAndAppTest, SampleProfileGivesTheExpectedFindings) {
  EXPECT_EQ(TargetItemsListing(), ExpectedTargetItemsListing());
}

TEST_F(BrowserAndAppTest, PatternListsKeepTheirOrder) {
  // The fixed patterns first, then every Chromium profile's files (Chrome's three
  // profiles, Edge's two, one each of the six other browsers), each profile's in one order.
  CFileCleaner& forms = Make(L"保存的网页表单和密码");
  // Eight fixed patterns, then nine files for each of the 3 + 2 + 6 = 11 Chromium profiles: 8 + 99
  // = 107 patterns.
  ASSERT_EQ(forms.paths.size(), 8u + 11 * 9);
  EXPECT_EQ(forms.paths[0], L"C:\\Program Files\\TheWorld\\Data\\user.dat");
  EXPECT_EQ(forms.paths[1], kLocal + L"\\Mozilla\\Firefox\\Profiles\\k3xq9z2m.default\\*.sqlite");
  // Index 8 is the first file of the first Chromium profile. Index 16 = 8 + 8 is that profile's
  // ninth and last file. Index 52 = 8 + 4 × 9 + 8 is the last file of the fifth profile.
  EXPECT_EQ(forms.paths[8], kLocal + L"\\Google\\Chrome\\User Data\\Default\\Web Data");
  EXPECT_EQ(forms.paths[16], kLocal + L"\\Google\\Chrome\\User Data\\Default\\History");
  EXPECT_EQ(forms.paths[52], kLocal + L"\\Microsoft\\Edge\\User Data\\Profile 1\\History");
  EXPECT_EQ(forms.paths.back(), kProfile + L"\\AppData\\Roaming\\Opera Software\\Opera Stable\\History");
  CFileCleaner& cookies = Make(L"清理网页Cookie");
  // The older "Application Data" spelling of the profile path is kept as written; Folded is what
  // lets such spellings match real paths in the whole-machine test.
  EXPECT_EQ(cookies.paths[5],
            kProfile + L"\\Application Data\\Mozilla\\Firefox\\Profiles\\k3xq9z2m.default\\cookies.sqlite");
  // Two cookie locations for the same Chromium profile sit next to each other, so the older and
  // the newer place are both cleaned.
  EXPECT_EQ(cookies.paths[6], kLocal + L"\\Google\\Chrome\\User Data\\Default\\Cookies");
  EXPECT_EQ(cookies.paths[7], kLocal + L"\\Google\\Chrome\\User Data\\Default\\Network\\Cookies");
  // The extension pattern stays in the profile folder itself.
  CFileCleaner& history = Make(L"网页历史记录");
  const Paths found = Found(history);
  EXPECT_NE(std::find(found.begin(), found.end(),
                      kLocal + L"\\Mozilla\\Firefox\\Profiles\\k3xq9z2m.default\\webappsstore.sqlite"),
            found.end());
  // Nothing under the cache2 subfolder may be listed: the history item's pattern matches files in
  // the profile folder itself and does not search below it.
  for (const std::wstring& path : found) EXPECT_EQ(path.find(L"cache2"), std::wstring::npos) << platform::ToUtf8(path);
}

TEST_F(BrowserAndAppTest, RunningBrowsersSkipTheirItems) {
  // The name is upper case, and it still stops the matching item, so process names are compared
  // here without regard to case.
  g_run.runningProcesses = {L"FIREFOX.EXE"};
  CFileCleaner& firefox = Make(L"火狐浏览器临时文件");
  CFileCleaner& chrome = Make(L"谷歌浏览器临时文件");
  CFileCleaner& ie = Make(L"IE等浏览器临时文件");
  CFileCleaner& cookies = Make(L"清理网页Cookie");
  EXPECT_TRUE(Found(firefox).empty());
  // The skipped item counts the skip, and its totals text below carries the skip note instead of
  // any counts.
  EXPECT_EQ(firefox.skippedRunning, 1);
  EXPECT_FALSE(Found(chrome).empty());  // another browser's item goes on
  EXPECT_TRUE(Found(ie).empty());       // any listed browser stops the IE and privacy items
  EXPECT_TRUE(Found(cookies).empty());
  g_reports.clear();
  // With the reports cleared just before, this is the only text reported.
  cookies.ReportTotals();
  EXPECT_EQ(ReportedTexts(NotifyItemText), Paths{L"项目(相关项正在运行，跳过)"});

  g_run.runningProcesses = {L"maxthon3.exe"};  // not in the browser list: privacy items go on
  CFileCleaner& maxthon = Make(L"遨游浏览器临时文件");
  CFileCleaner& history = Make(L"网页历史记录");
  EXPECT_TRUE(Found(maxthon).empty());
  EXPECT_FALSE(Found(history).empty());

  // Both names are running at once: the player's item is skipped, but the messenger's item does
  // not look for its own process.
  g_run.runningProcesses = {L"TTPlayer.exe", L"QQ.exe"};
  CFileCleaner& player = Make(L"千千静听临时文件");
  CFileCleaner& qq = Make(L"QQ运行产生的临时文件");
  EXPECT_TRUE(Found(player).empty());
  EXPECT_EQ(player.skippedRunning, 1);
  EXPECT_FALSE(Found(qq).empty());  // QQ's items do not check for QQ
}

TEST_F(BrowserAndAppTest, FirefoxProfileIsTheFirstDefaultFolder) {
  const std::wstring profiles = kLocal + L"\\Mozilla\\Firefox\\Profiles\\";
  // Of the entries whose names contain ".default", the folder that sorts first by name wins; a
  // file with such a name is passed over even though "0000" would sort before "a1".
  fs.AddFolder(profiles + L"a1.default-release");  // comes first by name
  fs.AddFile(profiles + L"0000.default.txt");      // a file, not a folder
  EXPECT_EQ(FindFirefoxProfile(), L"a1.default-release");

  // A second platform holding only the known folders and two profile folders, neither with
  // ".default" in that exact case; the final Install puts the fixture's platform back in its
  // place.
  platform::memory::MemoryPlatform other;
  other.system.knownFolders = memory.system.knownFolders;
  other.files.AddFolder(profiles + L"abc.Default");  // the match is case-sensitive
  other.files.AddFolder(profiles + L"xyz.release");
  EXPECT_EQ(FindFirefoxProfile(), L"");
  CFileCleaner& firefox = Make(L"火狐浏览器临时文件");
  // With no profile found, the item is not present and builds no patterns, and the history item
  // drops every pattern under the profile folder.
  EXPECT_EQ(firefox.present, 0);
  EXPECT_TRUE(firefox.paths.empty());
  CFileCleaner& history = Make(L"网页历史记录");
  for (const std::wstring& path : history.paths) EXPECT_EQ(path.find(L"Mozilla"), std::wstring::npos);
  memory.Install();
}

TEST_F(BrowserAndAppTest, InstallMarkersDecidePresence) {
  EXPECT_EQ(Make(L"360浏览器临时文件").present, 1);
  // Either of the two folders marks the item as installed, so both must be removed before it reads
  // as absent.
  fs.Remove(kProfile + L"\\Application Data\\360se\\extensions");
  fs.Remove(kProfile + L"\\AppData\\Roaming\\360se6");  // nor its Chromium-based successor
  CFileCleaner& without = Make(L"360浏览器临时文件");
  EXPECT_EQ(without.present, 0);
  EXPECT_TRUE(without.paths.empty());

  CFileCleaner& both = Make(L"遨游浏览器临时文件");
  // Nine patterns come from both versions' folders. A four-character folder value is dropped,
  // which takes away six patterns and leaves the three of the later version.
  EXPECT_EQ(both.paths.size(), 9u);
  memory.registry.SetString(RegistryRoot::CurrentUser, L"Software\\Maxthon2", L"Folder", L"C:\\m");  // 4 characters
  CFileCleaner& shortFolder = Make(L"遨游浏览器临时文件");
  EXPECT_EQ(shortFolder.paths.size(), 3u);  // Maxthon 3 only

  // These items are shown whatever is installed, so their presence stays 0 even on the sample
  // machine.
  EXPECT_EQ(Make(L"IE等浏览器临时文件").present, 0);  // always shown, never "present"
  EXPECT_EQ(Make(L"清理网页Cookie").present, 0);
  EXPECT_EQ(Make(L"千千静听临时文件").present, 1);
}

TEST_F(BrowserAndAppTest, TheWorldProgramComesFromItsUrlCommand) {
  struct Case {
    std::wstring command;
    std::wstring program;
    int present;
  } cases[] = {
      {L"\"C:\\Program Files\\TheWorld\\TheWorld.exe\" \"%1\"", L"C:\\Program Files\\TheWorld\\TheWorld.exe", 1},
      {L"C:\\Program Files\\TheWorld\\TheWorld.exe", L"C:\\Program", 0},  // cut at its last space
      {L"TheWorld.exe", L"", 0},
      {L"TheWorld.exe %1", L"TheWorld.exe", 0},  // a relative program names no folder
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(platform::ToUtf8(c.command));
    memory.registry.SetString(RegistryRoot::ClassesRoot, L"TheWorldURL\\shell\\open\\command", L"", c.command);
    EXPECT_EQ(FindTheWorldProgram(), c.program);
    EXPECT_EQ(Make(L"世界之窗浏览器临时文件").present, c.present);
    CFileCleaner& history = Make(L"网页历史记录");
    // The history item leads with the program's history file only when the program counts as
    // present.
    EXPECT_EQ(history.paths[0] == L"C:\\Program Files\\TheWorld\\Data\\history.dat", c.present == 1);
    // Whatever the command holds, the history item builds only absolute patterns, so a relative
    // program never makes a pattern relative to the working folder.
    for (const std::wstring& path : history.paths) EXPECT_TRUE(IsAbsolutePath(path)) << platform::ToUtf8(path);
  }
}

TEST_F(BrowserAndAppTest, QqAccountsAndXunleiFolders) {
  CFileCleaner& images = Make(L"QQ聊天收发的文件和图片");
  // Two account folders give three patterns; the second account contributes only its Image
  // pattern.
  EXPECT_EQ(images.paths, (Paths{L"C:\\QQData\\10001\\Image\\*.*", L"C:\\QQData\\10001\\FileRecv\\*.*",
                                 L"C:\\QQData\\10002\\Image\\*.*"}));
  CFileCleaner& talk = Make(L"QQ运行产生的临时文件");
  EXPECT_EQ(talk.paths.size(), 7u);
  // The doubled separator is part of the expected text: the data folder and the next part are
  // joined as they are, without trimming.
  EXPECT_EQ(talk.paths[0], L"C:\\QQData\\\\All Users\\QQ\\Misc\\com.tencent.qqshow\\*.*");

  // Without the data-folder key, the image item has nothing and the talk item drops its first pattern.
  memory.files.SetFileBytes(L"C:\\users\\Public\\Documents\\Tencent\\QQ\\UserDataInfo.ini", "[UserDataSet]\r\n");
  EXPECT_TRUE(Make(L"QQ聊天收发的文件和图片").paths.empty());
  EXPECT_EQ(Make(L"QQ运行产生的临时文件").paths.size(), 6u);

  // The sample registry gives one cache folder and one store folder, each turned into a "*.*"
  // pattern.
  EXPECT_EQ(FindXunleiCacheFolders(), (Paths{L"C:\\XunleiCache\\vod_cache_data\\*.*", L"C:\\XmpStore\\*.*"}));
  const std::wstring xunlei = L"SOFTWARE\\Thunder Network\\ThunderOem\\thunder_backwnd";
  struct Case {
    std::wstring expCache, cache, store;
    Paths patterns;
  } cases[] = {
      {L"D:\\A",
       L"D:\\B\\",
       L"D:\\Films",
       {L"D:\\A\\vod_cache_data\\*.*", L"D:\\B\\vod_cache_data\\*.*", L"D:\\Films\\*.*"}},
      {L"", L"", L"", {}},                                                           // empty values give nothing
      {L"", L"D:\\B", L"D:\\B\\vod_cache_data\\", {L"D:\\B\\vod_cache_data\\*.*"}},  // the store repeats the cache
      {L"cache", L"..\\x", L"films\\", {}},                                          // relative folders are not trusted
  };
  for (const Case& c : cases) {
    // All three values are set in every case, so none is left over from the case before.
    memory.registry.SetString(RegistryRoot::LocalMachine, xunlei, L"ExpCache", c.expCache);
    memory.registry.SetString(RegistryRoot::LocalMachine, xunlei, L"Cache", c.cache);
    memory.registry.SetString(RegistryRoot::LocalMachine, L"SOFTWARE\\Thunder Network\\Xmp", L"storepath", c.store);
    EXPECT_EQ(FindXunleiCacheFolders(), c.patterns) << platform::ToUtf8(c.expCache + L"|" + c.cache + L"|" + c.store);
  }
}

// A folder link where a profile or an account folder is looked for is no such folder:
// patterns built on it would scan, and clean, the link's target.
TEST_F(BrowserAndAppTest, FolderLinksAreNeitherProfilesNorAccounts) {
  fs.AddFile(L"C:\\Elsewhere\\Image\\photo.jpg", 10);
  fs.AddFile(L"C:\\Elsewhere\\cache2\\entries\\x", 10);
  // The link sorts before the real profile folder by name, yet the lookup passes over it and
  // returns the real folder.
  fs.AddFolderLink(kLocal + L"\\Mozilla\\Firefox\\Profiles\\0.default", L"C:\\Elsewhere");  // first by name
  fs.AddFolderLink(L"C:\\QQData\\10000", L"C:\\Elsewhere");
  EXPECT_EQ(FindFirefoxProfile(), L"k3xq9z2m.default");
  CFileCleaner& images = Make(L"QQ聊天收发的文件和图片");
  EXPECT_EQ(images.paths, (Paths{L"C:\\QQData\\10001\\Image\\*.*", L"C:\\QQData\\10001\\FileRecv\\*.*",
                                 L"C:\\QQData\\10002\\Image\\*.*"}));
  // The linked account "10000" is left out, which is why the image item's patterns start at
  // account 10001.
  EXPECT_EQ(RealSubfolderNames(L"C:\\QQData"), (Paths{L"10001", L"10002"}));
}

// The whole sample machine cleaned at once, item after item, deleting as each finds: every
// junk file goes, and every file of the user's own stays.
TEST_F(BrowserAndAppTest, EveryItemCleansItsJunkAndNothingOfTheUsersOwn) {
  CleanerList items;
  MemoryTree tree;
  ScanCatalogueBuild(items, tree);
  std::set<std::wstring> listed;
  for (const auto& item : items) {
    g_reports.clear();
    item->run = &g_run;
    // Each item deletes as it finds, so a later item scans the machine as the earlier items left
    // it.
    item->deleteAsFound = true;
    item->Scan();
    for (const std::wstring& path : ReportedTexts(NotifyEntryFound)) listed.insert(Folded(path));
  }
  uint64_t junkBytes = 0, listedBytes = 0;
  for (const SampleFile& file : SampleProfileFiles()) {
    SCOPED_TRACE(platform::ToUtf8(file.path));
    const bool isListed = listed.count(Folded(file.path)) != 0;
    // A sample file must be listed exactly when it is junk, and must still exist exactly when it
    // is not.
    EXPECT_EQ(isListed, file.junk);
    EXPECT_EQ(fs.PathExists(file.path), !file.junk);
    junkBytes += file.junk ? file.bytes : 0;
    listedBytes += file.junk && isListed ? file.bytes : 0;
  }
  // Only printed for people to read; the comparison above is what makes the test pass or fail.
  std::printf("junk bytes listed: %llu of %llu\n", (unsigned long long)listedBytes, (unsigned long long)junkBytes);
  // The cookie stores stay, emptied of their cookies row by row.
  for (const SampleStore& store : SampleCookieStores()) {
    SCOPED_TRACE(platform::ToUtf8(store.path));
    EXPECT_TRUE(fs.PathExists(store.path));
    // The store file remains while no cookie host remains in it.
    EXPECT_TRUE(memory.cookieStores.Hosts(store.path).empty());
  }
}

TEST_F(BrowserAndAppTest, ChromiumProfilesAreTheRealFoldersTheBrowserKnows) {
  const std::wstring data = kLocal + L"\\Google\\Chrome\\User Data";
  fs.AddFolder(data + L"\\Profile 12");
  fs.AddFolder(data + L"\\Profile X");       // not a numbered profile, and not listed
  fs.AddFolder(data + L"\\System Profile");  // the browser's own, not the user's
  fs.AddFolderLink(data + L"\\Profile 3", L"C:\\Elsewhere");
  // Of these names, only "Work" reaches the result. The path-like names, the empty character and
  // the linked "Profile 3" are all refused, and so are the numbered folder "Profile X" and the
  // browser's "System Profile".
  fs.SetFileBytes(data + L"\\Local State",
                  R"({"profile":{"info_cache":{"Work":{},"..":{},"a\\b":{},"\u0000":{},"Profile 3":{},"Gone":{}}}})");
  Paths names;
  // Each profile comes back as a full folder path; cutting off the data folder and its separator
  // leaves the bare name to compare.
  for (const std::wstring& folder : ChromiumProfiles(data)) names.push_back(folder.substr(data.size() + 1));
  EXPECT_EQ(names, (Paths{L"Default", L"Profile 1", L"Profile 12", L"Work"}));

  // A Local State that is unreadable, has the wrong shape or is empty adds nothing, and leaves the
  // three profiles the folder itself shows.
  for (const char* state : {"{not json", "[]", R"({"profile":{"info_cache":[]}})", ""}) {
    fs.SetFileBytes(data + L"\\Local State", state);
    EXPECT_EQ(ChromiumProfiles(data).size(), 3u) << state;  // what the folder shows
  }
}

TEST_F(BrowserAndAppTest, ChromeBeforeVistaIsFoundWhereItWasOnlyWhenTheNewPlaceIsEmpty) {
  const std::wstring legacy = kProfile + L"\\Local Settings\\Application Data\\Google\\Chrome\\User Data";
  fs.AddFile(legacy + L"\\Default\\Cache\\old", 10);
  // While the newer place holds the data, the first pattern points there, even though the old
  // place has a file too.
  EXPECT_EQ(Make(L"谷歌浏览器临时文件").paths.front(), kLocal + L"\\Google\\Chrome\\User Data\\Default\\Cache\\*.*");
  fs.Remove(kLocal + L"\\Google");
  CFileCleaner& old = Make(L"谷歌浏览器临时文件");
  EXPECT_EQ(old.present, 1);
  // With the newer folder gone, the item is still present, and its patterns and findings move to
  // the old place.
  EXPECT_EQ(old.paths.front(), legacy + L"\\Default\\Cache\\*.*");
  EXPECT_EQ(Found(old).front(), legacy + L"\\Default\\Cache\\old");
}

TEST_F(BrowserAndAppTest, TodaysProgramsSkipTheirItemsWhileTheyRun) {
  struct Case {
    const wchar_t* running;
    const wchar_t* title;
  } cases[] = {{L"msedge.exe", L"Edge浏览器临时文件"}, {L"ms-teams.exe", L"Microsoft Teams缓存"},
               {L"Teams.exe", L"Microsoft Teams缓存"}, {L"Discord.exe", L"Discord缓存"},
               {L"Code.exe", L"VS Code缓存和日志"},    {L"WeChat.exe", L"微信缓存和临时文件"},
               {L"Weixin.exe", L"微信缓存和临时文件"}, {L"QQ.exe", L"QQ NT缓存和临时文件"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(platform::ToUtf8(c.running));
    g_run.runningProcesses = {};
    CFileCleaner& item = Make(c.title);
    // With nothing running, each item must be present and find something, so the later empty
    // result can only come from the skip.
    EXPECT_EQ(item.present, 1);
    EXPECT_FALSE(Found(item).empty());
    g_run.runningProcesses = {c.running};
    CFileCleaner& skipped = Make(c.title);
    EXPECT_TRUE(Found(skipped).empty());
    EXPECT_TRUE(skipped.skippedRunning);
  }
  g_run.runningProcesses = {L"msedge.exe"};  // Edge in the background stops the privacy items too
  EXPECT_TRUE(Found(Make(L"清理网页Cookie")).empty());
}

TEST_F(BrowserAndAppTest, SystemFoldersWithoutAdministratorRightsAreLeftAndSaidSo) {
  // Without administrator rights, the error-report item lists only its user-local report folder:
  // one file and its two folders, innermost first.
  memory.system.elevated = false;
  CFileCleaner& reports = Make(L"Windows错误报告");
  EXPECT_EQ(Found(reports), (Paths{kLocal + L"\\Microsoft\\Windows\\WER\\ReportArchive\\AppCrash_game\\Report.wer",
                                   kLocal + L"\\Microsoft\\Windows\\WER\\ReportArchive\\AppCrash_game",
                                   kLocal + L"\\Microsoft\\Windows\\WER\\ReportArchive"}));
  CFileCleaner& delivery = Make(L"传递优化缓存");
  // The delivery cache lies wholly behind administrator rights, so nothing is found, yet its
  // totals text below still carries the rights note.
  EXPECT_TRUE(Found(delivery).empty());
  g_reports.clear();
  reports.ReportTotals();
  delivery.ReportTotals();
  EXPECT_EQ(ReportedTexts(NotifyItemText), (Paths{L"项目(共 1 个文件, 2 个文件夹, 2.93 KB)(部分位置需要管理员权限)",
                                                  L"项目(部分位置需要管理员权限)"}));
  // This item needs no administrator rights, so it is not marked as lacking them.
  EXPECT_FALSE(Make(L"显卡着色器缓存").lacksRights);

  memory.system.elevated = true;
  // With rights, the same item finds one file and its folder.
  EXPECT_EQ(Found(Make(L"传递优化缓存")).size(), 2u);  // a file and its folder
}

TEST_F(BrowserAndAppTest, WeChatFilesAreWhereWeChatSaysAndOnlyWhenThatIsAFolderPath) {
  const std::wstring key = L"Software\\Tencent\\WeChat";
  fs.AddFile(L"D:\\Chat\\WeChat Files\\wxid_x\\FileStorage\\Cache\\c.dat", 10);
  struct Case {
    const wchar_t* saved;
    const wchar_t* firstPattern;
  } cases[] = {
      {L"D:\\Chat", L"D:\\Chat\\WeChat Files\\wxid_x\\FileStorage\\Cache\\*.*"},
      {L"D:\\Chat\\", L"D:\\Chat\\WeChat Files\\wxid_x\\FileStorage\\Cache\\*.*"},
      {L"MyDocument:", L"C:\\users\\user\\Documents\\WeChat Files\\wxid_abc\\FileStorage\\Cache\\*.*"},
      {L"..\\Chat", L"C:\\users\\user\\Documents\\xwechat_files\\wxid_def_1a2b\\cache\\*.*"},  // 4.x only
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(platform::ToUtf8(c.saved));
    memory.registry.SetString(RegistryRoot::CurrentUser, key, L"FileSavePath", c.saved);
    CFileCleaner& wechat = Make(L"微信缓存和临时文件");
    ASSERT_FALSE(wechat.paths.empty());
    EXPECT_EQ(wechat.paths.front(), c.firstPattern);
  }
}
