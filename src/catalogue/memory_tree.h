// A selection tree held in memory, for running the workflow without a window (tests,
// the console front end). Each operation is atomic: the worker and the caller's thread
// may use it at once, as they use the window's tree control.
#pragma once

#include <atomic>
#include <mutex>
#include <unordered_map>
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
  void ShowTop(TreeItem inView) override { shownFromTop = inView; }

  std::vector<TreeItem> Children(TreeItem item);
  bool IsExpanded(TreeItem item);
  bool RedrawOn();
  // The node the last ShowTop brought into view (0: the top alone), or kNeverShown.
  static constexpr TreeItem kNeverShown = ~TreeItem(0);
  std::atomic<TreeItem> shownFromTop{kNeverShown};

 private:
  // Siblings are linked both ways, so that every step, insertion and removal costs the
  // same whatever the number of findings listed under an item.
  struct Node {
    TreeItem parent = 0;
    TreeItem firstChild = 0, lastChild = 0;
    TreeItem prev = 0, next = 0;
    std::wstring text;
    int index = kCheckUnticked;
    uint64_t data = 0;
    bool expanded = false;
  };
  Node* Find(TreeItem item);
  // Removes the item and everything below it.
  void Erase(TreeItem item);

  std::mutex mutex_;
  std::unordered_map<TreeItem, Node> nodes_;
  Node root_;  // the parent of the top-level items
  TreeItem nextId_ = 1;
  bool redraw_ = true;
};
