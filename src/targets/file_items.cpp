#include "targets/file_items.h"

#include <optional>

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
  if (bases.programFiles.size() > 3 && bases.programFiles.back() == L'\\') bases.programFiles.pop_back();
  const std::wstring program = FindTheWorldProgram();
  const size_t slash = program.rfind(L'\\');
  if (IsAbsolutePath(program) && slash != std::wstring::npos) bases.theWorldFolder = program.substr(0, slash + 1);
  bases.firefoxProfile = FindFirefoxProfile();
  return bases;
}

namespace {

// The folder a pattern is built on, or nothing when that base was not found.
std::optional<std::wstring> BaseFolder(PatternBase base, const PatternBases& bases) {
  switch (base) {
    case PatternBase::Profile:
      return bases.profile;
    case PatternBase::KnownProfile:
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
  }
  return std::nullopt;
}

}  // namespace

std::vector<std::wstring> BuildPatterns(std::span<const PatternEntry> entries, const PatternBases& bases) {
  std::vector<std::wstring> patterns;
  for (const PatternEntry& entry : entries)
    if (const std::optional<std::wstring> base = BaseFolder(entry.base, bases)) patterns.push_back(*base + entry.text);
  return patterns;
}

std::unique_ptr<CFileCleaner> MakeFileItem(const CleanerItemDesc& desc, const FileItemRow& row,
                                           const PatternBases& bases) {
  FileItemPaths found = row.lookUp ? row.lookUp(bases) : FileItemPaths{};
  for (std::wstring& pattern : BuildPatterns(row.patterns, bases)) found.patterns.push_back(std::move(pattern));
  found.present = found.present || row.alwaysPresent;
  return std::make_unique<CFileCleaner>(desc, std::move(found), row.check, row.program, row.scan);
}
