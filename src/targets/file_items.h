// What a file item is made from: patterns built on the base folders, and the look-ups of
// other programs' folders, found once when the catalogue is built.
#pragma once

#include <memory>
#include <optional>
#include <span>
#include <string>

#include "engine/cleaner_base.h"

// The folder a pattern is built on.
enum class PatternBase {
  Profile,                // the user's profile folder, without a final backslash
  KnownProfile,           // the same; the entry is left out while it is not known
  LocalAppData,           // the local application data folder
  AppData,                // the roaming application data folder
  Temp,                   // the temporary folder, with its final backslash
  Windows,                // the Windows folder, without a final backslash
  DriveRoot,              // the root of the Windows folder's drive, with its backslash
  ProgramFiles,           // the program files folder, without a final backslash
  TheWorld,               // the TheWorld program's folder, with its backslash
  FirefoxLocalProfile,    // LocalAppData\Mozilla\Firefox\Profiles\<profile folder>
  FirefoxRoamingProfile,  // Profile\Application Data\Mozilla\Firefox\Profiles\<profile folder>
  Documents,              // the user's documents folder
  // The system's folders that only an administrator may clean: left out, and the item
  // labelled, when this run lacks the rights.
  WindowsAsAdmin,      // the Windows folder
  ProgramDataAsAdmin,  // the folder of every user's application data (%ProgramData%)
};
// A pattern: a base folder and the text appended to it.
struct PatternEntry {
  PatternBase base;
  const wchar_t* text;
};
// The bases of the patterns, found once, when the catalogue is built. A base that was not
// found leaves its entries out.
struct PatternBases {
  std::wstring profile, localAppData, appData, temp, windows, programFiles, theWorldFolder, firefoxProfile;
  std::wstring documents, programData;
  bool elevated = false;
  static PatternBases Find();
  // The folder a pattern is built on, or nothing when that base was not found.
  std::optional<std::wstring> Folder(PatternBase base) const;
};

// How a file item finds what it scans: its look-up's patterns (other programs' folders,
// and whether the program is there) and its fixed patterns, in order (the look-up's
// first unless lookUpLast).
struct FileItemRow {
  std::span<const PatternEntry> patterns;
  FileItemPaths (*lookUp)(const PatternBases& bases) = nullptr;
  bool lookUpLast = false;
  bool alwaysPresent = false;  // shown whether or not its program is found
  RunningCheck check = RunningCheck::None;
  const wchar_t* program = nullptr;  // with RunningCheck::Program or ProgramUnmarked
  PatternScan scan = PatternScan::Probed;
  bool readsCookieStores = false;  // lists cookie stores site by site (CCookieCleaner)
};

// The patterns of the entries, in order, leaving out those whose base was not found.
std::vector<std::wstring> BuildPatterns(std::span<const PatternEntry> entries, const PatternBases& bases);
std::unique_ptr<CFileCleaner> MakeFileItem(const CleanerItemDesc& desc, const FileItemRow& row,
                                           const PatternBases& bases);
