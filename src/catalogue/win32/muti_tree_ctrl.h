// The selection tree on the platform's tree-view control: the three-state check boxes
// live in each node's state-image index and follow the shared selection rules.
#pragma once

#include <windows.h>

#include <commctrl.h>

#include "catalogue/selection_tree.h"
#include "skin/window_hook.h"

class CMutiTreeCtrl : public ISelectionTree, public CWindowHook {
 public:
  // Told of every click on a node's check box, after the tree has changed the node.
  class Owner {
   public:
    virtual ~Owner() = default;
    virtual void OnTreeClick() = 0;
    // Every mouse message of the tree (moves, presses), before the tree handles it.
    virtual void OnTreeMouse(const MSG& message) = 0;
  };

  // Takes over a tree-view control created with check boxes.
  void Attach(HWND tree) { Hook(tree); }
  void SetOwner(Owner* owner) { owner_ = owner; }
  // The parent's handling of the tree's NM_CLICK: 1 when the press was on a check box,
  // which keeps the platform from switching the box itself.
  LRESULT OnClickNotify();
  // The node at a point of the tree's client area, with the hit-test flags.
  TreeItem HitTest(POINT point, UINT* flags);
  TreeItem GetSelectedItem();
  void SelectItem(TreeItem item);

  // ISelectionTree. Callable from any thread: each call is one message sent to the tree.
  TreeItem GetChildItem(TreeItem item) override;
  std::wstring GetItemText(TreeItem item) override;
  void DeleteItem(TreeItem item) override;
  TreeItem GetParentItem(TreeItem item) override;
  TreeItem GetNextSiblingItem(TreeItem item) override;
  TreeItem GetPrevSiblingItem(TreeItem item) override;
  int GetCheckIndex(TreeItem item) override;
  uint64_t GetItemData(TreeItem item) override;
  void SetCheckIndex(TreeItem item, int index) override;
  using ISelectionTree::InsertItem;
  TreeItem InsertItem(const std::wstring& text, TreeItem parent, int index, uint64_t data) override;
  void SetItemText(TreeItem item, const std::wstring& text) override;
  void Expand(TreeItem item) override;
  void Collapse(TreeItem item) override;
  void SetRedraw(bool redraw) override;
  void Repaint() override;
  void ShowTop(TreeItem inView) override;
  void Batch(const std::function<void()>& calls) override;

  // The node and hit-test flags of the last left-button press.
  TreeItem lastPressItem = 0;
  UINT lastPressFlags = 0;

 private:
  bool OnWindowMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override;
  TreeItem NextItem(TreeItem item, UINT relation);

  Owner* owner_ = nullptr;
};
