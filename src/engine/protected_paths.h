// What no cleaner deletes, whatever its patterns reach: the files in which browsers and
// chat programs keep the user's own data (passwords, bookmarks, settings, extensions,
// message databases, received files). A cache folder is only ever a neighbour of these,
// and one pattern too wide must never cost the user a login or a conversation.
#pragma once

#include <string_view>

// True when the path is, or lies below, a protected file or folder. Names are compared
// without regard to case; a protected database's journal, write-ahead log and shared
// memory file are protected with it, since deleting one of them corrupts the database.
bool IsProtectedPath(std::wstring_view path);
