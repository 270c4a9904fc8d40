/*
 * Reads the sample profile, a text file with one entry per line and '|'-separated fields whose
 * first field names the kind of entry. LoadSampleProfile sets the machine's known folders and lays
 * every entry out on the in-memory platform. SampleProfileFiles and SampleCookieStores only list
 * entries. Paths start with a base name such as %APPDATA%, which Expand resolves against the
 * installed platform's folders; the listings therefore match the layout only once those folders
 * are set. TargetItemsListing scans each browser and application item. It writes each finding with
 * its base folded back to a name, so the result can be compared with the expected listing file.
 */
#include "support/sample_profile.h"

#include <algorithm>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <vector>

#include "engine/cleaner_base.h"
#include "platform/text.h"
#include "support/catalogue_items.h"
#include "support/found_collector.h"
#include "targets/program_folders.h"

using platform::KnownFolder;
using platform::RegistryRoot;

namespace {

// Binary mode keeps the bytes exact for the UTF-8 decoding done by the callers.
std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + path);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

std::wstring Trim(const std::wstring& text) {
  // Only spaces, tabs and carriage returns are trimmed; the '\r' is needed because getline splits
  // on '\n' and leaves it on CRLF lines. For example, "  a b\r" gives "a b", and an all-blank line
  // gives an empty string.
  const size_t first = text.find_first_not_of(L" \t\r");
  if (first == std::wstring::npos) return std::wstring();
  return text.substr(first, text.find_last_not_of(L" \t\r") - first + 1);
}

// Splits at every '|' with no escaping, trimming each field. "file | %APPDATA%\x | 10" gives three
// fields, a line without a bar gives one field, and a trailing bar gives a last empty field.
std::vector<std::wstring> Fields(const std::wstring& line) {
  std::vector<std::wstring> fields;
  size_t start = 0;
  for (;;) {
    const size_t bar = line.find(L'|', start);
    fields.push_back(Trim(line.substr(start, bar == std::wstring::npos ? std::wstring::npos : bar - start)));
    if (bar == std::wstring::npos) return fields;
    start = bar + 1;
  }
}

// The bases in the order they are written back: longer folders first.
std::vector<std::pair<std::wstring, std::wstring>> Bases() {
  platform::ISystem& system = platform::System();
  return {{L"%LOCALAPPDATA%", system.KnownFolderPath(KnownFolder::LocalAppData)},
          {L"%APPDATA%", system.KnownFolderPath(KnownFolder::AppData)},
          {L"%COMMONDOCS%", system.KnownFolderPath(KnownFolder::CommonDocuments)},
          {L"%DOCUMENTS%", system.KnownFolderPath(KnownFolder::Documents)},
          {L"%PROGRAMDATA%", system.KnownFolderPath(KnownFolder::CommonAppData)},
          {L"%WINDOWS%", system.WindowsFolder()},
          {L"%PROFILE%", system.KnownFolderPath(KnownFolder::Profile)}};
}

// Only a leading base name is replaced, compared case-sensitively. "%APPDATA%\a.txt" becomes the
// AppData folder followed by "\a.txt", and a path with no known base is returned as written.
std::wstring Expand(std::wstring path) {
  for (const auto& [name, folder] : Bases())
    if (path.rfind(name, 0) == 0) return folder + path.substr(name.size());
  return path;
}

// A shown text with its path's base written as its name: the path begins the text, or
// (a cookie site's) follows " - ".
std::wstring Generalise(const std::wstring& shown) {
  // Only the text after the first " - " is treated as the path. Bases with an empty folder are
  // skipped, because an empty prefix would match every path. Folders are compared without regard
  // to case.
  const size_t dash = shown.find(L" - ");
  const size_t start = dash == std::wstring::npos ? 0 : dash + 3;
  const std::wstring path = shown.substr(start);
  for (const auto& [name, folder] : Bases())
    if (!folder.empty() && path.size() >= folder.size() &&
        platform::EqualsNoCase(path.substr(0, folder.size()), folder))
      return shown.substr(0, start) + name + path.substr(folder.size());
  return shown;
}

// "host=count host=count ..." of a cookie store's line.
std::map<std::wstring, uint32_t> StoreHosts(const std::wstring& text) {
  // Each word is split at its first '=', so "a.com=3 b.org=1" gives a.com→3 and b.org→1. A host
  // written twice keeps its last count, and a count that is not a number makes stoul throw.
  std::map<std::wstring, uint32_t> hosts;
  std::wistringstream words(text);
  for (std::wstring word; words >> word;) {
    const size_t equals = word.find(L'=');
    hosts[word.substr(0, equals)] = uint32_t(std::stoul(word.substr(equals + 1)));
  }
  return hosts;
}

