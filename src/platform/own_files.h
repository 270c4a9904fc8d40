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

// A new file beside path holding contents, made by this call under a name of its own
// ("path.new", "path.new1" ...): a name already taken, by a link another program planted
// or a draft a stopped program left, is never written through. Empty when none could be
// made.
std::wstring NewOwnDraft(const std::wstring& path, const std::string& contents);
// Moves a draft NewOwnDraft made (and perhaps changed since) over path, once it is on the
// disk and still the file made at its place; removes it instead when it cannot. True
// when path now holds it.
bool PutDraftInPlace(const std::wstring& draft, const std::wstring& path);
// Replaces path's contents in one step, through a draft: path is whole, old or new,
// whenever the program stops.
bool ReplaceOwnFile(const std::wstring& path, const std::string& contents);

}  // namespace platform
