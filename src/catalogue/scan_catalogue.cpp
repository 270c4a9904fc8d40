#include "catalogue/scan_catalogue.h"

#include <algorithm>
#include <string>

#include "engine/recycle_bin.h"
#include "registry/registry_data.h"
#include "registry/registry_items.h"
#include "targets/app_caches.h"
#include "targets/browser_caches.h"

namespace {

constexpr const wchar_t* kGroups[] = {L"普通路径", L"浏览器文件", L"视频缓存文件", L"高级路径", L"注册表"};
enum Group { kCommon, kBrowsers, kVideo, kAdvanced, kRegistry };

using enum PatternBase;

// The patterns of the file items, each below a base folder.
constexpr PatternEntry kUserTemp[] = {{Temp, L"\\*.*"}};  // the temp folder's own backslash is doubled: read as one
constexpr PatternEntry kPrefetch[] = {{Windows, L"\\Prefetch\\*.*"}};
constexpr PatternEntry kMsnRunTemp[] = {{ProgramFiles, L"\\Common Files\\Windows Live\\.cache\\*.*"}};
constexpr PatternEntry kOpenHistory[] = {{KnownProfile, L"\\Recent\\*.*"},
                                         {KnownProfile, L"\\Application Data\\Microsoft\\Office\\Recent\\*.*"}};
constexpr PatternEntry kPrintTasks[] = {{Profile, L"\\PrintHood\\*.*"}};
// Junk in the Windows folder, and in the root of the system drive alone.
constexpr PatternEntry kSystemJunk[] = {
    {Windows, L"\\*.dmp"}, {Windows, L"\\Minidump\\*.dmp"}, {Windows, L"\\*.bak"},  {Windows, L"\\Temp\\*.*"},
    {DriveRoot, L"*.tmp"}, {DriveRoot, L"*._mp"},           {DriveRoot, L"*.log"},  {DriveRoot, L"*.gid"},
    {DriveRoot, L"*.chk"}, {DriveRoot, L"*.syd"},           {DriveRoot, L"*.$$$"},  {DriveRoot, L"*.@@@"},
    {DriveRoot, L"*.~*"},  {DriveRoot, L"*.gts"},           {DriveRoot, L"*.bak"},  {DriveRoot, L"*.old"},
    {DriveRoot, L"*.wbk"}, {DriveRoot, L"*.xlk"},           {DriveRoot, L"*.ckr_"},
};
constexpr PatternEntry kDriverBuild[] = {{Windows, L"\\Inf\\*.PNF"}};
constexpr PatternEntry kDriverBackups[] = {{Windows, L"\\System\\ReinstallBackups\\*.*"}};
constexpr PatternEntry kUpdateDownloads[] = {{Windows, L"\\SoftwareDistribution\\Download\\*.*"}};
constexpr PatternEntry kIeCaches[] = {
    {Profile, L"\\Local Settings\\Temporary Internet Files\\*.*"},
    {Profile, L"\\AppData\\Local\\Microsoft\\Windows\\Temporary Internet Files\\*.*"}};
constexpr PatternEntry kQqRunTemp[] = {{Profile, L"\\Application Data\\Tencent\\QQ\\Misc\\*.*"},
                                       {Profile, L"\\Application Data\\Tencent\\QQ\\temp\\*.*"},
                                       {Profile, L"\\Application Data\\Tencent\\logs\\*.*"},
                                       {Profile, L"\\Application Data\\Tencent\\QQ\\pushhead\\*.*"},
                                       {Profile, L"\\Application Data\\Tencent\\QQpinyin\\Repair\\*.exe"},
                                       {Profile, L"\\Application Data\\Tencent\\QQ\\AuTemp\\*.*"}};
constexpr PatternEntry kFlashCookies[] = {{AppData, L"\\Macromedia\\Flash Player\\#SharedObjects\\*.*"}};
constexpr PatternEntry kTudouCaches[] = {{AppData, L"\\tudou\\飞速tudou\\tudou\\download\\*.*"},
                                         {AppData, L"\\tudou\\飞速tudou\\tudou\\downloadinfo\\*.*"}};
constexpr PatternEntry kTtPlayerCaches[] = {{Profile, L"\\Application Data\\TTPlayer\\cache\\*.*"}};
constexpr PatternEntry kCookies[] = {
    {Profile, L"\\Cookies\\*.*"},
    {Profile, L"\\Application Data\\SogouExplorer\\WebKit\\cookies"},
    {Profile, L"\\Application Data\\SogouExplorer\\cookie\\*.*"},
    {Profile, L"\\Local Settings\\Application Data\\Google\\Chrome\\User Data\\Default\\Cookies"},
    {Profile, L"\\Application Data\\Maxthon3\\users\\guest\\cookie\\*.*"},
    {Profile, L"\\Application Data\\opera\\opera\\cookies4.dat"},
    {FirefoxRoamingProfile, L"\\cookies.sqlite"},
};
constexpr PatternEntry kHistories[] = {
    {TheWorld, L"Data\\history.dat"},
    {FirefoxLocalProfile, L"\\*.sqlite"},
    {Profile, L"\\Application Data\\SogouExplorer\\HistoryUrl.db"},
    {Profile, L"\\Application Data\\360se\\data\\history.dat"},
    {Profile, L"\\Application Data\\Opera\\Opera\\vlink4.dat"},
    {Profile, L"\\Application Data\\Opera\\Opera\\typed_history.xml"},
    {Profile, L"\\Application Data\\Opera\\Opera\\download.dat"},
    {Profile, L"\\Application Data\\Opera\\Opera\\global_history.dat"},
    {Profile, L"\\Application Data\\Opera\\Opera\\session\\autosave.win"},
    {Profile, L"\\Application Data\\maxthon3\\users\\guest\\history\\*.*"},
    {Profile, L"\\Local Settings\\History\\*.*"},
    {Profile, L"\\Local Settings\\Application Data\\Microsoft\\Windows\\History\\*.*"},
};
constexpr PatternEntry kSavedForms[] = {
    {TheWorld, L"Data\\user.dat"},
    {FirefoxLocalProfile, L"\\*.sqlite"},
    {Profile, L"\\Application Data\\SogouExplorer\\uhistory.db"},
    {Profile, L"\\Application Data\\360se\\data\\user.dat"},
    {Profile, L"\\Application Data\\opera\\opera\\global_history.dat"},
    {Profile, L"\\Application Data\\opera\\opera\\typed_history.xml"},
    {Profile, L"\\Application Data\\opera\\opera\\vlink4.dat"},
    {Profile, L"\\Application Data\\opera\\opera\\opcache\\dcache4.url"},
    {Profile, L"\\Local Settings\\Application Data\\Google\\Chrome\\User Data\\Default\\Cookies"},
    {Profile, L"\\Local Settings\\Application Data\\Google\\Chrome\\User Data\\Default\\Web Data"},
    {Profile, L"\\Local Settings\\Application Data\\Google\\Chrome\\User Data\\Default\\Last Tabs"},
    {Profile, L"\\Local Settings\\Application Data\\Google\\Chrome\\User Data\\Default\\Last Session"},
    {Profile, L"\\Local Settings\\Application Data\\Google\\Chrome\\User Data\\Default\\Current Session"},
    {Profile, L"\\Local Settings\\Application Data\\Google\\Chrome\\User Data\\Default\\Visited Links"},
    {Profile, L"\\Local Settings\\Application Data\\Google\\Chrome\\User Data\\Default\\Current Tabs"},
    {Profile, L"\\Local Settings\\Application Data\\Google\\Chrome\\User Data\\Default\\Archived History"},
    {Profile, L"\\Local Settings\\Application Data\\Google\\Chrome\\User Data\\Default\\History"},
};

// A file item whose patterns are all built on the base folders.
constexpr FileItemRow Fixed(std::span<const PatternEntry> patterns, RunningCheck check = RunningCheck::None,
                            const wchar_t* program = nullptr, PatternScan scan = PatternScan::Probed) {
  return {patterns, nullptr, false, check, program, scan};
}
// A file item whose program is looked up, and is there or not.
constexpr FileItemRow LookedUp(FileItemPaths (*lookUp)(const PatternBases&), RunningCheck check = RunningCheck::None,
                               const wchar_t* program = nullptr, std::span<const PatternEntry> patterns = {}) {
  return {patterns, lookUp, false, check, program, PatternScan::Probed};
}
constexpr FileItemRow AlwaysPresent(FileItemRow row) {
  row.alwaysPresent = true;
  return row;
}
constexpr FileItemRow kNoFiles{};

constexpr wchar_t kBrowseTemp[] = L"浏览网页的时候产生的临时文件";
constexpr wchar_t kVideoCache[] = L"在线观看的视频在本地的缓存内容,请确定不再观看后删除";
constexpr auto kFiles = ItemKind::Files;
constexpr auto kBin = ItemKind::RecycleBin;
constexpr auto kRegistryItem = ItemKind::Registry;
constexpr auto kProgram = RunningCheck::Program;
constexpr auto kAnyBrowser = RunningCheck::AnyBrowser;

const CatalogueItem kItems[] = {
    {kCommon, L"ScanUserTempFile", L"用户临时文件", L"用户应用程序留下的痕迹", 1, kFiles, Fixed(kUserTemp), false},
    {kCommon, L"ScanWindowPrefetch", L"Windows预读文件", L"系统预先装载的文件,删除可以节约空间", 1, kFiles,
     Fixed(kPrefetch, RunningCheck::None, nullptr, PatternScan::Counted), false},
    {kCommon, L"ScanMSNRunTemp", L"MSN运行缓冲文件", L"MSN运行产生的各种临时文件", 1, kFiles,
     Fixed(kMsnRunTemp, RunningCheck::ProgramUnmarked, L"msnmsgr.exe"), false},
    {kCommon, L"ScanQQRunTemp", L"QQ运行产生的临时文件", L"QQ运行过程中产生的各种临时文件", 1, kFiles,
     LookedUp(QqRunTemp, RunningCheck::None, nullptr, kQqRunTemp), false},
    {kCommon, L"ScanQQTalkFile", L"QQ聊天收发的文件和图片", L"包括图片和收发的文件，请确认后删除", 0, kFiles,
     LookedUp(QqReceivedFiles), false},
    {kCommon, L"ScanOpenHistroy", L"最近打开的文件历史记录", L"以前打开过的文件历史记录，可以直接删除", 1, kFiles,
     Fixed(kOpenHistory), false},
    {kCommon, L"ScanRecycleBin", L"回收站", L"您放到回收站中的文件", 1, kBin, kNoFiles, false},
    {kBrowsers, L"ScanIESExplore", L"IE等浏览器临时文件", kBrowseTemp, 1, kFiles, Fixed(kIeCaches, kAnyBrowser), false},
    {kBrowsers, L"ScanFireFox", L"360浏览器临时文件", kBrowseTemp, 1, kFiles,
     LookedUp(Se360Caches, kProgram, L"360se.exe"), true},
    {kBrowsers, L"ScanFireFox", L"火狐浏览器临时文件", kBrowseTemp, 1, kFiles,
     LookedUp(FirefoxCaches, kProgram, L"firefox.exe"), true},
    {kBrowsers, L"ScanChrome", L"谷歌浏览器临时文件", kBrowseTemp, 1, kFiles,
     LookedUp(ChromeCaches, kProgram, L"Chrome.exe"), true},
    {kBrowsers, L"Scansogouexplorer", L"搜狗浏览器临时文件", kBrowseTemp, 1, kFiles,
     LookedUp(SogouCaches, kProgram, L"sogouexplorer.exe"), true},
    {kBrowsers, L"ScanMaxthon", L"遨游浏览器临时文件", kBrowseTemp, 1, kFiles,
     LookedUp(MaxthonCaches, kProgram, L"maxthon3.exe"), true},
    {kBrowsers, L"ScanOperase", L"Opera浏览器临时文件", kBrowseTemp, 1, kFiles,
     LookedUp(OperaCaches, kProgram, L"Opera.exe"), true},
    {kBrowsers, L"Scantheworld", L"世界之窗浏览器临时文件", kBrowseTemp, 1, kFiles,
     LookedUp(TheWorldCaches, kProgram, L"theworld.exe"), true},
    {kBrowsers, L"ScanCookie", L"清理网页Cookie", L"如果您要保存网页记录，请不要删除此项", 0, kFiles,
     Fixed(kCookies, kAnyBrowser), false},
    {kBrowsers, L"ScanWebHistory", L"网页历史记录", L"如果您要保存浏览网页的历史记录，请不要删除此项", 0, kFiles,
     Fixed(kHistories, kAnyBrowser), false},
    {kBrowsers, L"ScanWebSave", L"保存的网页表单和密码", L"如果您想保留记录，请不要删除此项", 0, kFiles,
     Fixed(kSavedForms, kAnyBrowser), false},
    {kVideo, L"ScanTTPlayer", L"千千静听临时文件", L"千千静听播放过的历史文件", 0, kFiles,
     AlwaysPresent(Fixed(kTtPlayerCaches, kProgram, L"TTPlayer.exe")), true},
    {kVideo, L"ScanFlashVedioOnline", L"Flash的Cookie文件", kVideoCache, 0, kFiles, Fixed(kFlashCookies), false},
    {kVideo, L"ScanTudouVedioOnline", L"飞速土豆视频缓存", kVideoCache, 0, kFiles, Fixed(kTudouCaches), false},
    {kVideo, L"ScanXunleiVedioOnline", L"迅雷看看和播放器缓存的电影文件", kVideoCache, 0, kFiles,
     LookedUp(XunleiCaches), false},
    {kAdvanced, L"ScanPrintfTask", L"未完成的打印任务", L"未完成的打印任务留下的文件", 0, kFiles, Fixed(kPrintTasks),
     false},
    {kAdvanced, L"Scansysdirfile", L"系统垃圾文件", L"系统盘和系统目录下常见的垃圾文件", 0, kFiles, Fixed(kSystemJunk),
     false},
    {kAdvanced, L"Scandriverbulid", L"驱动预编译文件", L"配置文件，删除后可以节约空间", 0, kFiles, Fixed(kDriverBuild),
     false},
    {kAdvanced, L"Scanharddriverbak", L"硬件驱动备份", L"如果你刚换了驱动最好别删，基本不动驱动的话就删掉", 0, kFiles,
     Fixed(kDriverBackups), false},
    {kAdvanced, L"Scanwinupdate", L"Windows更新时留下的补丁文件", L"这里保存了更新Windows时下载的更新文件", 0, kFiles,
     Fixed(kUpdateDownloads), false},
    {kRegistry, L"ScanSeAddressHistory", L"浏览器地址栏历史记录", L"浏览器访问过的网址残留信息", 0, kRegistryItem,
     kNoFiles, false},
    {kRegistry, L"ScanInvalidSoft", L"无效的软件信息", L"卸载后的软件残留信息", 0, kRegistryItem, kNoFiles, false},
    {kRegistry, L"ScanSoftInvalInstaller", L"无效的软件安装信息", L"卸载后的软件残留信息", 0, kRegistryItem, kNoFiles,
     false},
    {kRegistry, L"ScanInvalUninstall", L"无效的反安装信息", L"残留在注册表的信息", 0, kRegistryItem, kNoFiles, false},
    {kRegistry, L"ScanInvalHelp", L"无效的帮助信息", L"帮助文件残留在注册表中的信息", 0, kRegistryItem, kNoFiles,
     false},
    {kRegistry, L"ScanInvalDll", L"冗余的动态链接库", L"动态链接库的冗余信息", 0, kRegistryItem, kNoFiles, false},
    {kRegistry, L"ScanInvalMUI", L"无效的MUI缓存", L"存在注册表中的无效缓存信息", 1, kRegistryItem, kNoFiles, false},
    {kRegistry, L"ScanFileOpen", L"最近打开过的文件记录", L"这里是最近打开过的文件记录在注册表中的信息", 1,
     kRegistryItem, kNoFiles, false},
    {kRegistry, L"ScanSavaFile", L"文件打开和保存记录", L"这里是打开过的文件记录在注册表中的信息", 1, kRegistryItem,
     kNoFiles, false},
    {kRegistry, L"ScanWinSearch", L"windows搜索历史", L"这里是搜索过的文件记录在注册表中的信息", 1, kRegistryItem,
     kNoFiles, false},
    {kRegistry, L"ScanMsPaintHistory", L"windows画图工具使用历史", L"这里是用系统画图工具后的图片历史记录", 1,
     kRegistryItem, kNoFiles, false},
    {kRegistry, L"ScanWinArcHistory", L"压缩软件使用过的历史记录", L"这里是压缩或者解压缩文件后残留在注册表中的信息", 1,
     kRegistryItem, kNoFiles, false},
};

// A registry item: its root, locations and rules come from the registry items' table.
std::unique_ptr<ICleanerBase> MakeRegistryCleaner(const CleanerItemDesc& desc) {
  const RegistryItemRules& rules = *FindRegistryItem(desc.settingsKey);
  CleanerItemDesc withRules = desc;
  withRules.rootKey = rules.root;
  withRules.registryScan = rules.scan;
  withRules.registryClean = rules.clean;
  return std::make_unique<CRegistryData>(withRules, rules.locations.data(), rules.locations.size());
}

}  // namespace