// "HKCU\Software\X" gives CurrentUser with path "Software\X". A key with no backslash has npos + 1
// wrap to 0, so the path becomes the whole key and the root compares as the whole key. Any root
// other than the three below throws.
RegistryRoot RootOf(const std::wstring& key, std::wstring& path) {
  const size_t slash = key.find(L'\\');
  const std::wstring root = key.substr(0, slash);
  path = key.substr(slash + 1);
  if (root == L"HKCU") return RegistryRoot::CurrentUser;
  if (root == L"HKLM") return RegistryRoot::LocalMachine;
  if (root == L"HKCR") return RegistryRoot::ClassesRoot;
  throw std::runtime_error("unknown root in the sample profile");
}

}  // namespace

std::vector<SampleStore> SampleCookieStores() {
  std::vector<SampleStore> stores;
  // Blank and comment lines are not skipped here. Their first field is never "cookies", so they
  // are passed over. Field 2 of a cookies line is not used.
  std::wistringstream lines(platform::FromUtf8(ReadFile(QUIB_SAMPLE_PROFILE)));
  for (std::wstring line; std::getline(lines, line);) {
    const auto f = Fields(line);
    if (f[0] == L"cookies") stores.push_back({Expand(f[1]), StoreHosts(f[3])});
  }
  return stores;
}

std::vector<SampleFile> SampleProfileFiles() {
  std::vector<SampleFile> files;
  std::wistringstream lines(platform::FromUtf8(ReadFile(QUIB_SAMPLE_PROFILE)));
  for (std::wstring line; std::getline(lines, line);) {
    if (Trim(line).empty() || Trim(line)[0] == L'#') continue;
    const auto f = Fields(line);
    // "file" entries are junk and "keep" entries are the user's own, with their size in field 2.
    // "text" entries are never junk, and their size is the character count of the text. That count
    // equals the UTF-8 bytes stored only when every character takes one byte.
    if (f[0] == L"file" || f[0] == L"keep") files.push_back({f[0] == L"file", Expand(f[1]), std::stoull(f[2])});
    if (f[0] == L"text") files.push_back({false, Expand(f[1]), f[2].size()});
  }
  return files;
}

void LoadSampleProfile(platform::memory::MemoryPlatform& memory) {
  const std::wstring profile = kSampleProfileFolder;
  // The known folders are replaced as a whole, so any folder not listed here is gone from the
  // machine.
  memory.system.knownFolders = {{KnownFolder::Profile, profile},
                                {KnownFolder::LocalAppData, profile + L"\\AppData\\Local"},
                                {KnownFolder::AppData, profile + L"\\AppData\\Roaming"},
                                {KnownFolder::CommonDocuments, L"C:\\users\\Public\\Documents"},
                                {KnownFolder::Documents, profile + L"\\Documents"},
                                {KnownFolder::CommonAppData, L"C:\\ProgramData"},
                                {KnownFolder::ProgramFiles, L"C:\\Program Files"}};
  memory.system.windowsFolder = L"C:\\windows";
  std::wistringstream lines(platform::FromUtf8(ReadFile(QUIB_SAMPLE_PROFILE)));
  for (std::wstring line; std::getline(lines, line);) {
    if (Trim(line).empty() || Trim(line)[0] == L'#') continue;
    const auto f = Fields(line);
    std::wstring keyPath;
    if (f[0] == L"file" || f[0] == L"keep") {
      // Only the size is set for file and keep entries. Text entries are created empty and then
      // given the UTF-8 bytes of field 2.
      memory.files.AddFile(Expand(f[1]), std::stoull(f[2]));
    } else if (f[0] == L"text") {
      memory.files.AddFile(Expand(f[1]), 0);
      memory.files.SetFileBytes(Expand(f[1]), platform::ToUtf8(f[2]));
    } else if (f[0] == L"folder") {
      memory.files.AddFolder(Expand(f[1]));
    } else if (f[0] == L"reg") {
      // Field 2 is the value name and field 3 its text. regdefault writes the same text to the
      // key's default value, which has an empty name.
      const RegistryRoot root = RootOf(f[1], keyPath);
      memory.registry.SetString(root, keyPath, f[2], f[3]);
    } else if (f[0] == L"regdefault") {
      const RegistryRoot root = RootOf(f[1], keyPath);
      memory.registry.SetString(root, keyPath, L"", f[2]);
    } else if (f[0] == L"ini") {
      const std::wstring path = Expand(f[1]);
      // The folder holding the ini file is created before the entry is written into it.
      memory.files.AddFolder(path.substr(0, path.rfind(L'\\')));
      memory.ini.WriteString(path, f[2], f[3], f[4]);
    } else if (f[0] == L"cookies") {
      memory.cookieStores.AddStore(Expand(f[1]), StoreHosts(f[3]));
    } else if (f[0] != L"owns" && f[0] != L"ownskey") {
      throw std::runtime_error("unknown line in the sample profile: " + platform::ToUtf8(line));
    }
  }
}

