#include "app/node_paths.h"

bool IsRegistryLocation(const std::wstring& text) { return text.compare(0, 5, L"HKEY_") == 0; }

std::wstring RegistryKeyOfLocation(const std::wstring& text) { return text.substr(0, text.find(L':')); }

std::wstring FolderToOpen(const std::wstring& path, bool isFolder) {
  if (isFolder) return path;
  const size_t slash = path.rfind(L'\\');
  if (slash == std::wstring::npos) return {};
  // A file in a drive's root: its folder is the root, not the drive's current folder.
  return slash == 2 && path[1] == L':' ? path.substr(0, 3) : path.substr(0, slash);
}

std::wstring QuoteArgument(const std::wstring& text) {
  std::wstring quoted = L"\"";
  size_t backslashes = 0;
  for (wchar_t c : text) {
    if (c == L'\\') {
      ++backslashes;
    } else {
      // Backslashes are literal unless a quote follows them.
      if (c == L'"') quoted.append(backslashes + 1, L'\\');
      backslashes = 0;
    }
    quoted += c;
  }
  quoted.append(backslashes, L'\\');  // the closing quote must not be escaped
  quoted += L'"';
  return quoted;
}
