#include "app/win32/context_actions.h"

#include <tlhelp32.h>

#include "app/node_paths.h"
#include "app/settings.h"
#include "catalogue/scan_catalogue.h"
#include "platform/win32/unique_handle.h"
#include "registry/registry_backup.h"
#include "skin/resource_ids.h"

using platform::win32::UniqueFile;
using platform::win32::UniqueKernelHandle;

namespace {

// Starts one of the system's own programs from the Windows folder, never through a
// shell or the search path, with the arguments exactly as given.
UniqueKernelHandle StartWindowsProgram(const wchar_t* exeName, const std::wstring& arguments) {
  wchar_t windows[MAX_PATH] = {};
  const UINT length = GetWindowsDirectoryW(windows, MAX_PATH);
  if (length == 0 || length >= MAX_PATH) return {};
  const std::wstring program = std::wstring(windows) + L"\\" + exeName;
  std::wstring commandLine = QuoteArgument(program);
  if (!arguments.empty()) commandLine += L" " + arguments;
  STARTUPINFOW startup{};
  startup.cb = sizeof(startup);
  startup.dwFlags = STARTF_USESHOWWINDOW;
  startup.wShowWindow = SW_SHOW;
  PROCESS_INFORMATION started{};
  if (!CreateProcessW(program.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                      &started))
    return {};  // not reported: the action simply does not happen
  CloseHandle(started.hThread);
  return UniqueKernelHandle(started.hProcess);
}

// Ends every process whose executable name is exactly this (letter case included).
void EndProcessesNamed(const wchar_t* exeName) {
  UniqueFile snapshot(CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0));
  if (!snapshot) return;
  PROCESSENTRY32W entry{};
  entry.dwSize = sizeof(entry);
  for (BOOL more = Process32FirstW(snapshot.Get(), &entry); more; more = Process32NextW(snapshot.Get(), &entry)) {
    if (lstrcmpW(entry.szExeFile, exeName) != 0) continue;
    UniqueKernelHandle process(OpenProcess(PROCESS_ALL_ACCESS, FALSE, entry.th32ProcessID));
    if (process) TerminateProcess(process.Get(), 0);  // a failure leaves that editor running
  }
}

// The first descendant window of a class, at any depth.
HWND FindDescendant(HWND parent, const wchar_t* className) {
  struct Search {
    const wchar_t* className;
    HWND found;
  } search{className, nullptr};
  EnumChildWindows(
      parent,
      [](HWND child, LPARAM data) -> BOOL {
        auto* search = reinterpret_cast<Search*>(data);
        wchar_t name[64] = {};
        GetClassNameW(child, name, 64);
        if (lstrcmpiW(name, search->className) != 0) return TRUE;
        search->found = child;
        return FALSE;
      },
      reinterpret_cast<LPARAM>(&search));
  return search.found;
}

// Activating another program's window is slow on some systems (a round trip to the
// display server), longer than the key tree's type-ahead waits between characters;
// so it is done only when the editor has lost the foreground.
void FocusTree(HWND editor, HWND tree) {
  if (GetForegroundWindow() == editor) return;
  SetForegroundWindow(editor);
  SetForegroundWindow(tree);
  SetFocus(tree);
}

}  // namespace

HMENU LoadNodeMenu(const std::wstring& nodeText) {
  HMENU menu = LoadMenuW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IDM_NODE_MENU));
  HMENU popup = menu ? GetSubMenu(menu, 0) : nullptr;
  if (!popup) return menu;
  if (GetFileAttributesW(nodeText.c_str()) == INVALID_FILE_ATTRIBUTES)
    EnableMenuItem(popup, IDM_OPEN_CONTAINING_FOLDER, MF_BYCOMMAND | MF_GRAYED);
  if (!IsRegistryLocation(nodeText)) EnableMenuItem(popup, IDM_LOCATE_IN_REGISTRY, MF_BYCOMMAND | MF_GRAYED);
  return menu;
}

