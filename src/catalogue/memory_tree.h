// A selection tree held in memory, for running the workflow without a window (tests,
// the console front end). Each operation is atomic: the worker and the caller's thread
// may use it at once, as they use the window's tree control.
#pragma once

#include <map>
#include <mutex>
#include <vector>

#include "catalogue/selection_tree.h"

class MemoryTree : public ISelectionTree {
 public:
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
  void Repaint() override {}

  std::vector<TreeItem> Children(TreeItem item);
  bool IsExpanded(TreeItem item);
  bool RedrawOn();

 private:
  struct Node {
    TreeItem parent = 0;
    std::vector<TreeItem> children;
    std::wstring text;
    int index = kCheckUnticked;
    uint64_t data = 0;
    bool expanded = false;
  };
  // The sibling list holding the item; null when the item does not exist.
  std::vector<TreeItem>* SiblingsOf(TreeItem item);
  void Erase(TreeItem item);

  std::mutex mutex_;
  std::map<TreeItem, Node> nodes_;
  std::vector<TreeItem> roots_;
  TreeItem nextId_ = 1;
  bool redraw_ = true;
};
