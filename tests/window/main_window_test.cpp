// The main window in this process, on a virtual display: the real tree-view control
// with the three-state check boxes, the context menus, the anchored layout and the
// description tooltip.
#include "app/win32/main_dialog.h"

#include <gtest/gtest.h>

#include <commctrl.h>

#include <cstring>

#include "app/settings.h"
#include "app/win32/context_actions.h"
#include "platform/win32/win32_platform.h"
#include "skin/resource_ids.h"

namespace {

void Pump() {
  MSG message;
  while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
}

RECT Bounds(HWND dialog, int id) {
  RECT bounds;
  GetWindowRect(GetDlgItem(dialog, id), &bounds);
  MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&bounds), 2);
  return bounds;
}

// Where a node's label is drawn; the message takes the node in the rectangle it fills.
RECT LabelRect(HWND tree, TreeItem node) {
  RECT rect{};
  const HTREEITEM item = reinterpret_cast<HTREEITEM>(node);
  std::memcpy(&rect, &item, sizeof(item));
  SendMessageW(tree, TVM_GETITEMRECT, TRUE, reinterpret_cast<LPARAM>(&rect));
  return rect;
}

class MainWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    // A first start: no settings yet, so every item takes its default tick.
    DeleteFileW(ModuleFolderFile(L"config.ini").c_str());
    // The pointer away from where the window opens, or the tree sees it hover an item.
    SetCursorPos(0, 0);
    // What the program loads before its window: the text pane's and the tree's classes.
    LoadLibraryW(L"riched20.dll");
    INITCOMMONCONTROLSEX controls{8, 0xFF};
    InitCommonControlsEx(&controls);
    ASSERT_NE(dialog.Create(nullptr), nullptr);
    ShowWindow(dialog.hwnd(), SW_SHOW);
    Sleep(30);
    Pump();  // the initial selection timer
  }
  void TearDown() override { DestroyWindow(dialog.hwnd()); }

  static std::wstring ModuleFolderFile(const wchar_t* name) {
    wchar_t module[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, module, MAX_PATH);
    std::wstring path = module;
    return path.substr(0, path.rfind(L'\\') + 1) + name;
  }

  const ICleanerBase& Item(const wchar_t* key) {
    for (const auto& item : dialog.workflow.items)
      if (item->settingsKey == key) return *item;
    throw std::runtime_error("no such item");
  }

  // A point of the node's check box, found by the tree's own hit test.
  POINT CheckBoxOf(TreeItem node) {
    const RECT text = LabelRect(dialog.tree.hwnd(), node);
    const int y = (text.top + text.bottom) / 2;
    for (int x = text.left; x > 0; --x) {
      UINT flags = 0;
      if (dialog.tree.HitTest({x, y}, &flags) == node && (flags & TVHT_ONITEMSTATEICON)) return {x, y};
    }
    ADD_FAILURE() << "no check box found";
    return {0, 0};
  }

  void Click(POINT point) {
    HWND tree = dialog.tree.hwnd();
    PostMessageW(tree, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(point.x, point.y));
    PostMessageW(tree, WM_LBUTTONUP, 0, MAKELPARAM(point.x, point.y));
    Pump();
  }

  platform::win32::Win32Platform system;
  CQuibCleanerDlg dialog;
};

