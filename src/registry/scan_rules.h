// The scan rules of the registry items. Each walks one location of its item:
// the stale-record rules list records whose file is missing, the history rules list
// every entry of their history.
#pragma once

#include <string>

#include "platform/platform.h"

class ICleanerBase;

// Stale software records.
void ScanArpCache(platform::RegistryRoot root, const std::wstring& location, ICleanerBase* cleaner);
void ScanInstallerFolders(platform::RegistryRoot root, const std::wstring& location, ICleanerBase* cleaner);
void ScanUninstallEntries(platform::RegistryRoot root, const std::wstring& location, ICleanerBase* cleaner);
void ScanHelpFiles(platform::RegistryRoot root, const std::wstring& location, ICleanerBase* cleaner);
void ScanSharedDlls(platform::RegistryRoot root, const std::wstring& location, ICleanerBase* cleaner);
void ScanMuiCache(platform::RegistryRoot root, const std::wstring& location, ICleanerBase* cleaner);

// Usage histories.
void ScanTypedUrls(platform::RegistryRoot root, const std::wstring& location, ICleanerBase* cleaner);
void ScanRecentDocs(platform::RegistryRoot root, const std::wstring& location, ICleanerBase* cleaner);
void ScanOpenSaveMru(platform::RegistryRoot root, const std::wstring& location, ICleanerBase* cleaner);
void ScanSearchHistory(platform::RegistryRoot root, const std::wstring& location, ICleanerBase* cleaner);
void ScanPaintHistory(platform::RegistryRoot root, const std::wstring& location, ICleanerBase* cleaner);
void ScanArchiverHistory(platform::RegistryRoot root, const std::wstring& location, ICleanerBase* cleaner);
// Explorer's histories: the Run box, the address bar, searches, the file dialogs' files
// (item ID lists, shown as the shell names them) and the folders each program last used.
void ScanRunHistory(platform::RegistryRoot root, const std::wstring& location, ICleanerBase* cleaner);
void ScanTypedPaths(platform::RegistryRoot root, const std::wstring& location, ICleanerBase* cleaner);
void ScanExplorerSearches(platform::RegistryRoot root, const std::wstring& location, ICleanerBase* cleaner);
void ScanOpenSavePlaces(platform::RegistryRoot root, const std::wstring& location, ICleanerBase* cleaner);
void ScanLastVisitedPlaces(platform::RegistryRoot root, const std::wstring& location, ICleanerBase* cleaner);
