// The folders the items' patterns are built from: the system's base folders, and the
// folders of other programs, looked up in their settings files and the registry.
#pragma once

#include <string>
#include <string_view>
#include <vector>

std::wstring LocalAppDataFolder();
std::wstring AppDataFolder();
std::wstring CommonDocumentsFolder();

// A folder read from another program's settings is used only when it is an absolute
// path (drive, colon, backslash, or a network path): a relative one would make the
// patterns built from it point into whatever the current folder happens to be.
bool IsAbsolutePath(std::wstring_view path);
// A folder that is itself there, not a link to one elsewhere: where another program's data
// is looked for, a link would take the items to whatever it points at.
bool IsRealFolder(const std::wstring& path);

// The TheWorld program's path from its URL handler's command, or empty.
std::wstring FindTheWorldProgram();
// The name of the first Firefox profile folder whose name holds ".default", or empty.
std::wstring FindFirefoxProfile();
// QQ's user-data folder from its settings file in the common documents folder, or empty.
std::wstring FindQqDataFolder();
// Up to three folder patterns of Xunlei's film caches, none repeated (ignoring case).
std::vector<std::wstring> FindXunleiCacheFolders();
