#include "support/engine_fixture.h"
#include "support/sample_profile.h"
#include "targets/app_caches.h"
#include "targets/browser_caches.h"
#include "targets/browser_privacy.h"
#include "targets/program_folders.h"

using platform::RegistryRoot;

namespace {

using Paths = std::vector<std::wstring>;
const std::wstring kProfile = kSampleProfileFolder;
const std::wstring kLocal = kProfile + L"\\AppData\\Local";

class BrowserAndAppTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    LoadSampleProfile(memory);
    FillBaseFolders();
  }
  CleanerItemDesc Desc() {
    CleanerItemDesc desc;
    desc.title = L"项目";
    return desc;
  }
  template <typename Cleaner>
  Paths Found(Cleaner& cleaner) {
    g_reports.clear();
    cleaner.events = &g_recorder;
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
  CPswdFile forms(Desc());
  ASSERT_EQ(forms.paths.size(), 17u);
  EXPECT_EQ(forms.paths[0], L"C:\\Program Files\\TheWorld\\Data\\user.dat");
  EXPECT_EQ(forms.paths[1], kLocal + L"\\Mozilla\\Firefox\\Profiles\\k3xq9z2m.default\\*.sqlite");
  EXPECT_EQ(forms.paths[16],
            kProfile + L"\\Local Settings\\Application Data\\Google\\Chrome\\User Data\\Default\\History");
  CookClean cookies(Desc());
  EXPECT_EQ(cookies.paths.back(),
            kProfile + L"\\Application Data\\Mozilla\\Firefox\\Profiles\\k3xq9z2m.default\\cookies.sqlite");
  // The extension pattern stays in the profile folder itself.
  CWedHisFile history(Desc());
  const Paths found = Found(history);
  EXPECT_NE(std::find(found.begin(), found.end(),
                      kLocal + L"\\Mozilla\\Firefox\\Profiles\\k3xq9z2m.default\\webappsstore.sqlite"),
            found.end());
  for (const std::wstring& path : found) EXPECT_EQ(path.find(L"cache2"), std::wstring::npos) << platform::ToUtf8(path);
}

TEST_F(BrowserAndAppTest, RunningBrowsersSkipTheirItems) {
  RunningProcessList = {L"FIREFOX.EXE"};
  CFireFoxClean firefox(Desc());
  CChromClean chrome(Desc());
  CIEClean ie(Desc());
  CookClean cookies(Desc());
  EXPECT_TRUE(Found(firefox).empty());
  EXPECT_EQ(firefox.skippedRunning, 1);
  EXPECT_FALSE(Found(chrome).empty());  // another browser's item goes on
  EXPECT_TRUE(Found(ie).empty());       // any listed browser stops the IE and privacy items
  EXPECT_TRUE(Found(cookies).empty());
  g_reports.clear();
  cookies.ReportTotals();
  EXPECT_EQ(ReportedTexts(NotifyItemText), Paths{L"项目(相关项正在运行，跳过)"});

  RunningProcessList = {L"maxthon3.exe"};  // not in the browser list: privacy items go on
  CMaxthonclean maxthon(Desc());
  CWedHisFile history(Desc());
  EXPECT_TRUE(Found(maxthon).empty());
  EXPECT_FALSE(Found(history).empty());

  RunningProcessList = {L"TTPlayer.exe", L"QQ.exe"};
  CTTPlayer player(Desc());
  CQQTalkCache qq(Desc());
  EXPECT_TRUE(Found(player).empty());
  EXPECT_EQ(player.skippedRunning, 1);
  EXPECT_FALSE(Found(qq).empty());  // QQ's items do not check for QQ
}

