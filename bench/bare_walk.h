// The floor the file engine is measured against: the same walk as the engine's, without
// the engine; with probe set, each file also gets the one write probe a scan cannot do
// without, on the walking thread.
#pragma once

#include <string>

#include "platform/platform.h"

namespace bench {

// Walks the tree below the pattern, handing each file's full path to onFile; the entries
// found, files and folders.
template <typename OnFile>
size_t WalkTree(const std::wstring& pattern, const OnFile& onFile) {
  size_t count = 0;
  auto find = platform::Files().FindFirst(pattern);
  if (!find) return 0;
  do {
    const platform::FindEntry& e = find->Entry();
    if (e.isDots) continue;
    ++count;
    if (e.isFolder)
      count += WalkTree(e.fullPath + L"\\*.*", onFile);
    else
      onFile(e.fullPath);
  } while (find->Next());
  return count;
}

inline size_t BareWalk(const std::wstring& pattern, bool probe) {
  return WalkTree(pattern, [probe](const std::wstring& path) {
    if (probe) platform::Files().OpenEntry(path, platform::EntryKind::File, platform::OpenMode::ProbingWrite);
  });
}

}  // namespace bench