TEST_F(MainWindow, CheckBoxClicksFollowTheThreeStateRulesAndAreStored) {
  const ICleanerBase& temp = Item(L"ScanUserTempFile");
  CMutiTreeCtrl& tree = dialog.tree;
  ASSERT_EQ(tree.GetCheckIndex(temp.itemNode), kCheckTicked);
  ASSERT_EQ(tree.GetCheckIndex(temp.categoryNode), kCheckPartial);  // some items of the group are off

  Click(CheckBoxOf(temp.itemNode));
  EXPECT_EQ(tree.GetCheckIndex(temp.itemNode), kCheckUnticked);
  EXPECT_EQ(Settings.GetInt(kSettingsSection, L"ScanUserTempFile", 0), 1);

  // A press on the label changes nothing.
  const RECT text = LabelRect(tree.hwnd(), temp.itemNode);
  Click({text.left + 5, (text.top + text.bottom) / 2});
  EXPECT_EQ(tree.GetCheckIndex(temp.itemNode), kCheckUnticked);

  // A partly ticked group becomes ticked with all its items, and every item is stored.
  Click(CheckBoxOf(temp.categoryNode));
  EXPECT_EQ(tree.GetCheckIndex(temp.categoryNode), kCheckTicked);
  for (TreeItem item = tree.GetChildItem(temp.categoryNode); item; item = tree.GetNextSiblingItem(item))
    EXPECT_EQ(tree.GetCheckIndex(item), kCheckTicked) << tree.GetItemText(item).size();
  EXPECT_EQ(Settings.GetInt(kSettingsSection, L"ScanUserTempFile", 0), 2);
  EXPECT_EQ(Settings.GetInt(kSettingsSection, L"ScanQQTalkFile", 0), 2);

  Click(CheckBoxOf(temp.categoryNode));
  EXPECT_EQ(tree.GetCheckIndex(temp.categoryNode), kCheckUnticked);
  EXPECT_EQ(tree.GetCheckIndex(temp.itemNode), kCheckUnticked);
}

// What a clean reads back from a finding's node is what was listed: the whole path,
// however long, and the tag it was listed with.
TEST_F(MainWindow, FindingNodesGiveBackTheirWholeTextAndTag) {
  CMutiTreeCtrl& tree = dialog.tree;
  const TreeItem item = Item(L"ScanUserTempFile").itemNode;
  for (size_t length : {size_t(10), size_t(1023), size_t(1024), size_t(5000)}) {
    const std::wstring path = L"C:\\" + std::wstring(length, L'p');
    const uint64_t size = 5'000'000'000ull + length;  // beyond 32 bits
    const TreeItem node = tree.InsertItem(path, item, kCheckTicked, size);
    EXPECT_EQ(tree.GetItemText(node), path) << length;
    EXPECT_EQ(tree.GetItemData(node), size);
    tree.DeleteItem(node);
  }
}

TEST_F(MainWindow, NodeMenuGraysWhatTheTextCannotDo) {
  const std::wstring existingFile = ModuleFolderFile(L"config.ini");
  struct Case {
    std::wstring text;
    bool openFolder, locate;
  } cases[] = {
      {L"用户临时文件(共 3 个文件, 0 个文件夹, 12 字节)", false, false},
      {L"普通路径", false, false},
      {existingFile, true, false},
      {L"C:\\no such folder\\gone.tmp", false, false},
      {L"HKEY_CURRENT_USER\\Software\\Microsoft\\Internet Explorer\\TypedURLs:url1", false, true},
      {L"hkey_current_user\\Software", false, false},  // the root name is matched exactly
  };
  for (const Case& c : cases) {
    HMENU menu = LoadNodeMenu(c.text);
    ASSERT_NE(menu, nullptr);
    HMENU popup = GetSubMenu(menu, 0);
    EXPECT_EQ((GetMenuState(popup, IDM_OPEN_CONTAINING_FOLDER, MF_BYCOMMAND) & MF_GRAYED) == 0, c.openFolder)
        << c.text.size();
    EXPECT_EQ((GetMenuState(popup, IDM_LOCATE_IN_REGISTRY, MF_BYCOMMAND) & MF_GRAYED) == 0, c.locate) << c.text.size();
    EXPECT_EQ(GetMenuItemCount(popup), 13);
    DestroyMenu(menu);
  }
}

