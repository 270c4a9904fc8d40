#include "targets/chromium_browsers.h"

#include <algorithm>
#include <initializer_list>
#include <nlohmann/json.hpp>

#include "platform/platform.h"
#include "platform/text.h"
#include "targets/program_folders.h"

namespace {

using enum PatternBase;

// Where a browser keeps its user data, below a base folder. Opera keeps no profiles: its
// folder is its one profile, with the caches in a second folder of the same name below
// the local application data.
struct ChromiumBrowser {
  PatternBase base;
  const wchar_t* userData;
  bool oneProfile = false;
  // Where Windows XP kept the folder, below the profile; used only when the folder above is
  // not there, so that a machine where both lead to one folder (through Vista's junctions)
  // does not list everything twice.
  const wchar_t* legacyUserData = nullptr;
};

constexpr ChromiumBrowser kChrome{LocalAppData, L"\\Google\\Chrome\\User Data", false,
                                  L"\\Local Settings\\Application Data\\Google\\Chrome\\User Data"};
constexpr ChromiumBrowser kEdge{LocalAppData, L"\\Microsoft\\Edge\\User Data"};
constexpr ChromiumBrowser kBrave{LocalAppData, L"\\BraveSoftware\\Brave-Browser\\User Data"};
constexpr ChromiumBrowser kVivaldi{LocalAppData, L"\\Vivaldi\\User Data"};
constexpr ChromiumBrowser kQqBrowser{LocalAppData, L"\\Tencent\\QQBrowser\\User Data"};
constexpr ChromiumBrowser kSe360{AppData, L"\\360se6\\User Data"};
constexpr ChromiumBrowser kSogou{AppData, L"\\SogouExplorer\\Webkit"};  // its profiles below "Webkit"
constexpr ChromiumBrowser kOperaRoaming{AppData, L"\\Opera Software\\Opera Stable", true};
constexpr ChromiumBrowser kOperaLocal{LocalAppData, L"\\Opera Software\\Opera Stable", true};

// The browsers whose profiles hold cookies, histories and forms (Opera's local folder
// holds only caches).
constexpr ChromiumBrowser kProfileBrowsers[] = {kChrome,    kEdge,  kBrave, kVivaldi,
                                                kQqBrowser, kSe360, kSogou, kOperaRoaming};

// Caches every profile keeps, and those the browser shares between its profiles.
constexpr const wchar_t* kProfileCaches[] = {L"\\Cache\\*.*",
                                             L"\\Code Cache\\*.*",
                                             L"\\GPUCache\\*.*",
                                             L"\\Media Cache\\*.*",
                                             L"\\Service Worker\\CacheStorage\\*.*",
                                             L"\\Service Worker\\ScriptCache\\*.*",
                                             L"\\DawnGraphiteCache\\*.*",
                                             L"\\DawnWebGPUCache\\*.*"};
constexpr const wchar_t* kSharedCaches[] = {L"\\GrShaderCache\\*.*", L"\\ShaderCache\\*.*",
                                            L"\\GraphiteDawnCache\\*.*"};
// The stores, listed site by site; their journals are the stores' own business.
constexpr const wchar_t* kCookieFiles[] = {L"\\Cookies", L"\\Network\\Cookies"};
constexpr const wchar_t* kHistoryFiles[] = {L"\\History",         L"\\History-journal", L"\\Archived History",
                                            L"\\Visited Links",   L"\\Top Sites",       L"\\Top Sites-journal",
                                            L"\\Current Session", L"\\Current Tabs",    L"\\Last Session",
                                            L"\\Last Tabs",       L"\\Sessions\\*.*"};
// The cookie store is the cookie item's, which cleans it site by site.
constexpr const wchar_t* kFormFiles[] = {L"\\Web Data",     L"\\Web Data-journal", L"\\Last Tabs",
                                         L"\\Last Session", L"\\Current Session",  L"\\Visited Links",
                                         L"\\Current Tabs", L"\\Archived History", L"\\History"};

bool IsNumberedProfile(std::wstring_view name) {
  constexpr std::wstring_view kPrefix = L"Profile ";
  if (name.size() <= kPrefix.size() || !platform::EqualsNoCase(name.substr(0, kPrefix.size()), kPrefix)) return false;
  for (const wchar_t c : name.substr(kPrefix.size()))
    if (c < L'0' || c > L'9') return false;
  return true;
}

// The profile names "Local State" lists (profile.info_cache). The file is the browser's:
// a name is used only when it is one plain folder name.
std::vector<std::wstring> ListedProfileNames(const std::wstring& userData) {
  constexpr size_t kMostBytes = 16 << 20;
  std::vector<std::wstring> names;
  const std::optional<std::string> text = platform::Files().ReadWhole(userData + L"\\Local State", kMostBytes);
  if (!text) return names;
  const nlohmann::json state = nlohmann::json::parse(*text, nullptr, false);
  if (state.is_discarded() || !state.is_object()) return names;
  const auto profile = state.find("profile");
  if (profile == state.end() || !profile->is_object()) return names;
  const auto cache = profile->find("info_cache");
  if (cache == profile->end() || !cache->is_object()) return names;
  for (const auto& [key, value] : cache->items()) {
    const std::wstring name = platform::FromUtf8(key);
    // A zero or control character would cut the path short where the system reads it.
    const bool plain = std::all_of(name.begin(), name.end(), [](wchar_t c) { return c >= 0x20; }) &&
                       name.find_first_of(L"\\/:*?\"<>|") == std::wstring::npos;
    if (plain && !name.empty() && name != L"." && name != L"..") names.push_back(name);
  }
  return names;
}

std::wstring ExistingFolder(const std::optional<std::wstring>& base, const wchar_t* below) {
  if (!base || !IsAbsolutePath(*base)) return std::wstring();
  std::wstring folder = *base + below;
  return IsRealFolder(folder) ? folder : std::wstring();
}

// The browser's user-data folder on this machine, or empty.
std::wstring UserDataFolder(const PatternBases& bases, const ChromiumBrowser& browser) {
  std::wstring folder = ExistingFolder(bases.Folder(browser.base), browser.userData);
  if (folder.empty() && browser.legacyUserData) folder = ExistingFolder(bases.Folder(Profile), browser.legacyUserData);
  return folder;
}

// The folders holding the browser's profiles' files: its profiles, or the folder itself.
std::vector<std::wstring> ProfileFolders(const std::wstring& userData, const ChromiumBrowser& browser) {
  if (userData.empty()) return {};
  if (browser.oneProfile) return {userData};
  return ChromiumProfiles(userData);
}

template <size_t N>
void AddPatterns(FileItemPaths& found, const std::wstring& folder, const wchar_t* const (&texts)[N]) {
  for (const wchar_t* text : texts) found.patterns.push_back(folder + text);
}

// The caches of the browser's profiles and those they share; present when it has a profile.
FileItemPaths BrowserCaches(const PatternBases& bases, std::initializer_list<ChromiumBrowser> browsers) {
  FileItemPaths found;
  for (const ChromiumBrowser& browser : browsers) {
    const std::wstring userData = UserDataFolder(bases, browser);
    const std::vector<std::wstring> profiles = ProfileFolders(userData, browser);
    if (profiles.empty()) continue;
    found.present = true;
    for (const std::wstring& profile : profiles) AddPatterns(found, profile, kProfileCaches);
    AddPatterns(found, userData, kSharedCaches);
  }
  return found;
}

template <size_t N>
FileItemPaths PrivacyFiles(const PatternBases& bases, const wchar_t* const (&files)[N]) {
  FileItemPaths found;
  for (const ChromiumBrowser& browser : kProfileBrowsers)
    for (const std::wstring& profile : ProfileFolders(UserDataFolder(bases, browser), browser))
      AddPatterns(found, profile, files);
  return found;
}

}  // namespace