TEST_F(BrowserAndAppTest, FirefoxProfileIsTheFirstDefaultFolder) {
  const std::wstring profiles = kLocal + L"\\Mozilla\\Firefox\\Profiles\\";
  fs.AddFolder(profiles + L"a1.default-release");  // comes first by name
  fs.AddFile(profiles + L"0000.default.txt");      // a file, not a folder
  EXPECT_EQ(FindFirefoxProfile(), L"a1.default-release");

  platform::memory::MemoryPlatform other;
  other.system.knownFolders = memory.system.knownFolders;
  other.files.AddFolder(profiles + L"abc.Default");  // the match is case-sensitive
  other.files.AddFolder(profiles + L"xyz.release");
  EXPECT_EQ(FindFirefoxProfile(), L"");
  CFireFoxClean firefox(Desc());
  EXPECT_EQ(firefox.present, 0);
  EXPECT_TRUE(firefox.paths.empty());
  CWedHisFile history(Desc());
  for (const std::wstring& path : history.paths) EXPECT_EQ(path.find(L"Mozilla"), std::wstring::npos);
  memory.Install();
}

TEST_F(BrowserAndAppTest, InstallMarkersDecidePresence) {
  EXPECT_EQ(C360Clean(Desc()).present, 1);
  fs.Remove(kProfile + L"\\Application Data\\360se\\extensions");
  C360Clean without(Desc());
  EXPECT_EQ(without.present, 0);
  EXPECT_TRUE(without.paths.empty());

  CMaxthonclean both(Desc());
  EXPECT_EQ(both.paths.size(), 9u);
  memory.registry.SetString(RegistryRoot::CurrentUser, L"Software\\Maxthon2", L"Folder", L"C:\\m");  // 4 characters
  CMaxthonclean shortFolder(Desc());
  EXPECT_EQ(shortFolder.paths.size(), 3u);  // Maxthon 3 only

  EXPECT_EQ(CIEClean(Desc()).present, 0);  // always shown, never "present"
  EXPECT_EQ(CookClean(Desc()).present, 0);
  EXPECT_EQ(CTTPlayer(Desc()).present, 1);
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
    EXPECT_EQ(Ctheworldclean(Desc()).present, c.present);
    CWedHisFile history(Desc());
    EXPECT_EQ(history.paths[0] == L"C:\\Program Files\\TheWorld\\Data\\history.dat", c.present == 1);
    for (const std::wstring& path : history.paths) EXPECT_TRUE(IsAbsolutePath(path)) << platform::ToUtf8(path);
  }
}

TEST_F(BrowserAndAppTest, QqAccountsAndXunleiFolders) {
  CQQImageCache images(Desc());
  EXPECT_EQ(images.paths, (Paths{L"C:\\QQData\\10001\\Image\\*.*", L"C:\\QQData\\10001\\FileRecv\\*.*",
                                 L"C:\\QQData\\10002\\Image\\*.*"}));
  CQQTalkCache talk(Desc());
  EXPECT_EQ(talk.paths.size(), 7u);
  EXPECT_EQ(talk.paths[0], L"C:\\QQData\\\\All Users\\QQ\\Misc\\com.tencent.qqshow\\*.*");

  // Without the data-folder key, the image item has nothing and the talk item drops its first pattern.
  memory.files.SetFileBytes(L"C:\\users\\Public\\Documents\\Tencent\\QQ\\UserDataInfo.ini", "[UserDataSet]\r\n");
  EXPECT_TRUE(CQQImageCache(Desc()).paths.empty());
  EXPECT_EQ(CQQTalkCache(Desc()).paths.size(), 6u);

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
  fs.AddFolderLink(kLocal + L"\\Mozilla\\Firefox\\Profiles\\0.default", L"C:\\Elsewhere");  // first by name
  fs.AddFolderLink(L"C:\\QQData\\10000", L"C:\\Elsewhere");
  EXPECT_EQ(FindFirefoxProfile(), L"k3xq9z2m.default");
  CQQImageCache images(Desc());
  EXPECT_EQ(images.paths, (Paths{L"C:\\QQData\\10001\\Image\\*.*", L"C:\\QQData\\10001\\FileRecv\\*.*",
                                 L"C:\\QQData\\10002\\Image\\*.*"}));
  EXPECT_EQ(RealSubfolderNames(L"C:\\QQData"), (Paths{L"10001", L"10002"}));
}