TEST_F(MainWindow, ControlsFollowTheWindowEdgesWhenResized) {
  HWND window = dialog.hwnd();
  const auto grow = [&](int dx, int dy) {
    RECT outer;
    GetWindowRect(window, &outer);
    SetWindowPos(window, nullptr, 0, 0, outer.right - outer.left + dx, outer.bottom - outer.top + dy,
                 SWP_NOMOVE | SWP_NOZORDER);
    Pump();
  };
  grow(1, 0);  // the links have been fitted to their texts since the first layout
  const RECT tree = Bounds(window, 1001), scan = Bounds(window, IDC_SCAN), link = Bounds(window, 1024),
             status = Bounds(window, IDC_STATUS), header = Bounds(window, 1021);
  grow(100, 50);
  const RECT tree2 = Bounds(window, 1001), scan2 = Bounds(window, IDC_SCAN), link2 = Bounds(window, 1024),
             status2 = Bounds(window, IDC_STATUS), header2 = Bounds(window, 1021);
  EXPECT_EQ(tree2.left, tree.left);
  EXPECT_EQ(tree2.right - tree2.left, tree.right - tree.left + 100);
  EXPECT_EQ(tree2.bottom - tree2.top, tree.bottom - tree.top + 50);
  EXPECT_EQ(scan2.left, scan.left + 100);
  EXPECT_EQ(scan2.top, scan.top + 50);
  EXPECT_EQ(link2.left, link.left);
  EXPECT_EQ(link2.top, link.top + 50);
  EXPECT_EQ(status2.top, status.top + 50);
  EXPECT_EQ(status2.right - status2.left, status.right - status.left + 100);
  EXPECT_EQ(header2.top, header.top);
  EXPECT_EQ(header2.right - header2.left, header.right - header.left + 100);
  // The window's shape cuts its top corners only.
  HRGN shape = CreateRectRgn(0, 0, 0, 0);
  ASSERT_NE(GetWindowRgn(window, shape), ERROR);
  EXPECT_FALSE(PtInRegion(shape, 0, 0));
  EXPECT_TRUE(PtInRegion(shape, 5, 5));
  DeleteObject(shape);
}

// The tooltip window that has the tree as its tool.
HWND TreeTooltip(HWND tree) {
  for (HWND tip = FindWindowExW(nullptr, nullptr, TOOLTIPS_CLASSW, nullptr); tip;
       tip = FindWindowExW(nullptr, tip, TOOLTIPS_CLASSW, nullptr)) {
    TTTOOLINFOW tool{};
    tool.cbSize = sizeof(tool);
    if (SendMessageW(tip, TTM_ENUMTOOLSW, 0, reinterpret_cast<LPARAM>(&tool)) &&
        tool.uId == reinterpret_cast<UINT_PTR>(tree))
      return tip;
  }
  return nullptr;
}

std::wstring TipText(HWND tip, HWND owner, HWND tree) {
  wchar_t text[512] = {};
  TTTOOLINFOW tool{};
  tool.cbSize = sizeof(tool);
  tool.hwnd = owner;
  tool.uId = reinterpret_cast<UINT_PTR>(tree);
  tool.lpszText = text;
  SendMessageW(tip, TTM_GETTEXTW, 512, reinterpret_cast<LPARAM>(&tool));
  return text;
}

TEST_F(MainWindow, HoveringAnItemShowsItsDescriptionAndAFindingKeepsIt) {
  CMutiTreeCtrl& tree = dialog.tree;
  HWND tip = TreeTooltip(tree.hwnd());
  ASSERT_NE(tip, nullptr);
  EXPECT_EQ(TipText(tip, dialog.hwnd(), tree.hwnd()), L"鼠标停留在路径上显示说明");
  const ICleanerBase& temp = Item(L"ScanUserTempFile");
  tree.Expand(temp.itemNode);
  const TreeItem finding = tree.InsertItem(L"C:\\users\\root\\Temp\\a.tmp", temp.itemNode);
  tree.Expand(temp.itemNode);
  const auto hover = [&](TreeItem node) {
    const RECT text = LabelRect(tree.hwnd(), node);
    SendMessageW(tree.hwnd(), WM_MOUSEMOVE, 0, MAKELPARAM(text.left + 3, (text.top + text.bottom) / 2));
  };
  hover(temp.itemNode);
  EXPECT_EQ(dialog.HoverNode, temp.itemNode);
  EXPECT_EQ(TipText(tip, dialog.hwnd(), tree.hwnd()), temp.description);
  hover(finding);
  EXPECT_EQ(dialog.HoverNode, finding);
  EXPECT_EQ(TipText(tip, dialog.hwnd(), tree.hwnd()), temp.description);
}

}  // namespace
