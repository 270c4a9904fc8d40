/*
 * Keeps the catalogue in constant tables (the group labels, the path patterns of each file item
 * and one row per item) and turns each row into a cleaner object. ScanCatalogueBuild resets the
 * tree to bare group nodes, builds every row's cleaner on one shared set of base folders and keeps
 * the cleaners in table order. TreeFill, run after it on the same tree, hangs a node per cleaner
 * under the group node recorded in the cleaner and opens or closes each group. A row's group
 * number is a position both in kGroups and in the list of group nodes, so kGroups, the Group enum
 * and the rows must keep one order.
 */
#include "catalogue/scan_catalogue.h"

#include <algorithm>
#include <string>

#include "engine/recycle_bin.h"
#include "registry/registry_data.h"
#include "registry/registry_items.h"
#include "targets/app_caches.h"
#include "targets/browser_caches.h"
#include "targets/chromium_browsers.h"

namespace {

// The labels of the top-level nodes, one per Group value and in the same order.
constexpr const wchar_t* kGroups[] = {L"普通路径",     L"浏览器文件", L"视频缓存文件",
                                      L"应用程序缓存", L"高级路径",   L"注册表"};
// TreeFill compares against kAdvanced and kRegistry, so reordering the enum apart from the labels
// changes which groups start closed.
enum Group { kCommon, kBrowsers, kVideo, kApps, kAdvanced, kRegistry };

using enum PatternBase;

// The patterns of the file items, each below a base folder.
constexpr PatternEntry kUserTemp[] = {{Temp, L"\\*.*"}};  // the temp folder's own backslash is doubled: read as one
// Each entry names a kind of base folder and the part of the path below it. Most parts start with
// a backslash, while those on DriveRoot do not.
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
// The caches Windows and the graphics drivers keep, rebuilt when they are needed.
constexpr PatternEntry kShaderCaches[] = {{LocalAppData, L"\\D3DSCache\\*.*"},
                                          {LocalAppData, L"\\NVIDIA\\DXCache\\*.*"},
                                          {LocalAppData, L"\\NVIDIA\\GLCache\\*.*"},
                                          {LocalAppData, L"\\AMD\\DxCache\\*.*"},
                                          {LocalAppData, L"\\Intel\\ShaderCache\\*.*"}};
// The files Explorer holds open stay, as any file in use does.
constexpr PatternEntry kThumbnailCaches[] = {{LocalAppData, L"\\Microsoft\\Windows\\Explorer\\thumbcache_*.db"},
                                             {LocalAppData, L"\\Microsoft\\Windows\\Explorer\\iconcache_*.db"}};
constexpr PatternEntry kCrashDumps[] = {{LocalAppData, L"\\CrashDumps\\*.*"}};
constexpr PatternEntry kErrorReports[] = {{LocalAppData, L"\\Microsoft\\Windows\\WER\\*.*"},
                                          {ProgramDataAsAdmin, L"\\Microsoft\\Windows\\WER\\ReportArchive\\*.*"},
                                          {ProgramDataAsAdmin, L"\\Microsoft\\Windows\\WER\\ReportQueue\\*.*"},
                                          {ProgramDataAsAdmin, L"\\Microsoft\\Windows\\WER\\Temp\\*.*"}};
constexpr PatternEntry kDeliveryOptimization[] = {
    {WindowsAsAdmin,
     L"\\ServiceProfiles\\NetworkService\\AppData\\Local\\Microsoft\\Windows\\DeliveryOptimization\\Cache\\*.*"}};
// The log being written is held open, and so stays.
constexpr PatternEntry kServicingLogs[] = {{WindowsAsAdmin, L"\\Logs\\CBS\\*.log"},
                                           {WindowsAsAdmin, L"\\Logs\\CBS\\*.cab"}};
constexpr PatternEntry kTtPlayerCaches[] = {{Profile, L"\\Application Data\\TTPlayer\\cache\\*.*"}};
// Wildcard folders and single named files are mixed here. In the cookies row, FixedThenLookedUp
// adds the look-up's per-profile files to these fixed entries.
constexpr PatternEntry kCookies[] = {
    {Profile, L"\\Cookies\\*.*"},
    {Profile, L"\\Application Data\\SogouExplorer\\WebKit\\cookies"},
    {Profile, L"\\Application Data\\SogouExplorer\\cookie\\*.*"},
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
// Chrome's files, and those of every other Chromium browser, in each profile, are the
// look-ups' (ChromiumCookies, ChromiumHistories, ChromiumSavedForms).
constexpr PatternEntry kSavedForms[] = {
    {TheWorld, L"Data\\user.dat"},
    {FirefoxLocalProfile, L"\\*.sqlite"},
    {Profile, L"\\Application Data\\SogouExplorer\\uhistory.db"},
    {Profile, L"\\Application Data\\360se\\data\\user.dat"},
    {Profile, L"\\Application Data\\opera\\opera\\global_history.dat"},
    {Profile, L"\\Application Data\\opera\\opera\\typed_history.xml"},
    {Profile, L"\\Application Data\\opera\\opera\\vlink4.dat"},
    {Profile, L"\\Application Data\\opera\\opera\\opcache\\dcache4.url"},
};

// A file item whose patterns are all built on the base folders.
constexpr FileItemRow Fixed(std::span<const PatternEntry> patterns, RunningCheck check = RunningCheck::None,
                            const wchar_t* program = nullptr, PatternScan scan = PatternScan::Probed) {
  // The fields in order: the patterns, no look-up, both flags false, then the check, the program
  // and the scan mode. Every path comes from the table. The scan defaults to Probed, and only the
  // prefetch row asks for Counted.
  return {patterns, nullptr, false, false, check, program, scan};
}
// A file item whose program is looked up, and is there or not.
constexpr FileItemRow LookedUp(FileItemPaths (*lookUp)(const PatternBases&), RunningCheck check = RunningCheck::None,
                               const wchar_t* program = nullptr, std::span<const PatternEntry> patterns = {}) {
  // The patterns default to none, so the look-up alone supplies the paths unless fixed patterns
  // are passed as well, as one row of the common group does. The scan mode here is always Probed.
  return {patterns, lookUp, false, false, check, program, PatternScan::Probed};
}
// A file item of fixed patterns that a look-up adds to.
constexpr FileItemRow FixedThenLookedUp(std::span<const PatternEntry> patterns,
                                        FileItemPaths (*lookUp)(const PatternBases&), RunningCheck check) {
  // This differs from LookedUp in setting the first flag true and in taking no program name. The
  // three browser-record rows at the end of the browser group use it, each with kAnyBrowser.
  return {patterns, lookUp, true, false, check, nullptr, PatternScan::Probed};
}
// An item that lists the cookie stores among its patterns site by site.
constexpr FileItemRow ReadsCookieStores(FileItemRow row) {
  // The row is taken and returned by value, so this wraps a builder call inside a constant table
  // entry. Only the cookies row uses it.
  row.readsCookieStores = true;
  return row;
}
constexpr FileItemRow AlwaysPresent(FileItemRow row) {
  // Only the row in the video group with a program check uses this.
  row.alwaysPresent = true;
  return row;
}
// An empty row, with no patterns and no look-up, for the recycle-bin and registry rows.
// MakeCatalogueItem never passes their files on.
constexpr FileItemRow kNoFiles{};

// Description strings shared by several rows of one group.
constexpr wchar_t kBrowseTemp[] = L"浏览网页的时候产生的临时文件";
constexpr wchar_t kAppCache[] = L"应用程序运行时产生的缓存，删除后会自动重建";
constexpr wchar_t kVideoCache[] = L"在线观看的视频在本地的缓存内容,请确定不再观看后删除";
// Short names that keep each table row to two lines.
constexpr auto kFiles = ItemKind::Files;
constexpr auto kBin = ItemKind::RecycleBin;
constexpr auto kRegistryItem = ItemKind::Registry;
constexpr auto kProgram = RunningCheck::Program;
constexpr auto kAnyBrowser = RunningCheck::AnyBrowser;

// Each row gives the group, settings key, alias, title, description, recommended flag, kind, file
// row and droppedWhenAbsent flag, in the order the items are scanned and shown. For example, the
// recycle-bin row is kCommon, recommended 1, kind kBin with kNoFiles, and false at the end, so it
// is kept whether present or not. Two browser rows share a settings key, and only their aliases
// tell them apart. ScanCatalogueBuild leaves out a row flagged true at the end when its cleaner is
// not present.
const CatalogueItem kItems[] = {
    {kCommon, L"ScanUserTempFile", L"user-temp", L"用户临时文件", L"用户应用程序留下的痕迹", 1, kFiles,
     Fixed(kUserTemp), false},
    {kCommon, L"ScanWindowPrefetch", L"prefetch", L"Windows预读文件", L"系统预先装载的文件,删除可以节约空间", 1, kFiles,
     Fixed(kPrefetch, RunningCheck::None, nullptr, PatternScan::Counted), false},
    {kCommon, L"ScanMSNRunTemp", L"msn-temp", L"MSN运行缓冲文件", L"MSN运行产生的各种临时文件", 1, kFiles,
     Fixed(kMsnRunTemp, RunningCheck::ProgramUnmarked, L"msnmsgr.exe"), false},
    {kCommon, L"ScanQQRunTemp", L"qq-temp", L"QQ运行产生的临时文件", L"QQ运行过程中产生的各种临时文件", 1, kFiles,
     LookedUp(QqRunTemp, RunningCheck::None, nullptr, kQqRunTemp), false},
    {kCommon, L"ScanQQTalkFile", L"qq-received-files", L"QQ聊天收发的文件和图片", L"包括图片和收发的文件，请确认后删除",
     0, kFiles, LookedUp(QqReceivedFiles), false},
    {kCommon, L"ScanOpenHistroy", L"recent-files", L"最近打开的文件历史记录", L"以前打开过的文件历史记录，可以直接删除",
     1, kFiles, Fixed(kOpenHistory), false},
    {kCommon, L"ScanRecycleBin", L"recycle-bin", L"回收站", L"您放到回收站中的文件", 1, kBin, kNoFiles, false},
    {kCommon, L"ScanShaderCache", L"shader-cache", L"显卡着色器缓存",
     L"显卡驱动和DirectX保存的着色器缓存，删除后会自动重建", 1, kFiles, Fixed(kShaderCaches), false},
    {kCommon, L"ScanThumbnailCache", L"thumbnail-cache", L"缩略图和图标缓存",
     L"资源管理器保存的缩略图和图标，删除后会自动重建", 1, kFiles, Fixed(kThumbnailCaches), false},
    {kBrowsers, L"ScanIESExplore", L"ie", L"IE等浏览器临时文件", kBrowseTemp, 1, kFiles, Fixed(kIeCaches, kAnyBrowser),
     false},
    {kBrowsers, L"ScanFireFox", L"browser-360", L"360浏览器临时文件", kBrowseTemp, 1, kFiles,
     LookedUp(Se360Caches, kProgram, L"360se.exe"), true},
    {kBrowsers, L"ScanFireFox", L"firefox", L"火狐浏览器临时文件", kBrowseTemp, 1, kFiles,
     LookedUp(FirefoxCaches, kProgram, L"firefox.exe"), true},
    {kBrowsers, L"ScanChrome", L"chrome", L"谷歌浏览器临时文件", kBrowseTemp, 1, kFiles,
     LookedUp(ChromeCaches, kProgram, L"Chrome.exe"), true},
    {kBrowsers, L"ScanEdge", L"edge", L"Edge浏览器临时文件", kBrowseTemp, 1, kFiles,
     LookedUp(EdgeCaches, kProgram, L"msedge.exe"), true},
    {kBrowsers, L"ScanBrave", L"brave", L"Brave浏览器临时文件", kBrowseTemp, 1, kFiles,
     LookedUp(BraveCaches, kProgram, L"brave.exe"), true},
    {kBrowsers, L"ScanVivaldi", L"vivaldi", L"Vivaldi浏览器临时文件", kBrowseTemp, 1, kFiles,
     LookedUp(VivaldiCaches, kProgram, L"vivaldi.exe"), true},
    {kBrowsers, L"ScanQQBrowser", L"qq-browser", L"QQ浏览器临时文件", kBrowseTemp, 1, kFiles,
     LookedUp(QqBrowserCaches, kProgram, L"QQBrowser.exe"), true},
    {kBrowsers, L"Scansogouexplorer", L"sogou", L"搜狗浏览器临时文件", kBrowseTemp, 1, kFiles,
     LookedUp(SogouCaches, kProgram, L"sogouexplorer.exe"), true},
    {kBrowsers, L"ScanMaxthon", L"maxthon", L"遨游浏览器临时文件", kBrowseTemp, 1, kFiles,
     LookedUp(MaxthonCaches, kProgram, L"maxthon3.exe"), true},
    {kBrowsers, L"ScanOperase", L"opera", L"Opera浏览器临时文件", kBrowseTemp, 1, kFiles,
     LookedUp(OperaCaches, kProgram, L"Opera.exe"), true},
    {kBrowsers, L"Scantheworld", L"theworld", L"世界之窗浏览器临时文件", kBrowseTemp, 1, kFiles,
     LookedUp(TheWorldCaches, kProgram, L"theworld.exe"), true},
    {kBrowsers, L"ScanCookie", L"cookies", L"清理网页Cookie", L"如果您要保存网页记录，请不要删除此项", 0, kFiles,
     ReadsCookieStores(FixedThenLookedUp(kCookies, ChromiumCookies, kAnyBrowser)), false},
    {kBrowsers, L"ScanWebHistory", L"web-history", L"网页历史记录", L"如果您要保存浏览网页的历史记录，请不要删除此项",
     0, kFiles, FixedThenLookedUp(kHistories, ChromiumHistories, kAnyBrowser), false},
    {kBrowsers, L"ScanWebSave", L"saved-forms", L"保存的网页表单和密码", L"如果您想保留记录，请不要删除此项", 0, kFiles,
     FixedThenLookedUp(kSavedForms, ChromiumSavedForms, kAnyBrowser), false},
    {kVideo, L"ScanTTPlayer", L"ttplayer", L"千千静听临时文件", L"千千静听播放过的历史文件", 0, kFiles,
     AlwaysPresent(Fixed(kTtPlayerCaches, kProgram, L"TTPlayer.exe")), true},
    {kVideo, L"ScanFlashVedioOnline", L"flash-cookies", L"Flash的Cookie文件", kVideoCache, 0, kFiles,
     Fixed(kFlashCookies), false},
    {kVideo, L"ScanTudouVedioOnline", L"tudou-cache", L"飞速土豆视频缓存", kVideoCache, 0, kFiles, Fixed(kTudouCaches),
     false},
    {kVideo, L"ScanXunleiVedioOnline", L"xunlei-cache", L"迅雷看看和播放器缓存的电影文件", kVideoCache, 0, kFiles,
     LookedUp(XunleiCaches), false},
    {kApps, L"ScanTeamsCache", L"teams", L"Microsoft Teams缓存", kAppCache, 1, kFiles,
     LookedUp(TeamsCaches, kProgram, L"ms-teams.exe|Teams.exe"), true},
    {kApps, L"ScanDiscordCache", L"discord", L"Discord缓存", kAppCache, 1, kFiles,
     LookedUp(DiscordCaches, kProgram, L"Discord.exe"), true},
    {kApps, L"ScanVSCodeCache", L"vscode", L"VS Code缓存和日志", kAppCache, 1, kFiles,
     LookedUp(VsCodeCaches, kProgram, L"Code.exe"), true},
    {kApps, L"ScanWeChatCache", L"wechat", L"微信缓存和临时文件", L"微信的缓存和临时文件，不包括聊天记录和收到的文件",
     1, kFiles, LookedUp(WeChatCaches, kProgram, L"WeChat.exe|Weixin.exe"), true},
    {kApps, L"ScanQQNTCache", L"qq-nt", L"QQ NT缓存和临时文件", L"新版QQ的缓存和临时文件，不包括聊天记录和收到的文件",
     1, kFiles, LookedUp(QqNtCaches, kProgram, L"QQ.exe"), true},
    {kAdvanced, L"ScanPrintfTask", L"print-jobs", L"未完成的打印任务", L"未完成的打印任务留下的文件", 0, kFiles,
     Fixed(kPrintTasks), false},
    {kAdvanced, L"Scansysdirfile", L"system-junk", L"系统垃圾文件", L"系统盘和系统目录下常见的垃圾文件", 0, kFiles,
     Fixed(kSystemJunk), false},
    {kAdvanced, L"Scandriverbulid", L"driver-build", L"驱动预编译文件", L"配置文件，删除后可以节约空间", 0, kFiles,
     Fixed(kDriverBuild), false},
    {kAdvanced, L"Scanharddriverbak", L"driver-backups", L"硬件驱动备份",
     L"如果你刚换了驱动最好别删，基本不动驱动的话就删掉", 0, kFiles, Fixed(kDriverBackups), false},
    {kAdvanced, L"Scanwinupdate", L"update-downloads", L"Windows更新时留下的补丁文件",
     L"这里保存了更新Windows时下载的更新文件", 0, kFiles, Fixed(kUpdateDownloads), false},
    {kAdvanced, L"ScanDeliveryOptimization", L"delivery-optimization", L"传递优化缓存",
     L"Windows更新在电脑之间共享下载时留下的缓存", 1, kFiles, Fixed(kDeliveryOptimization), false},
    {kAdvanced, L"ScanServicingLogs", L"servicing-logs", L"Windows组件服务日志", L"安装更新和系统组件时留下的旧日志", 0,
     kFiles, Fixed(kServicingLogs), false},
    {kAdvanced, L"ScanErrorReports", L"error-reports", L"Windows错误报告",
     L"程序出错时系统保存的错误报告，排查问题时可能需要", 0, kFiles, Fixed(kErrorReports), false},
    {kAdvanced, L"ScanCrashDumps", L"crash-dumps", L"程序崩溃转储文件", L"程序崩溃时保存的内存转储，排查问题时可能需要",
     0, kFiles, Fixed(kCrashDumps), false},
    {kRegistry, L"ScanSeAddressHistory", L"typed-urls", L"浏览器地址栏历史记录", L"浏览器访问过的网址残留信息", 0,
     kRegistryItem, kNoFiles, false},
    {kRegistry, L"ScanInvalidSoft", L"stale-software", L"无效的软件信息", L"卸载后的软件残留信息", 0, kRegistryItem,
     kNoFiles, false},
    {kRegistry, L"ScanSoftInvalInstaller", L"stale-installer", L"无效的软件安装信息", L"卸载后的软件残留信息", 0,
     kRegistryItem, kNoFiles, false},
    {kRegistry, L"ScanInvalUninstall", L"stale-uninstall", L"无效的反安装信息", L"残留在注册表的信息", 0, kRegistryItem,
     kNoFiles, false},
    {kRegistry, L"ScanInvalHelp", L"stale-help", L"无效的帮助信息", L"帮助文件残留在注册表中的信息", 0, kRegistryItem,
     kNoFiles, false},
    {kRegistry, L"ScanInvalDll", L"stale-dlls", L"冗余的动态链接库", L"动态链接库的冗余信息", 0, kRegistryItem,
     kNoFiles, false},
    {kRegistry, L"ScanInvalMUI", L"stale-mui-cache", L"无效的MUI缓存", L"存在注册表中的无效缓存信息", 1, kRegistryItem,
     kNoFiles, false},
    {kRegistry, L"ScanFileOpen", L"recent-docs", L"最近打开过的文件记录", L"这里是最近打开过的文件记录在注册表中的信息",
     1, kRegistryItem, kNoFiles, false},
    {kRegistry, L"ScanSavaFile", L"open-save-history", L"文件打开和保存记录", L"这里是打开过的文件记录在注册表中的信息",
     1, kRegistryItem, kNoFiles, false},
    {kRegistry, L"ScanWinSearch", L"search-history", L"windows搜索历史", L"这里是搜索过的文件记录在注册表中的信息", 1,
     kRegistryItem, kNoFiles, false},
    {kRegistry, L"ScanMsPaintHistory", L"paint-history", L"windows画图工具使用历史",
     L"这里是用系统画图工具后的图片历史记录", 1, kRegistryItem, kNoFiles, false},
    {kRegistry, L"ScanWinArcHistory", L"winrar-history", L"压缩软件使用过的历史记录",
     L"这里是压缩或者解压缩文件后残留在注册表中的信息", 1, kRegistryItem, kNoFiles, false},
    {kRegistry, L"ScanRunHistory", L"run-history", L"运行对话框历史记录", L"这里是在“运行”对话框中输入过的命令", 0,
     kRegistryItem, kNoFiles, false},
    {kRegistry, L"ScanTypedPaths", L"typed-paths", L"资源管理器地址栏历史记录",
     L"这里是在资源管理器地址栏中输入过的位置", 0, kRegistryItem, kNoFiles, false},
    {kRegistry, L"ScanExplorerSearch", L"explorer-search", L"资源管理器搜索历史", L"这里是在资源管理器中搜索过的内容",
     0, kRegistryItem, kNoFiles, false},
    {kRegistry, L"ScanOpenSavePlaces", L"open-save-places", L"打开和保存对话框的文件记录",
     L"这里是在打开和保存对话框中用过的文件", 0, kRegistryItem, kNoFiles, false},
    {kRegistry, L"ScanLastVisitedPlaces", L"last-visited-places", L"程序最近使用的文件夹记录",
     L"这里是各个程序在打开和保存对话框中最后用过的文件夹", 0, kRegistryItem, kNoFiles, false},
};

// A registry item: its root, locations and rules come from the registry items' table.
std::unique_ptr<ICleanerBase> MakeRegistryCleaner(const CleanerItemDesc& desc) {
  // The look-up result is dereferenced directly, so every registry row's settings key needs an
  // entry in the registry items' table. The copied description takes the root key and the scan and
  // clean rules, and the locations go to CRegistryData as a pointer and a count.
  const RegistryItemRules& rules = *FindRegistryItem(desc.settingsKey);
  CleanerItemDesc withRules = desc;
  withRules.rootKey = rules.root;
  withRules.registryScan = rules.scan;
  withRules.registryClean = rules.clean;
  return std::make_unique<CRegistryData>(withRules, rules.locations.data(), rules.locations.size());
}

}  // namespace

// Both return views over static arrays, which stay valid for the whole run.
std::span<const wchar_t* const> CatalogueGroups() { return kGroups; }
std::span<const CatalogueItem> CatalogueItems() { return kItems; }

std::unique_ptr<ICleanerBase> MakeCatalogueItem(const CatalogueItem& row, const PatternBases& bases,
                                                TreeItem groupNode) {
  // The fields every kind shares are copied first. Recommended is an int in the row and becomes
  // true for any value but 0. The group node is the parent TreeFill later inserts this item under.
  CleanerItemDesc desc;
  desc.settingsKey = row.settingsKey;
  desc.alias = row.alias;
  desc.title = row.title;
  desc.description = row.description;
  desc.recommended = row.recommended != 0;
  desc.categoryNode = groupNode;
  // Recycle-bin and registry rows return here without looking at the row's files. Only file rows
  // go on to MakeFileItem with the bases.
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
  // Each group goes in unticked as the last top-level node, so groupNodes[i] is the node of label
  // i.
  for (const wchar_t* label : kGroups) groupNodes.push_back(tree.InsertItem(label, 0));
  // The base folders are found once and shared by every item built below.
  const PatternBases bases = PatternBases::Find();
  for (const CatalogueItem& row : kItems) {
    // .at throws on a group number outside the node list instead of reading past its end.
    std::unique_ptr<ICleanerBase> cleaner = MakeCatalogueItem(row, bases, groupNodes.at(size_t(row.group)));
    // A dropped cleaner is destroyed here. Items receives only what is kept, appended after
    // anything it already held.
    if (row.droppedWhenAbsent && !cleaner->present) continue;
    items.push_back(std::move(cleaner));
  }
}

// categoryNode values must be the top-level nodes ScanCatalogueBuild made on this same tree.
void TreeFill(CleanerList& items, ISelectionTree& tree) {
  // The group nodes are the tree's top nodes, in the catalogue's order of groups.
  std::vector<TreeItem> groupNodes;
  // The group nodes are read back from the tree in order, not handed over by ScanCatalogueBuild.
  for (TreeItem node = tree.GetChildItem(0); node; node = tree.GetNextSiblingItem(node)) groupNodes.push_back(node);
  TreeItem previousGroup = 0;
  for (const auto& item : items) {
    // Each cleaner's node is appended unticked under its group and kept in itemNode.
    item->itemNode = tree.InsertItem(item->title, item->categoryNode);
    // Expand or Collapse runs once for each run of consecutive items in one group. With items in
    // catalogue order that is once per group, and a group left with no items is neither opened nor
    // closed.
    if (item->categoryNode != previousGroup) {
      // The group node's position among the top nodes gives its Group value: a node third in line
      // gives 2, kVideo. A node that is not found gives the list's length, which is neither closed
      // group, so it is expanded.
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
