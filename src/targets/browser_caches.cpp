#include "targets/browser_caches.h"

#include <vector>

#include "platform/platform.h"
#include "platform/text.h"
#include "registry/rule_support.h"
#include "targets/program_folders.h"

namespace {

constexpr uint32_t kValueBytes = 260;

bool Exists(const std::wstring& path) { return platform::Files().PathExists(path); }

}  // namespace

CIEClean::CIEClean(const CleanerItemDesc& desc) : CPathListCleaner(desc, RunningCheck::AnyBrowser) {
  paths = {ProfileFolder + L"\\Local Settings\\Temporary Internet Files\\*.*",
           ProfileFolder + L"\\AppData\\Local\\Microsoft\\Windows\\Temporary Internet Files\\*.*"};
}

CProfileBrowserClean::CProfileBrowserClean(const CleanerItemDesc& desc, const ProfileBrowser& browser)
    : CPathListCleaner(desc, RunningCheck::Program, browser.program) {
  const std::wstring root = ProfileFolder + browser.folder;
  for (const wchar_t* marker : browser.markers)
    if (!Exists(root + marker)) return;
  present = 1;
  for (const wchar_t* pattern : browser.patterns) paths.push_back(root + pattern);
}

C360Clean::C360Clean(const CleanerItemDesc& desc)
    : CProfileBrowserClean(desc, {L"360se.exe",
                                  L"\\Application Data\\360se",
                                  {L"\\data", L"\\Apps", L"\\extensions"},
                                  {L"\\data\\history.dat", L"\\data\\ico\\*.*", L"\\data\\snapcache\\*.*",
                                   L"\\data\\DailyBackup\\err\\*.*", L"\\Hang\\*.*"}}) {}

CFireFoxClean::CFireFoxClean(const CleanerItemDesc& desc)
    : CPathListCleaner(desc, RunningCheck::Program, L"firefox.exe") {
  const std::wstring profile = FindFirefoxProfile();
  if (profile.empty()) return;
  present = 1;
  paths = {LocalAppDataFolder() + L"\\Mozilla\\Firefox\\Profiles\\" + profile + L"\\*.*"};
}

CChromClean::CChromClean(const CleanerItemDesc& desc)
    : CProfileBrowserClean(desc, {L"Chrome.exe",
                                  L"\\Local Settings\\Application Data\\Google\\Chrome\\User Data\\Default",
                                  {L""},
                                  {L"\\Cache\\*.*", L"\\Media Cache\\*.*"}}) {}

CKSogoClean::CKSogoClean(const CleanerItemDesc& desc)
    : CProfileBrowserClean(
          desc, {L"sogouexplorer.exe",
                 L"\\Application Data\\SogouExplorer",
                 {L"\\WebKit\\Cache"},
                 {L"\\DailyBackup\\*.*", L"\\WebKit\\Cache\\*.*", L"\\FavIcon\\*.*", L"\\Thumbnails\\*.*",
                  L"\\crashdump\\*.*", L"\\temp\\*.*", L"\\thumbnails\\*.*", L"\\download\\*.*", L"\\cache\\*.*"}}) {}

CMaxthonclean::CMaxthonclean(const CleanerItemDesc& desc)
    : CPathListCleaner(desc, RunningCheck::Program, L"maxthon3.exe") {
  const std::wstring maxthon3 = ProfileFolder + L"\\Application Data\\Maxthon3";
  if (Exists(maxthon3)) {
    present = 1;
    for (const wchar_t* folder :
         {L"\\Users\\guest\\History\\*.*", L"\\Users\\guest\\SmartUrl\\*.*", L"\\temp\\webkit\\Cache\\*.*"})
      paths.push_back(maxthon3 + folder);
  }
  auto key =
      platform::Registry().OpenKey(platform::RegistryRoot::CurrentUser, L"Software\\Maxthon2", platform::kKeyRead);
  if (!key) return;
  const std::wstring maxthon2 = registry_rules::ReadText(*key, L"Folder", kValueBytes);
  // The folder text is used as it stands, expected to end with its backslash.
  if (maxthon2.size() <= 4 || !IsAbsolutePath(maxthon2)) return;
  present = 1;
  for (const wchar_t* file : {L"Config\\Dynamic.ini", L"SharedAccount\\Data\\Dynamic.ini",
                              L"SharedAccount\\Data\\history2.dat", L"SharedAccount\\Data\\LastSession.ini",
                              L"SharedAccount\\Data\\TmpSession.ini", L"SharedAccount\\Data\\Session.ini"})
    paths.push_back(maxthon2 + file);
}

COperaclean::COperaclean(const CleanerItemDesc& desc)
    : CProfileBrowserClean(desc, {L"Opera.exe",
                                  L"\\Local Settings\\Application Data\\Opera\\Opera",
                                  {L"\\cache"},
                                  {L"\\cache\\*.*", L"\\icons\\*.*", L"\\opcache\\*.*"}}) {}

Ctheworldclean::Ctheworldclean(const CleanerItemDesc& desc)
    : CPathListCleaner(desc, RunningCheck::Program, L"theworld.exe") {
  const std::wstring program = FindTheWorldProgram();
  if (!IsAbsolutePath(program) || !Exists(program)) return;
  present = 1;
  const std::wstring folder = program.substr(0, program.rfind(L'\\') + 1);
  paths = {folder + L"data\\history.dat", folder + L"data\\cachesnap\\*.*", folder + L"data\\ico\\*.*"};
}
