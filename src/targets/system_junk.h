// The nine system-junk items: each is a plain file cleaner whose path provider hands
// a fixed list of patterns, built from the base folders, to the file engine.
#pragma once

#include <string>

class ICleanerBase;

void ScanUserTempFilePaths(ICleanerBase* cleaner);
void ScanWindowPrefetchPaths(ICleanerBase* cleaner);
void ScanMsnRunTempPaths(ICleanerBase* cleaner);
void ScanOpenHistoryPaths(ICleanerBase* cleaner);
void ScanPrintTaskPaths(ICleanerBase* cleaner);
void ScanSysDirFilePaths(ICleanerBase* cleaner);
void ScanDriverBuildPaths(ICleanerBase* cleaner);
void ScanHardDriverBackupPaths(ICleanerBase* cleaner);
void ScanWinUpdatePaths(ICleanerBase* cleaner);