std::vector<std::wstring> ChromiumProfiles(const std::wstring& userData) {
  std::vector<std::wstring> names;
  auto add = [&](const std::wstring& name) {
    for (const std::wstring& known : names)
      if (platform::EqualsNoCase(known, name)) return;
    if (IsRealFolder(userData + L"\\" + name)) names.push_back(name);
  };
  add(L"Default");
  for (const std::wstring& name : RealSubfolderNames(userData))
    if (IsNumberedProfile(name)) add(name);
  for (const std::wstring& name : ListedProfileNames(userData)) add(name);
  std::vector<std::wstring> folders;
  for (const std::wstring& name : names) folders.push_back(userData + L"\\" + name);
  return folders;
}

FileItemPaths ChromeCaches(const PatternBases& bases) { return BrowserCaches(bases, {kChrome}); }
FileItemPaths EdgeCaches(const PatternBases& bases) { return BrowserCaches(bases, {kEdge}); }
FileItemPaths BraveCaches(const PatternBases& bases) { return BrowserCaches(bases, {kBrave}); }
FileItemPaths VivaldiCaches(const PatternBases& bases) { return BrowserCaches(bases, {kVivaldi}); }
FileItemPaths QqBrowserCaches(const PatternBases& bases) { return BrowserCaches(bases, {kQqBrowser}); }
FileItemPaths Se360ChromiumCaches(const PatternBases& bases) { return BrowserCaches(bases, {kSe360}); }
FileItemPaths SogouChromiumCaches(const PatternBases& bases) { return BrowserCaches(bases, {kSogou}); }
FileItemPaths OperaChromiumCaches(const PatternBases& bases) {
  return BrowserCaches(bases, {kOperaRoaming, kOperaLocal});
}

FileItemPaths ChromiumCookies(const PatternBases& bases) { return PrivacyFiles(bases, kCookieFiles); }
FileItemPaths ChromiumHistories(const PatternBases& bases) { return PrivacyFiles(bases, kHistoryFiles); }
FileItemPaths ChromiumSavedForms(const PatternBases& bases) { return PrivacyFiles(bases, kFormFiles); }
