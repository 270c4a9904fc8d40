// Registry links for the tests under Wine: made under HKEY_LOCAL_MACHINE with
// REG_OPTION_CREATE_LINK, and removed by the link's own handle, since RegDeleteKeyW,
// which opens the key by name, would delete the target instead.
#pragma once

#include <windows.h>

#include <string>

// Makes HKLM\path a link to HKLM\target (both below the root); false when refused.
inline bool MakeRegistryLink(const std::wstring& path, const std::wstring& target) {
  HKEY link = nullptr;
  if (RegCreateKeyExW(HKEY_LOCAL_MACHINE, path.c_str(), 0, nullptr, REG_OPTION_CREATE_LINK,
                      KEY_ALL_ACCESS | KEY_CREATE_LINK, nullptr, &link, nullptr) != ERROR_SUCCESS)
    return false;
  const std::wstring native = L"\\Registry\\Machine\\" + target;
  const bool set = RegSetValueExW(link, L"SymbolicLinkValue", 0, REG_LINK, reinterpret_cast<const BYTE*>(native.data()),
                                  DWORD(native.size() * sizeof(wchar_t))) == ERROR_SUCCESS;
  RegCloseKey(link);
  return set;
}

// Removes the link HKLM\path itself; its target stays. False when it is not there.
inline bool RemoveRegistryLink(const std::wstring& path) {
  HKEY own = nullptr;
  if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, path.c_str(), REG_OPTION_OPEN_LINK, DELETE, &own) != ERROR_SUCCESS)
    return false;
  using NtDeleteKeyFn = LONG(WINAPI*)(HANDLE);
  const auto ntDeleteKey = reinterpret_cast<NtDeleteKeyFn>(
      reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "NtDeleteKey")));
  const bool deleted = ntDeleteKey && ntDeleteKey(own) == 0;
  RegCloseKey(own);
  return deleted;
}
