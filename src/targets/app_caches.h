// Where desktop applications keep their caches: QQ's folders and Xunlei Kankan's film
// caches, looked up in their settings, and the caches of today's chat and work programs.
#pragma once

#include "targets/file_items.h"

// QQ's common data folder's show cache, when QQ says where that folder is.
FileItemPaths QqRunTemp(const PatternBases& bases);
// The received pictures and files of every QQ account.
FileItemPaths QqReceivedFiles(const PatternBases& bases);
FileItemPaths XunleiCaches(const PatternBases& bases);

// Chat and work applications of today, each there when its data folder is: their caches
// and temporary files only, never their messages or the files they received.
FileItemPaths TeamsCaches(const PatternBases& bases);
FileItemPaths DiscordCaches(const PatternBases& bases);
FileItemPaths VsCodeCaches(const PatternBases& bases);
FileItemPaths WeChatCaches(const PatternBases& bases);
FileItemPaths QqNtCaches(const PatternBases& bases);
