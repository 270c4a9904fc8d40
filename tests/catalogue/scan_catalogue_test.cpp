/*
 * Checks how the scan catalogue is built from what the in-memory machine has installed, how its
 * items land in the selection tree, and how tick states move between the tree and config.ini. Each
 * test seeds the fake file system or sample profile, then calls Build, whose steps run in a fixed
 * order: bind settings, build the item list, fill the tree, write default ticks, then apply stored
 * ticks. The item list and tree stay in the fixture, so helpers can read keys, group captions and
 * the raw config bytes afterwards. Stored values are 2 for ticked and 1 for unticked.
 */
#include "catalogue/scan_catalogue.h"

#include "app/tick_states.h"
#include "catalogue/memory_tree.h"
#include "registry/registry_data.h"
#include "support/engine_fixture.h"
#include "support/sample_profile.h"

namespace {

class CatalogueTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    // Places the program in C:\QuibSafe, the folder whose config.ini the tests read and write; the
    // folder must exist in the fake file system too.
    memory.system.modulePath = L"C:\\QuibSafe\\QuibCleaner.exe";
    fs.AddFolder(L"C:\\QuibSafe");
  }
  // Builds and fills the catalogue on the machine as it is now, then applies the stored ticks.
  void Build() {
    // ASSERT_* here only returns from Build, so a test body keeps running after a failure in this
    // helper.
    ASSERT_TRUE(BindSettings());
    ScanCatalogueBuild(items, tree);
    TreeFill(items, tree);
    ASSERT_TRUE(StoreDefaultTickStates(items));
    ApplyStoredTickStates(items, tree);
  }
  std::vector<std::wstring> Keys() {
    std::vector<std::wstring> keys;
    // Keeps list order and duplicates, so the comparison with kAllKeys also checks order and the
    // repeated key.
    for (const auto& item : items) keys.push_back(item->settingsKey);
    return keys;
  }
  // The group caption is read from the tree, through the category node each item keeps.
  std::wstring GroupOf(const ICleanerBase& item) { return tree.GetItemText(item.categoryNode); }
  std::string Config() { return fs.FileBytes(L"C:\\QuibSafe\\config.ini"); }

  CleanerList items;
  MemoryTree tree;
};

// There are 59 entries but only 58 distinct keys. The first test's samples show the groups as
// index runs 0–8, 9–23, 24–27, 28–32, 33–41 and 42–58.
const std::vector<std::wstring> kAllKeys = {
    L"ScanUserTempFile",
    L"ScanWindowPrefetch",
    L"ScanMSNRunTemp",
    L"ScanQQRunTemp",
    L"ScanQQTalkFile",
    L"ScanOpenHistroy",
    L"ScanRecycleBin",
    L"ScanShaderCache",
    L"ScanThumbnailCache",
    L"ScanIESExplore",
    L"ScanFireFox",
    L"ScanFireFox",
    L"ScanChrome",
    L"ScanEdge",
    L"ScanBrave",
    L"ScanVivaldi",
    L"ScanQQBrowser",
    L"Scansogouexplorer",
    L"ScanMaxthon",
    L"ScanOperase",
    L"Scantheworld",
    L"ScanCookie",
    L"ScanWebHistory",
    L"ScanWebSave",
    L"ScanTTPlayer",
    L"ScanFlashVedioOnline",
    L"ScanTudouVedioOnline",
    L"ScanXunleiVedioOnline",
    L"ScanTeamsCache",
    L"ScanDiscordCache",
    L"ScanVSCodeCache",
    L"ScanWeChatCache",
    L"ScanQQNTCache",
    L"ScanPrintfTask",
    L"Scansysdirfile",
    L"Scandriverbulid",
    L"Scanharddriverbak",
    L"Scanwinupdate",
    L"ScanDeliveryOptimization",
    L"ScanServicingLogs",
    L"ScanErrorReports",
    L"ScanCrashDumps",
    L"ScanSeAddressHistory",
    L"ScanInvalidSoft",
    L"ScanSoftInvalInstaller",
    L"ScanInvalUninstall",
    L"ScanInvalHelp",
    L"ScanInvalDll",
    L"ScanInvalMUI",
    L"ScanFileOpen",
    L"ScanSavaFile",
    L"ScanWinSearch",
    L"ScanMsPaintHistory",
    L"ScanWinArcHistory",
    L"ScanRunHistory",
    L"ScanTypedPaths",
    L"ScanExplorerSearch",
    L"ScanOpenSavePlaces",
    L"ScanLastVisitedPlaces",
};

}  // namespace

