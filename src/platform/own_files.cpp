#include "platform/own_files.h"

#include <chrono>
#include <thread>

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

// The draft is still the file made at its place: not swapped for a link since, which
// the move would carry over the file.
bool IsOwnDraft(const std::wstring& draft) {
  auto entry = Files().OpenEntry(draft, EntryKind::File, OpenMode::Deleting);
  return entry && ReachesItself(entry->FinalPath(), draft);
}

// Another program reading the file may hold it open without delete sharing (the ini
// reader does) and the replace is refused while it does: a reader is done within
// milliseconds, so the replace is tried again for a while.
bool MoveDraftOver(const std::wstring& draft, const std::wstring& path) {
  constexpr int kAttempts = 100;
  constexpr auto kPause = std::chrono::milliseconds(20);
  for (int attempt = 0; attempt < kAttempts; ++attempt) {
    if (attempt) std::this_thread::sleep_for(kPause);
    if (Files().MoveOver(draft, path)) return true;
  }
  return false;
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

std::wstring NewOwnDraft(const std::wstring& path, const std::string& contents) {
  constexpr int kDraftNames = 8;
  for (int attempt = 0; attempt < kDraftNames; ++attempt) {
    std::wstring draft = path + L".new" + (attempt ? std::to_wstring(attempt) : L"");
    RemoveOwnFile(draft);  // a plain file a stopped change left; a link stays, and the next name is taken
    auto file = Files().CreateForAppend(draft);
    if (!file) continue;
    const bool written =
        file->Write(contents.data(), contents.size()) && file->Flush() && ReachesItself(file->FinalPath(), draft);
    file.reset();
    if (written) return draft;
    RemoveOwnFile(draft);
  }
  return std::wstring();
}

bool PutDraftInPlace(const std::wstring& draft, const std::wstring& path) {
  const bool replaced = Files().FlushFile(draft) && IsOwnDraft(draft) && MoveDraftOver(draft, path);
  if (!replaced) RemoveOwnFile(draft);
  return replaced;
}

bool ReplaceOwnFile(const std::wstring& path, const std::string& contents) {
  const std::wstring draft = NewOwnDraft(path, contents);
  return !draft.empty() && PutDraftInPlace(draft, path);
}

}  // namespace platform
