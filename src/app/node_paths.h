// What the tree's context actions read out of a node's text: the folder to open for a
// listed file or folder, and the key of a listed registry location.
#pragma once

#include <string>

// A registry finding's text starts with a root name such as "HKEY_CURRENT_USER".
bool IsRegistryLocation(const std::wstring& text);
// The key part of a registry location: the text before its first ":" (the value name).
std::wstring RegistryKeyOfLocation(const std::wstring& text);
// The folder itself, or the folder that holds a file (the text before its last backslash).
std::wstring FolderToOpen(const std::wstring& path, bool isFolder);
// One command-line argument that the platform's argument rules read back as exactly
// the text: quoted, with the backslashes before a quote doubled.
std::wstring QuoteArgument(const std::wstring& text);
