// What the browser and application cleaners share: a list of path patterns built once
// at start-up and scanned in order, after an optional check that the owning program
// is not running.
#pragma once

#include <span>
#include <string>
#include <vector>

#include "engine/cleaner_base.h"

class CPathListCleaner : public ICleanerBase {
 public:
  // Scans every pattern in order, unless the program the item belongs to runs: then the
  // item is marked skipped and nothing is scanned.
  void Scan() override;

  std::vector<std::wstring> paths;

 protected:
  enum class RunningCheck { None, AnyBrowser, Program };
  CPathListCleaner(const CleanerItemDesc& desc, RunningCheck check, const wchar_t* programName = nullptr);

 private:
  RunningCheck check_;
  const wchar_t* programName_;
};

// A pattern of a table: a base folder and the text appended to it.
enum class PatternBase {
  Profile,                // ProfileFolder
  LocalAppData,           // the local application data folder
  TheWorld,               // the TheWorld program's folder, with its backslash
  FirefoxLocalProfile,    // LocalAppData\Mozilla\Firefox\Profiles\<profile folder>
  FirefoxRoamingProfile,  // Profile\Application Data\Mozilla\Firefox\Profiles\<profile folder>
};
struct PatternEntry {
  PatternBase base;
  const wchar_t* text;
};
// The bases of a table, found once. A base that was not found leaves its entries out.
struct PatternBases {
  std::wstring profile, localAppData, theWorldFolder, firefoxProfile;
  static PatternBases Find();
};
void AddPatterns(CPathListCleaner& cleaner, std::span<const PatternEntry> table, const PatternBases& bases);
