// The floor the file engine is measured against: the same walk as the engine's, without
// the engine, single-threaded; with probe set, each file also gets the one write probe a
// scan cannot do without.
#pragma once

#include <string>

#include "platform/platform.h"

namespace bench {

inline size_t BareWalk(const std::wstring& pattern, bool probe) {
  size_t count = 0;
  auto find = platform::Files().FindFirst(pattern);
  if (!find) return 0;
  do {
    const platform::FindEntry& e = find->Entry();
    if (e.isDots) continue;
    ++count;
    if (e.isFolder)
      count += BareWalk(e.fullPath + L"\\*.*", probe);
    else if (probe)
      platform::Files().OpenEntry(e.fullPath, platform::EntryKind::File, platform::OpenMode::ProbingWrite);
  } while (find->Next());
  return count;
}

}  // namespace bench
