#include "engine/protected_paths.h"

#include <array>

#include "platform/text.h"

namespace {

// Files protected wherever they lie: Chromium profiles (passwords, bookmarks, settings,
// the list of profiles), Firefox profiles (history and bookmarks, passwords and their key),
// QQ NT's message database.
constexpr std::array<std::wstring_view, 10> kFiles = {
    L"Login Data",  L"Login Data For Account", L"Bookmarks",   L"Preferences", L"Secure Preferences",
    L"Local State", L"places.sqlite",          L"logins.json", L"key4.db",     L"nt_msg.db"};
// Folders protected with everything below them: Chromium's extensions and sync data,
// WeChat's message databases (3.x "Msg", 4.x "db_storage").
constexpr std::array<std::wstring_view, 4> kFolders = {L"Extensions", L"Sync Data", L"Msg", L"db_storage"};
// Folders protected only below the named parent: a service worker's registrations, the
// files WeChat 3.x and 4.x received.
constexpr std::array<std::pair<std::wstring_view, std::wstring_view>, 2> kChildFolders = {
    {{L"Service Worker", L"Database"}, {L"FileStorage", L"File"}}};

// The name without a SQLite companion's suffix.
std::wstring_view DatabaseName(std::wstring_view name) {
  for (std::wstring_view suffix :
       {std::wstring_view(L"-journal"), std::wstring_view(L"-wal"), std::wstring_view(L"-shm")})
    if (name.size() > suffix.size() && platform::EqualsNoCase(name.substr(name.size() - suffix.size()), suffix))
      return name.substr(0, name.size() - suffix.size());
  return name;
}

template <size_t N>
bool IsOneOf(std::wstring_view name, const std::array<std::wstring_view, N>& names) {
  for (std::wstring_view protectedName : names)
    if (platform::EqualsNoCase(name, protectedName)) return true;
  return false;
}

}  // namespace

bool IsProtectedPath(std::wstring_view path) {
  std::wstring_view parent;
  size_t start = 0;
  while (start <= path.size()) {
    size_t end = path.find(L'\\', start);
    if (end == std::wstring_view::npos) end = path.size();
    const std::wstring_view name = path.substr(start, end - start);
    const bool last = end == path.size();
    if (!name.empty()) {
      if (IsOneOf(name, kFolders)) return true;
      for (const auto& [parentName, child] : kChildFolders)
        if (platform::EqualsNoCase(parent, parentName) && platform::EqualsNoCase(name, child)) return true;
      if (last && IsOneOf(DatabaseName(name), kFiles)) return true;
      parent = name;
    }
    start = end + 1;
  }
  return false;
}