TEST_F(CatalogueTest, EverythingInstalledGivesEveryItemInOrder) {
  LoadSampleProfile(memory);
  Build();
  ASSERT_EQ(Keys(), kAllKeys);
  // Each pair is an item index and its expected group caption. The indices sit at the edges of the
  // group runs, so an item drifting into a neighbouring group is caught.
  const std::pair<size_t, const wchar_t*> samples[] = {
      {0, L"普通路径"},    {6, L"普通路径"},      {8, L"普通路径"},      {9, L"浏览器文件"},
      {23, L"浏览器文件"}, {24, L"视频缓存文件"}, {28, L"应用程序缓存"}, {33, L"高级路径"},
      {41, L"高级路径"},   {42, L"注册表"},       {58, L"注册表"}};
  for (auto [index, group] : samples) EXPECT_EQ(GroupOf(*items[index]), group) << index;
  EXPECT_EQ(items[10]->title, L"360浏览器临时文件");
  EXPECT_EQ(items[11]->title, L"火狐浏览器临时文件");
  EXPECT_EQ(items[6]->title, L"回收站");
  EXPECT_EQ(items[27]->description, L"在线观看的视频在本地的缓存内容,请确定不再观看后删除");
  // An unchecked downcast: items 48 and 53 must be registry items, as their place in the last
  // group makes them.
  EXPECT_EQ(static_cast<CRegistryData&>(*items[53]).locations.size(), 3u);
  EXPECT_EQ(static_cast<CRegistryData&>(*items[48]).locations.size(), 2u);  // the MUI cache, old and new
  // The stale-record histories unticked, the older usage histories ticked, the new ones
  // (privacy) unticked.
  for (size_t i = 42; i < 59; ++i) EXPECT_EQ(items[i]->recommended, i >= 48 && i <= 53) << i;

  // Groups open and closed; items under their group in order.
  const auto groups = tree.Children(0);
  ASSERT_EQ(groups.size(), 6u);
  // Only the first four groups start expanded; groups 4 and 5 stay collapsed.
  for (size_t g = 0; g < 6; ++g) EXPECT_EQ(tree.IsExpanded(groups[g]), g < 4) << g;
  EXPECT_EQ(tree.Children(groups[1]).size(), 15u);
  // The first child of the last group is item 42, the first registry item.
  EXPECT_EQ(tree.GetItemText(tree.Children(groups[5]).front()), L"浏览器地址栏历史记录");
}

TEST_F(CatalogueTest, NoBrowserInstalledLeavesFourBrowserItems) {
  Build();
  const auto groups = tree.Children(0);
  // 43 is 59 minus the eleven other browsers (items 10–20) and the five applications (28–32).
  EXPECT_EQ(tree.Children(groups[1]).size(), 4u);  // IE, cookies, histories, forms
  EXPECT_EQ(tree.Children(groups[2]).size(), 4u);  // TTPlayer is always there
  EXPECT_TRUE(tree.Children(groups[3]).empty());   // no application installed
  EXPECT_EQ(items.size(), 43u);
}

TEST_F(CatalogueTest, FirstRunWritesDefaultsAndTicksTheRecommended) {
  LoadSampleProfile(memory);
  Build();
  size_t ticked = 0;
  for (const auto& item : items) {
    const int stored = Settings.GetInt(kSettingsSection, item->settingsKey, 0);
    // On first run every key gets its default: 2 if recommended, 1 if not.
    EXPECT_EQ(stored, item->recommended ? 2 : 1) << platform::ToUtf8(item->settingsKey);
    EXPECT_EQ(IsItemChecked(tree, item->itemNode), item->recommended == 1);
    ticked += item->recommended;
  }
  // recommended is summed as a number, so this counts the recommended items.
  EXPECT_EQ(ticked, 32u);
  const auto groups = tree.Children(0);
  // Group 2 has no recommended item and group 3 has only recommended ones; the other groups mix
  // both and show partial.
  const int expected[] = {kCheckPartial, kCheckPartial, kCheckUnticked, kCheckTicked, kCheckPartial, kCheckPartial};
  for (size_t g = 0; g < 6; ++g) EXPECT_EQ(tree.GetCheckIndex(groups[g]), expected[g]) << g;
  // One line per distinct key: the two "ScanFireFox" items share theirs.
  const std::string config = Config();
  EXPECT_EQ(std::count(config.begin(), config.end(), '='), 58);
}

