#include "platform/own_files.h"

#include "platform/text.h"

namespace platform {

namespace {

std::wstring ExpectedFinalPath(const std::wstring& path) {
  const size_t slash = path.rfind(L'\\');
  if (slash == std::wstring::npos || slash + 1 == path.size()) return std::wstring();
  std::wstring folder = Files().FinalPath(path.substr(0, slash + (path.find(L'\\') == slash ? 1 : 0)));
  if (folder.empty()) return folder;
  if (folder.back() != L'\\') folder += L'\\';
  return folder.append(path, slash + 1);
}

}  // namespace

bool ReachesItself(const std::wstring& finalPath, const std::wstring& path) {
  const std::wstring expected = ExpectedFinalPath(path);
  return !expected.empty() && EqualsNoCase(finalPath, expected);
}

bool IsOwnFolder(const std::wstring& folder) {
  const std::wstring final = Files().FinalPath(folder);
  if (final.empty() || !ReachesItself(final, folder)) return false;
  const auto attributes = Files().GetAttributes(folder);
  return attributes && (*attributes & kAttrDirectory) && !(*attributes & kAttrReparsePoint);
}

bool RemoveOwnFile(const std::wstring& path) {
  auto entry = Files().OpenEntry(path, EntryKind::File, OpenMode::Deleting);
  if (!entry) return !Files().GetAttributes(path);
  if ((entry->Attributes() & kAttrReparsePoint) || !ReachesItself(entry->FinalPath(), path) || !entry->Delete())
    return false;
  entry.reset();
  return !Files().GetAttributes(path);
}

}  // namespace platform
