#include "targets/file_items.h"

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

std::vector<std::wstring> BuildPatterns(std::span<const PatternEntry> entries, const PatternBases& bases) {
  std::vector<std::wstring> patterns;
  for (const PatternEntry& entry : entries) {
    std::wstring base;
    switch (entry.base) {
      case PatternBase::Profile:
        base = bases.profile;
        break;
      case PatternBase::KnownProfile:
        if (bases.profile.empty()) continue;
        base = bases.profile;
        break;
      case PatternBase::LocalAppData:
        base = bases.localAppData;
        break;
      case PatternBase::AppData:
        base = bases.appData;
        break;
      case PatternBase::Temp:
        base = bases.temp;
        break;
      case PatternBase::Windows:
        base = bases.windows;
        break;
      case PatternBase::DriveRoot:
        base = bases.windows.substr(0, 3);
        break;
      case PatternBase::ProgramFiles:
        base = bases.programFiles;
        break;
      case PatternBase::TheWorld:
        if (bases.theWorldFolder.empty()) continue;
        base = bases.theWorldFolder;
        break;
      case PatternBase::FirefoxLocalProfile:
        if (bases.firefoxProfile.empty()) continue;
        base = bases.localAppData + L"\\Mozilla\\Firefox\\Profiles\\" + bases.firefoxProfile;
        break;
      case PatternBase::FirefoxRoamingProfile:
        if (bases.firefoxProfile.empty()) continue;
        base = bases.profile + L"\\Application Data\\Mozilla\\Firefox\\Profiles\\" + bases.firefoxProfile;
        break;
    }
    patterns.push_back(base + entry.text);
  }
  return patterns;
}

std::unique_ptr<CFileCleaner> MakeFileItem(const CleanerItemDesc& desc, const FileItemRow& row,
                                           const PatternBases& bases) {
  FileItemPaths found = row.lookUp ? row.lookUp(bases) : FileItemPaths{};
  for (std::wstring& pattern : BuildPatterns(row.patterns, bases)) found.patterns.push_back(std::move(pattern));
  found.present = found.present || row.alwaysPresent;
  return std::make_unique<CFileCleaner>(desc, std::move(found), row.check, row.program, row.scan);
}