std::span<const wchar_t* const> CatalogueGroups() { return kGroups; }
std::span<const CatalogueItem> CatalogueItems() { return kItems; }

std::unique_ptr<ICleanerBase> MakeCatalogueItem(const CatalogueItem& row, const PatternBases& bases,
                                                TreeItem groupNode) {
  CleanerItemDesc desc;
  desc.settingsKey = row.settingsKey;
  desc.title = row.title;
  desc.description = row.description;
  desc.recommended = row.recommended != 0;
  desc.categoryNode = groupNode;
  switch (row.kind) {
    case ItemKind::RecycleBin:
      return std::make_unique<RecycleBin>(desc);
    case ItemKind::Registry:
      return MakeRegistryCleaner(desc);
    case ItemKind::Files:
      break;
  }
  return MakeFileItem(desc, row.files, bases);
}

void ScanCatalogueBuild(CleanerList& items, ISelectionTree& tree) {
  while (const TreeItem root = tree.GetChildItem(0)) tree.DeleteItem(root);
  std::vector<TreeItem> groupNodes;
  for (const wchar_t* label : kGroups) groupNodes.push_back(tree.InsertItem(label, 0));
  const PatternBases bases = PatternBases::Find();
  for (const CatalogueItem& row : kItems) {
    std::unique_ptr<ICleanerBase> cleaner = MakeCatalogueItem(row, bases, groupNodes.at(size_t(row.group)));
    if (row.droppedWhenAbsent && !cleaner->present) continue;
    items.push_back(std::move(cleaner));
  }
}

void TreeFill(CleanerList& items, ISelectionTree& tree) {
  // The group nodes are the tree's top nodes, in the catalogue's order of groups.
  std::vector<TreeItem> groupNodes;
  for (TreeItem node = tree.GetChildItem(0); node; node = tree.GetNextSiblingItem(node)) groupNodes.push_back(node);
  TreeItem previousGroup = 0;
  for (const auto& item : items) {
    item->itemNode = tree.InsertItem(item->title, item->categoryNode);
    if (item->categoryNode != previousGroup) {
      const auto group =
          Group(std::find(groupNodes.begin(), groupNodes.end(), item->categoryNode) - groupNodes.begin());
      if (group == kAdvanced || group == kRegistry)
        tree.Collapse(item->categoryNode);
      else
        tree.Expand(item->categoryNode);
    }
    previousGroup = item->categoryNode;
  }
}