std::string TargetItemsListing() {
  // The listing's name of each browser and application item, and its title in the catalogue.
  const std::pair<const wchar_t*, const wchar_t*> items[] = {
      {L"ScanIESExplore", L"IE等浏览器临时文件"},
      {L"Scan360se", L"360浏览器临时文件"},
      {L"ScanFireFox", L"火狐浏览器临时文件"},
      {L"ScanChrome", L"谷歌浏览器临时文件"},
      {L"Scansogouexplorer", L"搜狗浏览器临时文件"},
      {L"ScanMaxthon", L"遨游浏览器临时文件"},
      {L"ScanOperase", L"Opera浏览器临时文件"},
      {L"Scantheworld", L"世界之窗浏览器临时文件"},
      {L"ScanCookie", L"清理网页Cookie"},
      {L"ScanWebHistory", L"网页历史记录"},
      {L"ScanWebSave", L"保存的网页表单和密码"},
      {L"ScanQQTalkCache", L"QQ运行产生的临时文件"},
      {L"ScanQQImageCache", L"QQ聊天收发的文件和图片"},
      {L"ScanFlashCookie", L"Flash的Cookie文件"},
      {L"ScanFlyTudou", L"飞速土豆视频缓存"},
      {L"ScanTTPlayer", L"千千静听临时文件"},
      {L"ScanXunleiKankan", L"迅雷看看和播放器缓存的电影文件"},
      {L"ScanEdge", L"Edge浏览器临时文件"},
      {L"ScanBrave", L"Brave浏览器临时文件"},
      {L"ScanVivaldi", L"Vivaldi浏览器临时文件"},
      {L"ScanQQBrowser", L"QQ浏览器临时文件"},
      {L"ScanShaderCache", L"显卡着色器缓存"},
      {L"ScanThumbnailCache", L"缩略图和图标缓存"},
      {L"ScanDeliveryOptimization", L"传递优化缓存"},
      {L"ScanServicingLogs", L"Windows组件服务日志"},
      {L"ScanErrorReports", L"Windows错误报告"},
      {L"ScanCrashDumps", L"程序崩溃转储文件"},
      {L"ScanTeamsCache", L"Microsoft Teams缓存"},
      {L"ScanDiscordCache", L"Discord缓存"},
      {L"ScanVSCodeCache", L"VS Code缓存和日志"},
      {L"ScanWeChatCache", L"微信缓存和临时文件"},
      {L"ScanQQNTCache", L"QQ NT缓存和临时文件"},
  };
  std::wstring listing;
  for (const auto& [key, title] : items) {
    CleanerItemDesc desc;
    desc.title = key;
    // Each item is found by its catalogue title. Its description carries the listing key as its
    // title.
    auto cleaner = MakeCatalogueFileItem(title, desc);
    FoundCollector collected;
    // Every item scans in a run of its own, reporting only to its own collector, so findings never
    // mix between items.
    RunContext run;
    run.events = &collected;
    cleaner->run = &run;
    cleaner->Scan();
    // The label is cleared after the scan, so the listed label is only what ReportTotals reports;
    // it stays empty if ReportTotals reports none.
    collected.label.clear();
    cleaner->ReportTotals();
    std::vector<std::wstring> found;
    // Folding bases to names and sorting make the listing independent of the machine's folder
    // paths and of the scan order.
    for (const std::wstring& path : collected.found) found.push_back(Generalise(path));
    std::sort(found.begin(), found.end());
    // Each item's block starts with a header such as "[ScanChrome] present 1", followed by its
    // label line and one "found" line per finding.
    listing += L"[" + std::wstring(key) + L"] present " + std::to_wstring(cleaner->present) + L"\n";
    listing += L"label " + collected.label + L"\n";
    for (const std::wstring& path : found) listing += L"found " + path + L"\n";
  }
  return platform::ToUtf8(listing);
}

// The expected listing is read as raw bytes from the file named by QUIB_TARGET_ITEMS_EXPECTED, for
// comparison with the UTF-8 listing above.
std::string ExpectedTargetItemsListing() { return ReadFile(QUIB_TARGET_ITEMS_EXPECTED); }
