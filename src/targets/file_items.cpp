/*
 * Gathers the base folders once and turns a catalogue row into a file cleaner. PatternBases::Find
 * reads each base from the platform and from the program-folder look-ups. Folder maps a
 * PatternBase to its folder, or to nothing when that base is not usable. BuildPatterns appends
 * each entry's text to its folder. MakeFileItem joins a row's look-up patterns with its fixed ones
 * and picks the cleaner type.
 */
#include "targets/file_items.h"

#include "engine/cookie_sites.h"
#include "platform/platform.h"
#include "targets/program_folders.h"

PatternBases PatternBases::Find() {
  platform::ISystem& system = platform::System();
  PatternBases bases;
  bases.profile = system.KnownFolderPath(platform::KnownFolder::Profile);
  bases.localAppData = LocalAppDataFolder();
  bases.appData = AppDataFolder();
  bases.temp = system.TempPath();
  bases.windows = system.WindowsFolder();
  bases.programFiles = system.KnownFolderPath(platform::KnownFolder::ProgramFiles);
  // Drops a final backslash so that patterns, whose text begins with one, do not double it; a bare
  // root such as "C:\" has three characters and keeps its backslash.
  if (bases.programFiles.size() > 3 && bases.programFiles.back() == L'\\') bases.programFiles.pop_back();
  const std::wstring program = FindTheWorldProgram();
  const size_t slash = program.rfind(L'\\');
  // Keeps the folder with its trailing backslash, so "C:\TW\TheWorld.exe" gives "C:\TW\"; a
  // relative path or one without a backslash leaves the base empty, which Folder treats as not
  // found.
  if (IsAbsolutePath(program) && slash != std::wstring::npos) bases.theWorldFolder = program.substr(0, slash + 1);
  bases.firefoxProfile = FindFirefoxProfile();
  bases.documents = system.KnownFolderPath(platform::KnownFolder::Documents);
  bases.programData = system.KnownFolderPath(platform::KnownFolder::CommonAppData);
  bases.elevated = system.IsElevated();
  return bases;
}

std::optional<std::wstring> PatternBases::Folder(PatternBase base) const {
  const PatternBases& bases = *this;
  switch (base) {
    case PatternBase::Profile:
      return bases.profile;
    case PatternBase::KnownProfile:
      // Unlike Profile, which returns even an empty profile folder, this base yields nothing while
      // the profile is unknown.
      if (bases.profile.empty()) return std::nullopt;
      return bases.profile;
    case PatternBase::LocalAppData:
      return bases.localAppData;
    case PatternBase::AppData:
      return bases.appData;
    case PatternBase::Temp:
      return bases.temp;
    case PatternBase::Windows:
      return bases.windows;
    case PatternBase::DriveRoot:
      // The first three characters of the Windows folder, so "C:\Windows" gives "C:\".
      return bases.windows.substr(0, 3);
    case PatternBase::ProgramFiles:
      return bases.programFiles;
    case PatternBase::TheWorld:
      if (bases.theWorldFolder.empty()) return std::nullopt;
      return bases.theWorldFolder;
    case PatternBase::FirefoxLocalProfile:
      if (bases.firefoxProfile.empty()) return std::nullopt;
      return bases.localAppData + L"\\Mozilla\\Firefox\\Profiles\\" + bases.firefoxProfile;
    case PatternBase::FirefoxRoamingProfile:
      if (bases.firefoxProfile.empty()) return std::nullopt;
      return bases.profile + L"\\Application Data\\Mozilla\\Firefox\\Profiles\\" + bases.firefoxProfile;
    case PatternBase::Documents:
      if (bases.documents.empty()) return std::nullopt;
      return bases.documents;
    case PatternBase::WindowsAsAdmin:
      // Without elevation these bases yield nothing and BuildPatterns drops their entries;
      // MakeFileItem labels the item instead.
      if (!bases.elevated) return std::nullopt;
      return bases.windows;
    case PatternBase::ProgramDataAsAdmin:
      if (!bases.elevated || bases.programData.empty()) return std::nullopt;
      return bases.programData;
  }
  // Reached only for a value outside the enumeration's listed cases.
  return std::nullopt;
}

std::vector<std::wstring> BuildPatterns(std::span<const PatternEntry> entries, const PatternBases& bases) {
  std::vector<std::wstring> patterns;
  for (const PatternEntry& entry : entries)
    if (const std::optional<std::wstring> base = bases.Folder(entry.base)) patterns.push_back(*base + entry.text);
  return patterns;
}

std::unique_ptr<CFileCleaner> MakeFileItem(const CleanerItemDesc& desc, const FileItemRow& row,
                                           const PatternBases& bases) {
  // A row without a look-up starts from a default FileItemPaths, so only its fixed patterns and
  // alwaysPresent count.
  FileItemPaths found = row.lookUp ? row.lookUp(bases) : FileItemPaths{};
  std::vector<std::wstring> fixed = BuildPatterns(row.patterns, bases);
  // With lookUpLast the fixed patterns are put in front, so the look-up's end up last; otherwise
  // the fixed ones follow them.
  found.patterns.insert(row.lookUpLast ? found.patterns.begin() : found.patterns.end(), fixed.begin(), fixed.end());
  found.present = found.present || row.alwaysPresent;
  // Any admin-only entry in an unelevated run marks the item as lacking rights, even though
  // BuildPatterns has already left that entry out.
  for (const PatternEntry& entry : row.patterns)
    if (entry.base == PatternBase::WindowsAsAdmin || entry.base == PatternBase::ProgramDataAsAdmin)
      found.lacksRights = found.lacksRights || !bases.elevated;
  // Rows that read cookie stores get the site-by-site CCookieCleaner; every other row gets a plain
  // CFileCleaner with the same arguments.
  if (row.readsCookieStores)
    return std::make_unique<CCookieCleaner>(desc, std::move(found), row.check, row.program, row.scan);
  return std::make_unique<CFileCleaner>(desc, std::move(found), row.check, row.program, row.scan);
}
