/*
 * Adapts a Win32 tree-view control to the selection-tree interface: a TreeItem is the control's
 * HTREEITEM cast to the item type, and most calls come down to one TreeView_ macro, that is, one
 * message to the hooked window. The hook sees each message before the control does. It passes
 * every mouse message to the owner, and on a left press it hit-tests the point, keeps the item and
 * flags, and hands a press on the state icon to ClickCheckBox. OnClickNotify reads those kept
 * flags later, when the parent handles NM_CLICK. Check states are kept in each node's state-image
 * index.
 */
#include "catalogue/win32/muti_tree_ctrl.h"

#include <windowsx.h>

namespace {

// Labels are paths and registry locations: most fit the usual buffer, none is longer
// than the longest path the system takes.
constexpr size_t kUsualLabel = 1024, kLongestLabel = 65536;

// The cast keeps the handle's bits unchanged, so a null handle is item 0 and item 0 is a null
// handle.
HTREEITEM Handle(TreeItem item) { return reinterpret_cast<HTREEITEM>(item); }
TreeItem Item(HTREEITEM handle) { return reinterpret_cast<TreeItem>(handle); }

}  // namespace

bool CMutiTreeCtrl::OnWindowMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT&) {
  if (message >= WM_MOUSEFIRST && message <= WM_MOUSELAST && owner_) {
    // The owner gets the message in MSG form, with the thread's last message time; the point field
    // is left zero.
    const MSG mouse{hwnd(), message, wParam, lParam, DWORD(GetMessageTime()), {}};
    owner_->OnTreeMouse(mouse);
  }
  if (message == WM_LBUTTONDOWN) {
    const POINT point{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    // The item and flags are kept so that OnClickNotify can later tell a press on the box from one
    // on the label.
    lastPressItem = HitTest(point, &lastPressFlags);
    if (lastPressItem && (lastPressFlags & TVHT_ONITEMSTATEICON)) ClickCheckBox(*this, lastPressItem);
  }
  // False lets the control go on to handle every message, the press included.
  return false;
}

LRESULT CMutiTreeCtrl::OnClickNotify() {
  const LRESULT result = (lastPressFlags & TVHT_ONITEMSTATEICON) ? 1 : 0;
  if (owner_) owner_->OnTreeClick();
  return result;
}

TreeItem CMutiTreeCtrl::HitTest(POINT point, UINT* flags) {
  TVHITTESTINFO hit{};
  hit.pt = point;
  const HTREEITEM item = TreeView_HitTest(hwnd(), &hit);
  if (flags) *flags = hit.flags;
  return Item(item);
}

TreeItem CMutiTreeCtrl::GetSelectedItem() { return Item(TreeView_GetSelection(hwnd())); }

void CMutiTreeCtrl::SelectItem(TreeItem item) { TreeView_SelectItem(hwnd(), Handle(item)); }

TreeItem CMutiTreeCtrl::NextItem(TreeItem item, UINT relation) {
  return Item(TreeView_GetNextItem(hwnd(), Handle(item), relation));
}

// A null item asks for the first root node, so GetChildItem(0) starts a walk of the whole tree.
TreeItem CMutiTreeCtrl::GetChildItem(TreeItem item) { return NextItem(item, item ? TVGN_CHILD : TVGN_ROOT); }
TreeItem CMutiTreeCtrl::GetParentItem(TreeItem item) { return NextItem(item, TVGN_PARENT); }
TreeItem CMutiTreeCtrl::GetNextSiblingItem(TreeItem item) { return NextItem(item, TVGN_NEXT); }
TreeItem CMutiTreeCtrl::GetPrevSiblingItem(TreeItem item) { return NextItem(item, TVGN_PREVIOUS); }

std::wstring CMutiTreeCtrl::GetItemText(TreeItem item) {
  // A finding's label is the path a clean deletes: it is read whole, never cut to a
  // buffer, or a long path would come back as a shorter one naming something else.
  std::wstring text(kUsualLabel, L'\0');
  // The buffer starts at 1024 characters and grows fourfold (1024, 4096, 16384, 65536). A label
  // that fills every slot but the terminator may have been cut, so it is read again into a larger
  // buffer. At 65536 the text is returned as read.
  for (;;) {
    TVITEMW data{};
    data.mask = TVIF_TEXT;
    data.hItem = Handle(item);
    data.pszText = text.data();
    data.cchTextMax = int(text.size());
    // A null item or a failed read gives an empty string, not the buffer's zeros.
    if (!item || !TreeView_GetItem(hwnd(), &data)) return {};
    // wcsnlen stops at the buffer's end even if the control wrote no terminator.
    const size_t length = wcsnlen(text.data(), text.size());
    if (length + 1 < text.size() || text.size() >= kLongestLabel) return text.substr(0, length);
    text.assign(text.size() * 4, L'\0');
  }
}

void CMutiTreeCtrl::DeleteItem(TreeItem item) {
  if (item) TreeView_DeleteItem(hwnd(), Handle(item));
}

int CMutiTreeCtrl::GetCheckIndex(TreeItem item) {
  // The state-image index sits in bits 12 to 15 of the state, so a state of 0x2000 gives index 2.
  return int(TreeView_GetItemState(hwnd(), Handle(item), TVIS_STATEIMAGEMASK) >> 12);
}

uint64_t CMutiTreeCtrl::GetItemData(TreeItem item) {
  TVITEMW data{};
  data.mask = TVIF_PARAM;
  data.hItem = Handle(item);
  // A null item or a failed read gives 0, which cannot be told from a tag of 0.
  if (!item || !TreeView_GetItem(hwnd(), &data)) return 0;
  return uint64_t(data.lParam);
}

void CMutiTreeCtrl::SetCheckIndex(TreeItem item, int index) {
  TreeView_SetItemState(hwnd(), Handle(item), INDEXTOSTATEIMAGEMASK(index), TVIS_STATEIMAGEMASK);
}

TreeItem CMutiTreeCtrl::InsertItem(const std::wstring& text, TreeItem parent, int index, uint64_t data) {
  // A finding's tag is a byte count or an index, kept whole in the node's parameter.
  static_assert(sizeof(LPARAM) >= sizeof(data), "the tree keeps 64-bit tags");
  TVINSERTSTRUCTW insert{};
  // Item 0 as the parent inserts at the root; each new node goes after its last sibling.
  insert.hParent = parent ? Handle(parent) : TVI_ROOT;
  insert.hInsertAfter = TVI_LAST;
  insert.item.mask = TVIF_TEXT | TVIF_STATE | TVIF_PARAM;
  // The static_assert above stops the build wherever LPARAM could not hold all 64 bits.
  insert.item.lParam = LPARAM(data);
  insert.item.state = INDEXTOSTATEIMAGEMASK(index);
  insert.item.stateMask = TVIS_STATEIMAGEMASK;
  insert.item.pszText = const_cast<wchar_t*>(text.c_str());
  return Item(TreeView_InsertItem(hwnd(), &insert));
}

void CMutiTreeCtrl::SetItemText(TreeItem item, const std::wstring& text) {
  TVITEMW data{};
  data.mask = TVIF_TEXT;
  data.hItem = Handle(item);
  data.pszText = const_cast<wchar_t*>(text.c_str());
  TreeView_SetItem(hwnd(), &data);
}

void CMutiTreeCtrl::Expand(TreeItem item) { TreeView_Expand(hwnd(), Handle(item), TVE_EXPAND); }
void CMutiTreeCtrl::Collapse(TreeItem item) { TreeView_Expand(hwnd(), Handle(item), TVE_COLLAPSE); }

void CMutiTreeCtrl::SetRedraw(bool redraw) {
  SendMessageW(hwnd(), WM_SETREDRAW, redraw, 0);
  // Turning redraw back on invalidates the whole window and erases its background, so changes made
  // while redraw was off get painted.
  if (redraw) InvalidateRect(hwnd(), nullptr, TRUE);
}

void CMutiTreeCtrl::Batch(const std::function<void()>& calls) { RunOnWindowThread(calls); }

void CMutiTreeCtrl::ShowTop(TreeItem inView) {
  // Scrolling to the first root comes first, so that EnsureVisible then moves the view only as far
  // as inView needs.
  if (const HTREEITEM top = TreeView_GetRoot(hwnd())) TreeView_SelectSetFirstVisible(hwnd(), top);
  if (inView) TreeView_EnsureVisible(hwnd(), Handle(inView));
}

// RDW_UPDATENOW paints at once rather than waiting for the next WM_PAINT.
void CMutiTreeCtrl::Repaint() { RedrawWindow(hwnd(), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW); }