void ShowTreeContextMenu(HWND owner, CMutiTreeCtrl& tree, const std::function<NodeActions(TreeItem)>& actionsOf) {
  POINT cursor;
  GetCursorPos(&cursor);
  POINT inTree = cursor;
  ScreenToClient(tree.hwnd(), &inTree);
  UINT flags = 0;
  const TreeItem node = tree.HitTest(inTree, &flags);
  HMENU menu = nullptr;
  if (node && (flags & (TVHT_ONITEMICON | TVHT_ONITEMLABEL | TVHT_ONITEMSTATEICON))) {
    tree.SelectItem(node);
    const std::wstring text = tree.GetItemText(node);
    menu = LoadNodeMenu(text);
    // The registry group (the catalogue's last) offers to undo the last registry clean.
    HMENU popup = menu ? GetSubMenu(menu, 0) : nullptr;
    const NodeActions actions = actionsOf(node);
    for (const auto& [command, offered] :
         {std::pair{IDM_FINDING_DETAILS, actions.details}, std::pair{IDM_KEEP_ENTRY, actions.keepEntry},
          std::pair{IDM_KEEP_FOLDER, actions.keepFolder}, std::pair{IDM_KEEP_SITE, actions.keepSite}})
      if (popup && !offered) EnableMenuItem(popup, command, MF_BYCOMMAND | MF_GRAYED);
    if (popup && !tree.GetParentItem(node) && text == CatalogueGroups().back()) {
      const bool anyBackup = !ListRegistryBackups(RegistryBackupFolder()).empty();
      InsertMenuW(popup, 0, MF_BYPOSITION | MF_STRING | (anyBackup ? 0 : MF_GRAYED), IDM_UNDO_REGISTRY_CLEAN,
                  L"撤销上次注册表清理");
    }
  } else {
    menu = LoadMenuW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IDM_TREE_MENU));
  }
  if (!menu) return;
  if (HMENU popup = GetSubMenu(menu, 0))
    TrackPopupMenu(popup, TPM_LEFTALIGN | TPM_RIGHTBUTTON, cursor.x, cursor.y, 0, owner, nullptr);
  DestroyMenu(menu);
}

void OpenContainingFolder(CMutiTreeCtrl& tree) {
  const TreeItem node = tree.GetSelectedItem();
  if (!node) return;
  const std::wstring text = tree.GetItemText(node);
  const DWORD attributes = GetFileAttributesW(text.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) return;  // gone since the menu was shown
  const std::wstring folder = FolderToOpen(text, (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0);
  if (folder.empty()) return;
  // The name came from the disk, where any program may have chosen it: it is handed
  // over as one quoted argument, so that spaces or commas in it cannot add switches.
  StartWindowsProgram(L"explorer.exe", QuoteArgument(folder));
}

void LocateInRegistryEditor(CMutiTreeCtrl& tree) {
  const TreeItem node = tree.GetSelectedItem();
  const std::wstring keyPath = node ? RegistryKeyOfLocation(tree.GetItemText(node)) : std::wstring();

  // A restarted editor shows its own root, from which the path is typed.
  EndProcessesNamed(L"regedit.exe");
  UniqueKernelHandle started = StartWindowsProgram(L"regedit.exe", {});
  if (!started) return;
  // The editor needs longer than a moment to show its window on a busy machine.
  WaitForInputIdle(started.Get(), 10000);
  Sleep(100);

  HWND editor = FindWindowW(L"RegEdit_RegEdit", nullptr);
  DWORD processId = 0;
  if (!editor || !GetWindowThreadProcessId(editor, &processId)) return;
  UniqueKernelHandle process(OpenProcess(READ_CONTROL | PROCESS_QUERY_INFORMATION | SYNCHRONIZE, FALSE, processId));
  if (!process) return;
  ShowWindow(editor, SW_SHOW);
  SetForegroundWindow(editor);
  HWND keys = FindDescendant(editor, L"SysTreeView32");
  if (!keys) return;
  SetForegroundWindow(keys);
  SetFocus(keys);
  WaitForInputIdle(process.Get(), INFINITE);
  // Each character reaches the key tree only once the editor has handled the last:
  // a backslash opens the key in hand, a letter moves the type-ahead selection.
  for (wchar_t c : keyPath) {
    Sleep(5);
    // Key data as a real key press gives it (repeat count 1): some tree controls
    // ignore characters that come without it.
    if (c == L'\\')
      SendMessageW(keys, WM_KEYDOWN, VK_RIGHT, 1);
    else
      SendMessageW(keys, WM_CHAR, c, 1);
    WaitForInputIdle(process.Get(), INFINITE);
    // The next key's name must start a new type-ahead search, not extend this one.
    if (c == L'\\') Sleep(GetDoubleClickTime() + 100);
    FocusTree(editor, keys);
  }
}
