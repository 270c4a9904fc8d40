// Where desktop applications keep their caches: QQ's folders and Xunlei Kankan's film
// caches, looked up in their settings.
#pragma once

#include "targets/file_items.h"

// QQ's common data folder's show cache, when QQ says where that folder is.
FileItemPaths QqRunTemp(const PatternBases& bases);
// The received pictures and files of every QQ account.
FileItemPaths QqReceivedFiles(const PatternBases& bases);
FileItemPaths XunleiCaches(const PatternBases& bases);
