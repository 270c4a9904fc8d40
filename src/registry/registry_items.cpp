/*
 * Holds the registry items as one table: each entry gives a settings key, a root, the key paths
 * below that root, a scan rule, and DeleteFoundEntries as its clean rule. RegistryItems hands out
 * the whole table, FindRegistryItem picks one entry by its settings key, and IsInCleanedArea tells
 * whether a key lies in any item's locations. All three read the same table, which is built on
 * first use.
 */
#include "registry/registry_items.h"

#include "platform/text.h"
#include "registry/registry_data.h"
#include "registry/scan_rules.h"

namespace {

using platform::RegistryRoot;
constexpr RegistryRoot kUser = RegistryRoot::CurrentUser;
constexpr RegistryRoot kMachine = RegistryRoot::LocalMachine;

const std::vector<RegistryItemRules>& Table() {
  // A function-local static, built once on the first call: the span RegistryItems returns and the
  // pointers FindRegistryItem returns stay valid until the program ends.
  static const std::vector<RegistryItemRules> table = {
      {L"ScanSeAddressHistory",
       kUser,
       {L"Software\\Microsoft\\Internet Explorer\\TypedURLs"},
       ScanTypedUrls,
       DeleteFoundEntries},
      {L"ScanInvalidSoft",
       kMachine,
       {L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\App Management\\ARPCache"},
       ScanArpCache,
       DeleteFoundEntries},
      {L"ScanSoftInvalInstaller",
       kMachine,
       {L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Installer\\Folders"},
       ScanInstallerFolders,
       DeleteFoundEntries},
      {L"ScanInvalUninstall",
       kMachine,
       {L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall"},
       ScanUninstallEntries,
       DeleteFoundEntries},
      {L"ScanInvalHelp", kMachine, {L"SOFTWARE\\Microsoft\\Windows\\Help"}, ScanHelpFiles, DeleteFoundEntries},
      {L"ScanInvalDll",
       kMachine,
       {L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\SharedDlls"},
       ScanSharedDlls,
       DeleteFoundEntries},
      {L"ScanInvalMUI",
       kUser,
       {L"Software\\Microsoft\\Windows\\ShellNoRoam\\MUICache",
        L"Software\\Classes\\Local Settings\\Software\\Microsoft\\Windows\\Shell\\MuiCache"},
       ScanMuiCache,
       DeleteFoundEntries},
      {L"ScanFileOpen",
       kUser,
       {L"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\RecentDocs"},
       ScanRecentDocs,
       DeleteFoundEntries},
      {L"ScanSavaFile",
       kUser,
       {L"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\ComDlg32\\OpenSaveMRU"},
       ScanOpenSaveMru,
       DeleteFoundEntries},
      {L"ScanWinSearch",
       kUser,
       {L"Software\\Microsoft\\Search Assistant\\ACMru"},
       ScanSearchHistory,
       DeleteFoundEntries},
      {L"ScanMsPaintHistory",
       kUser,
       {L"Software\\Microsoft\\Windows\\CurrentVersion\\Applets\\Paint\\Recent File List"},
       ScanPaintHistory,
       DeleteFoundEntries},
      {L"ScanWinArcHistory",
       kUser,
       {L"Software\\WinRAR\\ArcHistory", L"Software\\WinRAR\\DialogEditHistory\\ArcName",
        L"Software\\WinRAR\\DialogEditHistory\\ExtrPath"},
       ScanArchiverHistory,
       DeleteFoundEntries},
      {L"ScanRunHistory",
       kUser,
       {L"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\RunMRU"},
       ScanRunHistory,
       DeleteFoundEntries},
      {L"ScanTypedPaths",
       kUser,
       {L"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\TypedPaths"},
       ScanTypedPaths,
       DeleteFoundEntries},
      {L"ScanExplorerSearch",
       kUser,
       {L"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\WordWheelQuery"},
       ScanExplorerSearches,
       DeleteFoundEntries},
      {L"ScanOpenSavePlaces",
       kUser,
       {L"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\ComDlg32\\OpenSavePidlMRU"},
       ScanOpenSavePlaces,
       DeleteFoundEntries},
      {L"ScanLastVisitedPlaces",
       kUser,
       {L"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\ComDlg32\\LastVisitedPidlMRU"},
       ScanLastVisitedPlaces,
       DeleteFoundEntries},
  };
  return table;
}

}  // namespace

std::span<const RegistryItemRules> RegistryItems() { return Table(); }

const RegistryItemRules* FindRegistryItem(std::wstring_view settingsKey) {
  // The comparison is exact and case-sensitive, and the first matching entry is returned; nullptr
  // when no item has that key.
  for (const RegistryItemRules& item : Table())
    if (settingsKey == item.settingsKey) return &item;
  return nullptr;
}

bool IsInCleanedArea(platform::RegistryRoot root, std::wstring_view path) {
  // Only items of the same root count, so a root that is neither CurrentUser nor LocalMachine
  // always gives false.
  for (const RegistryItemRules& item : Table()) {
    if (item.root != root) continue;
    // The location must be a case-insensitive prefix that ends at a component boundary. For
    // example, a location ending in "TypedURLs" matches that key and "TypedURLs\\a", but not
    // "TypedURLsOld", because the next character must be a backslash or the path's end.
    for (std::wstring_view location : item.locations)
      if (path.size() >= location.size() && platform::EqualsNoCase(path.substr(0, location.size()), location) &&
          (path.size() == location.size() || path[location.size()] == L'\\'))
        return true;
  }
  return false;
}
