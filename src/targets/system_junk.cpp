/*
 * Hands each system-junk item its patterns. Each function takes the cleaner and does nothing when
 * it is null. Otherwise it calls ScanPath, or ScanFolderTree for Prefetch, on patterns built from
 * TempFolder, WindowsFolder, ProfileFolder and the program files folder.
 */
#include "targets/system_junk.h"

#include <string_view>

#include "engine/cleaner_base.h"
#include "platform/platform.h"
#include "targets/program_folders.h"

namespace {

// Junk patterns looked for in the root of the system drive alone.
constexpr std::wstring_view kDriveRootPatterns[] = {
    L"*.tmp", L"*._mp", L"*.log", L"*.gid", L"*.chk", L"*.syd", L"*.$$$",  L"*.@@@",
    L"*.~*",  L"*.gts", L"*.bak", L"*.old", L"*.wbk", L"*.xlk", L"*.ckr_",
};

std::wstring ProgramFilesFolder() {
  std::wstring folder = platform::System().KnownFolderPath(platform::KnownFolder::ProgramFiles);
  // Drops a final backslash so that "\Common Files" is not doubled, while a bare drive root such
  // as "C:\" keeps its own.
  if (folder.size() > 3 && folder.back() == L'\\') folder.pop_back();
  return folder;
}

}  // namespace

void ScanUserTempFilePaths(ICleanerBase* cleaner) {
  if (!cleaner) return;
  // TempFolder ends in a backslash: the doubled separator is read as one.
  cleaner->ScanPath(TempFolder + L"\\*.*");
}

void ScanWindowPrefetchPaths(ICleanerBase* cleaner) {
  if (!cleaner) return;
  cleaner->ScanFolderTree(WindowsFolder + L"\\Prefetch\\*.*");
}

void ScanMsnRunTempPaths(ICleanerBase* cleaner) {
  // The Windows Live cache is not scanned at all while msnmsgr.exe runs.
  if (!cleaner || cleaner->IsProcessRunning(L"msnmsgr.exe")) return;
  cleaner->ScanPath(ProgramFilesFolder() + L"\\Common Files\\Windows Live\\.cache\\*.*");
}

void ScanOpenHistoryPaths(ICleanerBase* cleaner) {
  // An empty ProfileFolder ends the scan before either Recent pattern is built.
  if (!cleaner || ProfileFolder.empty()) return;
  cleaner->ScanPath(ProfileFolder + L"\\Recent\\*.*");
  cleaner->ScanPath(ProfileFolder + L"\\Application Data\\Microsoft\\Office\\Recent\\*.*");
}

void ScanPrintTaskPaths(ICleanerBase* cleaner) {
  if (!cleaner) return;
  cleaner->ScanPath(ProfileFolder + L"\\PrintHood\\*.*");
}

void ScanSysDirFilePaths(ICleanerBase* cleaner) {
  if (!cleaner) return;
  cleaner->ScanPath(WindowsFolder + L"\\*.dmp");
  cleaner->ScanPath(WindowsFolder + L"\\Minidump\\*.dmp");
  cleaner->ScanPath(WindowsFolder + L"\\*.bak");
  cleaner->ScanPath(WindowsFolder + L"\\Temp\\*.*");
  // The drive root with its backslash, so "C:\Windows" gives "C:\"; each root pattern is appended
  // directly to it, as in "C:\*.tmp".
  const std::wstring driveRoot = WindowsFolder.substr(0, 3);
  for (std::wstring_view pattern : kDriveRootPatterns) cleaner->ScanPath(driveRoot + std::wstring(pattern));
}

void ScanDriverBuildPaths(ICleanerBase* cleaner) {
  if (!cleaner) return;
  cleaner->ScanPath(WindowsFolder + L"\\Inf\\*.PNF");
}

void ScanHardDriverBackupPaths(ICleanerBase* cleaner) {
  if (!cleaner) return;
  cleaner->ScanPath(WindowsFolder + L"\\System\\ReinstallBackups\\*.*");
}

void ScanWinUpdatePaths(ICleanerBase* cleaner) {
  if (!cleaner) return;
  cleaner->ScanPath(WindowsFolder + L"\\SoftwareDistribution\\Download\\*.*");
}
