// The three-state check boxes of the selection tree, written once against a small tree
// interface: the Win32 tree control and the in-memory tree share these rules.
#pragma once

#include <string>

#include "engine/item_tree.h"

// The tree of groups, items and found entries, as the workflow and the tick rules use it.
class ISelectionTree : public IItemTree {
 public:
  virtual TreeItem GetParentItem(TreeItem item) = 0;  // 0 for a root
  virtual TreeItem GetPrevSiblingItem(TreeItem item) = 0;
  virtual void SetCheckIndex(TreeItem item, int index) = 0;
  // Inserts a node as the last child of parent (0: a root) with the check index and a
  // tag that GetItemData gives back.
  virtual TreeItem InsertItem(const std::wstring& text, TreeItem parent, int index, uint64_t data) = 0;
  TreeItem InsertItem(const std::wstring& text, TreeItem parent, int index) {
    return InsertItem(text, parent, index, 0);
  }
  // Inserts it unticked.
  TreeItem InsertItem(const std::wstring& text, TreeItem parent) { return InsertItem(text, parent, kCheckUnticked, 0); }
  virtual void SetItemText(TreeItem item, const std::wstring& text) = 0;
  virtual void Expand(TreeItem item) = 0;
  virtual void Collapse(TreeItem item) = 0;
  virtual void SetRedraw(bool redraw) = 0;
  virtual void Repaint() = 0;
  // Scrolls to the tree's top, then only as far as it takes to bring inView (when not 0)
  // into view.
  virtual void ShowTop(TreeItem inView) = 0;
};

// The platform's check query: ticked or partly ticked (index minus 1 is not 0).
bool IsItemChecked(ISelectionTree& tree, TreeItem item);
// Writes the index into the node's descendants: the first child always, each later
// sibling unless it has no check box.
void SetChildrenState(ISelectionTree& tree, TreeItem item, int index);
// Recomputes the ancestors after the node took the index.
void PropagateUp(ISelectionTree& tree, TreeItem item, int index);
// Ticks (tick 1) or unticks the node with its descendants and ancestors; ticking a
// node under a ticked parent changes that node alone.
void SetItemCheck(ISelectionTree& tree, TreeItem item, int tick);
// A click on the node's check box: a ticked node becomes unticked, any other ticked.
void ClickCheckBox(ISelectionTree& tree, TreeItem item);