TEST_F(CatalogueTest, StoredStatesWinOverDefaultsAndOddValuesAreIgnored) {
  fs.SetFileBytes(
      L"C:\\QuibSafe\\config.ini",
      "[Contribution]\r\nShowScanTitle=1\r\nScanQQTalkFile=2\r\nScanUserTempFile=1\r\nScanRecycleBin=3\r\n");
  Build();
  const std::string config = Config();
  EXPECT_EQ(std::count(config.begin(), config.end(), '='), 4);  // an existing section gets nothing written
  auto ticked = [&](const wchar_t* key) {
    for (const auto& item : items)
      if (item->settingsKey == key) return IsItemChecked(tree, item->itemNode);
    ADD_FAILURE() << "no item";
    return false;
  };
  EXPECT_TRUE(ticked(L"ScanQQTalkFile"));      // stored 2
  EXPECT_FALSE(ticked(L"ScanUserTempFile"));   // stored 1
  EXPECT_FALSE(ticked(L"ScanRecycleBin"));     // 3: left as the fill made it, unticked
  EXPECT_TRUE(ticked(L"ScanWindowPrefetch"));  // missing: recommended
}

TEST_F(CatalogueTest, SelectionCommandsAndClicksStoreTheTicks) {
  LoadSampleProfile(memory);
  Build();
  // Item 4 is ScanQQTalkFile, which is not recommended. The finding is a child node, so its check
  // follows whatever its item is set to.
  const TreeItem finding = tree.InsertItem(L"C:\\found.tmp", items[4]->itemNode);  // under an unrecommended item
  EXPECT_TRUE(SelectNoItems(items, tree));
  for (const auto& item : items) EXPECT_EQ(Settings.GetInt(kSettingsSection, item->settingsKey, 0), 1);
  EXPECT_EQ(tree.GetCheckIndex(finding), kCheckUnticked);

  EXPECT_TRUE(SelectAllItems(items, tree));
  for (const auto& item : items) EXPECT_EQ(Settings.GetInt(kSettingsSection, item->settingsKey, 0), 2);
  EXPECT_EQ(tree.GetCheckIndex(finding), kCheckTicked);

  EXPECT_TRUE(SelectRecommendedItems(items, tree));
  EXPECT_EQ(tree.GetCheckIndex(finding), kCheckUnticked);  // findings follow their item's default
  EXPECT_EQ(Settings.GetInt(kSettingsSection, L"ScanQQTalkFile", 0), 1);
  EXPECT_EQ(Settings.GetInt(kSettingsSection, L"ScanUserTempFile", 0), 2);

  // After SelectRecommendedItems item 0 is ticked, so this click unticks it and the handler stores
  // 1.
  ClickCheckBox(tree, items[0]->itemNode);  // an item: only its key
  EXPECT_TRUE(OnTreeNodeClicked(items, tree, items[0]->itemNode));
  EXPECT_EQ(Settings.GetInt(kSettingsSection, L"ScanUserTempFile", 0), 1);
  // The last group is partly ticked at this point, and clicking a partial node ticks it whole. So
  // every item under it stores 2, while item 0 in another group keeps 1.
  ClickCheckBox(tree, items[42]->categoryNode);  // a group: every item is stored
  EXPECT_TRUE(OnTreeNodeClicked(items, tree, items[42]->categoryNode));
  EXPECT_EQ(Settings.GetInt(kSettingsSection, L"ScanSeAddressHistory", 0), 2);
  EXPECT_EQ(Settings.GetInt(kSettingsSection, L"ScanUserTempFile", 0), 1);

  // config.ini held by another program for good: every store says it was lost.
  const int hold = memory.files.HoldOpen(Settings.path());
  EXPECT_FALSE(SelectAllItems(items, tree));
  EXPECT_FALSE(OnTreeNodeClicked(items, tree, items[0]->itemNode));
  memory.files.Release(hold);
  // Still 1, not 2, so the failed SelectAllItems left nothing in the file.
  EXPECT_EQ(Settings.GetInt(kSettingsSection, L"ScanUserTempFile", 0), 1);
}
