/*
 * Finds the caches of older browsers: each look-up gives whether its browser is there and the file
 * patterns to scan. Most look-ups test marker paths below the user profile through
 * ProfileBrowserCaches. They then merge in their Chromium-based successor's look-up with
 * WithSuccessor, so the item is present when either version is. Maxthon gathers its version 3
 * folder under the profile and a version 2 folder named in the current user's registry. The
 * World's data folder is the folder of its program.
 */
#include "targets/browser_caches.h"

#include <initializer_list>

#include "platform/platform.h"
#include "platform/text.h"
#include "registry/rule_support.h"
#include "targets/chromium_browsers.h"
#include "targets/program_folders.h"

namespace {

// The read limit for the Maxthon2 Folder value.
constexpr uint32_t kValueBytes = 260;

bool Exists(const std::wstring& path) { return platform::Files().PathExists(path); }

// A browser whose caches lie in a folder below the profile (folder, from its
// backslash): there when every marker below that folder exists (the folder itself for
// an empty marker), and then its patterns, each below the folder, are scanned.
FileItemPaths ProfileBrowserCaches(const PatternBases& bases, const wchar_t* folder,
                                   std::initializer_list<const wchar_t*> markers,
                                   std::initializer_list<const wchar_t*> patterns) {
  FileItemPaths found;
  const std::wstring root = bases.profile + folder;
  // One missing marker ends the look-up with an empty, absent result. For Sogou, profile plus
  // \Application Data\SogouExplorer\WebKit\Cache must exist before any of its nine patterns is
  // added.
  for (const wchar_t* marker : markers)
    if (!Exists(root + marker)) return found;
  found.present = true;
  for (const wchar_t* pattern : patterns) found.patterns.push_back(root + pattern);
  return found;
}

// The older browser's look-up joined by its Chromium-based successor's.
FileItemPaths WithSuccessor(FileItemPaths found, FileItemPaths successor) {
  // The successor's patterns are moved in after the older browser's, which is possible because
  // both arguments are copies taken by value.
  found.present = found.present || successor.present;
  for (std::wstring& pattern : successor.patterns) found.patterns.push_back(std::move(pattern));
  return found;
}

}  // namespace

FileItemPaths Se360Caches(const PatternBases& bases) {
  return WithSuccessor(
      ProfileBrowserCaches(bases, L"\\Application Data\\360se", {L"\\data", L"\\Apps", L"\\extensions"},
                           {L"\\data\\history.dat", L"\\data\\ico\\*.*", L"\\data\\snapcache\\*.*",
                            L"\\data\\DailyBackup\\err\\*.*", L"\\Hang\\*.*"}),
      Se360ChromiumCaches(bases));
}

FileItemPaths FirefoxCaches(const PatternBases& bases) {
  // Without a known Firefox profile the item is absent; with one, everything in that profile's
  // local folder is scanned.
  if (bases.firefoxProfile.empty()) return {};
  return {{bases.localAppData + L"\\Mozilla\\Firefox\\Profiles\\" + bases.firefoxProfile + L"\\*.*"}, true};
}

FileItemPaths SogouCaches(const PatternBases& bases) {
  return WithSuccessor(ProfileBrowserCaches(bases, L"\\Application Data\\SogouExplorer", {L"\\WebKit\\Cache"},
                                            {L"\\DailyBackup\\*.*", L"\\WebKit\\Cache\\*.*", L"\\FavIcon\\*.*",
                                             L"\\Thumbnails\\*.*", L"\\crashdump\\*.*", L"\\temp\\*.*",
                                             L"\\thumbnails\\*.*", L"\\download\\*.*", L"\\cache\\*.*"}),
                       SogouChromiumCaches(bases));
}

FileItemPaths MaxthonCaches(const PatternBases& bases) {
  FileItemPaths found;
  const std::wstring maxthon3 = bases.profile + L"\\Application Data\\Maxthon3";
  if (Exists(maxthon3)) {
    found.present = true;
    for (const wchar_t* folder :
         {L"\\Users\\guest\\History\\*.*", L"\\Users\\guest\\SmartUrl\\*.*", L"\\temp\\webkit\\Cache\\*.*"})
      found.patterns.push_back(maxthon3 + folder);
  }
  // Maxthon 2 is looked up even when Maxthon 3 was found, so both sets of patterns can be listed.
  auto key =
      platform::Registry().OpenKey(platform::RegistryRoot::CurrentUser, L"Software\\Maxthon2", platform::kKeyRead);
  if (!key) return found;
  const std::wstring maxthon2 = registry_rules::ReadText(*key, L"Folder", kValueBytes);
  // The folder text is used as it stands, expected to end with its backslash.
  if (maxthon2.size() <= 4 || !IsAbsolutePath(maxthon2)) return found;
  found.present = true;
  for (const wchar_t* file : {L"Config\\Dynamic.ini", L"SharedAccount\\Data\\Dynamic.ini",
                              L"SharedAccount\\Data\\history2.dat", L"SharedAccount\\Data\\LastSession.ini",
                              L"SharedAccount\\Data\\TmpSession.ini", L"SharedAccount\\Data\\Session.ini"})
    found.patterns.push_back(maxthon2 + file);
  return found;
}

FileItemPaths OperaCaches(const PatternBases& bases) {
  return WithSuccessor(ProfileBrowserCaches(bases, L"\\Local Settings\\Application Data\\Opera\\Opera", {L"\\cache"},
                                            {L"\\cache\\*.*", L"\\icons\\*.*", L"\\opcache\\*.*"}),
                       OperaChromiumCaches(bases));
}

FileItemPaths TheWorldCaches(const PatternBases&) {
  const std::wstring program = FindTheWorldProgram();
  if (!IsAbsolutePath(program) || !Exists(program)) return {};
  // Keeps the program's path through its last backslash: C:\TheWorld\TheWorld.exe gives
  // C:\TheWorld\, onto which the data patterns are joined.
  const std::wstring folder = program.substr(0, program.rfind(L'\\') + 1);
  return {{folder + L"data\\history.dat", folder + L"data\\cachesnap\\*.*", folder + L"data\\ico\\*.*"}, true};
}
