#include "catalogue/scan_catalogue.h"

#include <algorithm>
#include <string>

#include "engine/recycle_bin.h"
#include "registry/registry_data.h"
#include "registry/registry_items.h"
#include "targets/app_caches.h"
#include "targets/browser_caches.h"
#include "targets/browser_privacy.h"
#include "targets/system_junk.h"

namespace {

constexpr const wchar_t* kGroups[] = {L"普通路径", L"浏览器文件", L"视频缓存文件", L"高级路径", L"注册表"};
enum Group { kCommon, kBrowsers, kVideo, kAdvanced, kRegistry };

template <typename Cleaner>
std::unique_ptr<ICleanerBase> Make(const CleanerItemDesc& desc) {
  return std::make_unique<Cleaner>(desc);
}

template <PathProvider provider>
std::unique_ptr<ICleanerBase> MakeFileCleaner(const CleanerItemDesc& desc) {
  CleanerItemDesc withPaths = desc;
  withPaths.pathProvider = provider;
  return std::make_unique<CFileCleaner>(withPaths);
}

// A registry item: its root, locations and rules come from the registry items' table.
std::unique_ptr<ICleanerBase> MakeRegistryCleaner(const CleanerItemDesc& desc) {
  const RegistryItemRules& rules = *FindRegistryItem(desc.settingsKey);
  CleanerItemDesc withRules = desc;
  withRules.rootKey = rules.root;
  withRules.registryScan = rules.scan;
  withRules.registryClean = rules.clean;
  return std::make_unique<CRegistryData>(withRules, rules.locations.data(), rules.locations.size());
}

constexpr wchar_t kBrowseTemp[] = L"浏览网页的时候产生的临时文件";
constexpr wchar_t kVideoCache[] = L"在线观看的视频在本地的缓存内容,请确定不再观看后删除";

const CatalogueItem kItems[] = {
    {kCommon, L"ScanUserTempFile", L"用户临时文件", L"用户应用程序留下的痕迹", 1,
     MakeFileCleaner<ScanUserTempFilePaths>, false},
    {kCommon, L"ScanWindowPrefetch", L"Windows预读文件", L"系统预先装载的文件,删除可以节约空间", 1,
     MakeFileCleaner<ScanWindowPrefetchPaths>, false},
    {kCommon, L"ScanMSNRunTemp", L"MSN运行缓冲文件", L"MSN运行产生的各种临时文件", 1,
     MakeFileCleaner<ScanMsnRunTempPaths>, false},
    {kCommon, L"ScanQQRunTemp", L"QQ运行产生的临时文件", L"QQ运行过程中产生的各种临时文件", 1, Make<CQQTalkCache>,
     false},
    {kCommon, L"ScanQQTalkFile", L"QQ聊天收发的文件和图片", L"包括图片和收发的文件，请确认后删除", 0,
     Make<CQQImageCache>, false},
    {kCommon, L"ScanOpenHistroy", L"最近打开的文件历史记录", L"以前打开过的文件历史记录，可以直接删除", 1,
     MakeFileCleaner<ScanOpenHistoryPaths>, false},
    {kCommon, L"ScanRecycleBin", L"回收站", L"您放到回收站中的文件", 1, Make<RecycleBin>, false},
    {kBrowsers, L"ScanIESExplore", L"IE等浏览器临时文件", kBrowseTemp, 1, Make<CIEClean>, false},
    {kBrowsers, L"ScanFireFox", L"360浏览器临时文件", kBrowseTemp, 1, Make<C360Clean>, true},
    {kBrowsers, L"ScanFireFox", L"火狐浏览器临时文件", kBrowseTemp, 1, Make<CFireFoxClean>, true},
    {kBrowsers, L"ScanChrome", L"谷歌浏览器临时文件", kBrowseTemp, 1, Make<CChromClean>, true},
    {kBrowsers, L"Scansogouexplorer", L"搜狗浏览器临时文件", kBrowseTemp, 1, Make<CKSogoClean>, true},
    {kBrowsers, L"ScanMaxthon", L"遨游浏览器临时文件", kBrowseTemp, 1, Make<CMaxthonclean>, true},
    {kBrowsers, L"ScanOperase", L"Opera浏览器临时文件", kBrowseTemp, 1, Make<COperaclean>, true},
    {kBrowsers, L"Scantheworld", L"世界之窗浏览器临时文件", kBrowseTemp, 1, Make<Ctheworldclean>, true},
    {kBrowsers, L"ScanCookie", L"清理网页Cookie", L"如果您要保存网页记录，请不要删除此项", 0, Make<CookClean>, false},
    {kBrowsers, L"ScanWebHistory", L"网页历史记录", L"如果您要保存浏览网页的历史记录，请不要删除此项", 0,
     Make<CWedHisFile>, false},
    {kBrowsers, L"ScanWebSave", L"保存的网页表单和密码", L"如果您想保留记录，请不要删除此项", 0, Make<CPswdFile>,
     false},
    {kVideo, L"ScanTTPlayer", L"千千静听临时文件", L"千千静听播放过的历史文件", 0, Make<CTTPlayer>, true},
    {kVideo, L"ScanFlashVedioOnline", L"Flash的Cookie文件", kVideoCache, 0, Make<CFlashcookie>, false},
    {kVideo, L"ScanTudouVedioOnline", L"飞速土豆视频缓存", kVideoCache, 0, Make<CFlyTudou>, false},
    {kVideo, L"ScanXunleiVedioOnline", L"迅雷看看和播放器缓存的电影文件", kVideoCache, 0, Make<CXunleiKankan>, false},
    {kAdvanced, L"ScanPrintfTask", L"未完成的打印任务", L"未完成的打印任务留下的文件", 0,
     MakeFileCleaner<ScanPrintTaskPaths>, false},
    {kAdvanced, L"Scansysdirfile", L"系统垃圾文件", L"系统盘和系统目录下常见的垃圾文件", 0,
     MakeFileCleaner<ScanSysDirFilePaths>, false},
    {kAdvanced, L"Scandriverbulid", L"驱动预编译文件", L"配置文件，删除后可以节约空间", 0,
     MakeFileCleaner<ScanDriverBuildPaths>, false},
    {kAdvanced, L"Scanharddriverbak", L"硬件驱动备份", L"如果你刚换了驱动最好别删，基本不动驱动的话就删掉", 0,
     MakeFileCleaner<ScanHardDriverBackupPaths>, false},
    {kAdvanced, L"Scanwinupdate", L"Windows更新时留下的补丁文件", L"这里保存了更新Windows时下载的更新文件", 0,
     MakeFileCleaner<ScanWinUpdatePaths>, false},
    {kRegistry, L"ScanSeAddressHistory", L"浏览器地址栏历史记录", L"浏览器访问过的网址残留信息", 0, MakeRegistryCleaner,
     false},
    {kRegistry, L"ScanInvalidSoft", L"无效的软件信息", L"卸载后的软件残留信息", 0, MakeRegistryCleaner, false},
    {kRegistry, L"ScanSoftInvalInstaller", L"无效的软件安装信息", L"卸载后的软件残留信息", 0, MakeRegistryCleaner,
     false},
    {kRegistry, L"ScanInvalUninstall", L"无效的反安装信息", L"残留在注册表的信息", 0, MakeRegistryCleaner, false},
    {kRegistry, L"ScanInvalHelp", L"无效的帮助信息", L"帮助文件残留在注册表中的信息", 0, MakeRegistryCleaner, false},
    {kRegistry, L"ScanInvalDll", L"冗余的动态链接库", L"动态链接库的冗余信息", 0, MakeRegistryCleaner, false},
    {kRegistry, L"ScanInvalMUI", L"无效的MUI缓存", L"存在注册表中的无效缓存信息", 1, MakeRegistryCleaner, false},
    {kRegistry, L"ScanFileOpen", L"最近打开过的文件记录", L"这里是最近打开过的文件记录在注册表中的信息", 1,
     MakeRegistryCleaner, false},
    {kRegistry, L"ScanSavaFile", L"文件打开和保存记录", L"这里是打开过的文件记录在注册表中的信息", 1,
     MakeRegistryCleaner, false},
    {kRegistry, L"ScanWinSearch", L"windows搜索历史", L"这里是搜索过的文件记录在注册表中的信息", 1, MakeRegistryCleaner,
     false},
    {kRegistry, L"ScanMsPaintHistory", L"windows画图工具使用历史", L"这里是用系统画图工具后的图片历史记录", 1,
     MakeRegistryCleaner, false},
    {kRegistry, L"ScanWinArcHistory", L"压缩软件使用过的历史记录", L"这里是压缩或者解压缩文件后残留在注册表中的信息", 1,
     MakeRegistryCleaner, false},
};

}  // namespace

std::span<const wchar_t* const> CatalogueGroups() { return kGroups; }
std::span<const CatalogueItem> CatalogueItems() { return kItems; }

void ScanCatalogueBuild(CleanerList& items, ISelectionTree& tree) {
  while (const TreeItem root = tree.GetChildItem(0)) tree.DeleteItem(root);
  std::vector<TreeItem> groupNodes;
  for (const wchar_t* label : kGroups) groupNodes.push_back(tree.InsertItem(label, 0));
  for (const CatalogueItem& row : kItems) {
    CleanerItemDesc desc;
    desc.settingsKey = row.settingsKey;
    desc.title = row.title;
    desc.description = row.description;
    desc.recommended = row.recommended;
    desc.categoryNode = groupNodes.at(size_t(row.group));
    std::unique_ptr<ICleanerBase> cleaner = row.make(desc);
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
