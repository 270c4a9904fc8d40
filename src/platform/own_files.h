// The files the program keeps beside itself: config.ini and its draft, the cleaning log,
// the registry backups and their folder. That folder is the user's, and another program
// sharing it may plant a link under any of these names: each is written or removed only
// when its path resolves to itself.
#pragma once

#include <string>

#include "platform/platform.h"

namespace platform {

// True when finalPath (what the file system says an opened handle reaches) is path
// itself: the final path of path's folder followed by its name, so that no link at its
// end led elsewhere. Folders on the way may be reached through links (a profile moved
// by a junction); the folder is the user's choice.
bool ReachesItself(const std::wstring& finalPath, const std::wstring& path);
// True when folder (no trailing backslash) is a real folder at its place, not a link to
// one elsewhere.
bool IsOwnFolder(const std::wstring& folder);
// Removes the file at path when it is a plain file there; a link is left alone. True
// when nothing is at path afterwards.
bool RemoveOwnFile(const std::wstring& path);

}  // namespace platform
