#include "catalogue/memory_tree.h"

#include <algorithm>

std::vector<TreeItem>* MemoryTree::SiblingsOf(TreeItem item) {
  auto it = nodes_.find(item);
  if (it == nodes_.end()) return nullptr;
  return it->second.parent ? &nodes_[it->second.parent].children : &roots_;
}

TreeItem MemoryTree::GetChildItem(TreeItem item) {
  std::lock_guard lock(mutex_);
  if (item == 0) return roots_.empty() ? 0 : roots_.front();
  auto it = nodes_.find(item);
  return it == nodes_.end() || it->second.children.empty() ? 0 : it->second.children.front();
}

std::wstring MemoryTree::GetItemText(TreeItem item) {
  std::lock_guard lock(mutex_);
  auto it = nodes_.find(item);
  return it == nodes_.end() ? std::wstring() : it->second.text;
}

void MemoryTree::Erase(TreeItem item) {
  for (TreeItem child : nodes_[item].children) Erase(child);
  nodes_.erase(item);
}

void MemoryTree::DeleteItem(TreeItem item) {
  std::lock_guard lock(mutex_);
  std::vector<TreeItem>* siblings = SiblingsOf(item);
  if (!siblings) return;
  siblings->erase(std::find(siblings->begin(), siblings->end(), item));
  Erase(item);
}

TreeItem MemoryTree::GetParentItem(TreeItem item) {
  std::lock_guard lock(mutex_);
  auto it = nodes_.find(item);
  return it == nodes_.end() ? 0 : it->second.parent;
}

TreeItem MemoryTree::GetNextSiblingItem(TreeItem item) {
  std::lock_guard lock(mutex_);
  std::vector<TreeItem>* siblings = SiblingsOf(item);
  if (!siblings) return 0;
  auto it = std::find(siblings->begin(), siblings->end(), item);
  return ++it == siblings->end() ? 0 : *it;
}

TreeItem MemoryTree::GetPrevSiblingItem(TreeItem item) {
  std::lock_guard lock(mutex_);
  std::vector<TreeItem>* siblings = SiblingsOf(item);
  if (!siblings) return 0;
  auto it = std::find(siblings->begin(), siblings->end(), item);
  return it == siblings->begin() ? 0 : *--it;
}

int MemoryTree::GetCheckIndex(TreeItem item) {
  std::lock_guard lock(mutex_);
  auto it = nodes_.find(item);
  return it == nodes_.end() ? kCheckNone : it->second.index;
}

uint64_t MemoryTree::GetItemData(TreeItem item) {
  std::lock_guard lock(mutex_);
  auto it = nodes_.find(item);
  return it == nodes_.end() ? 0 : it->second.data;
}

void MemoryTree::SetCheckIndex(TreeItem item, int index) {
  std::lock_guard lock(mutex_);
  if (auto it = nodes_.find(item); it != nodes_.end()) it->second.index = index;
}

TreeItem MemoryTree::InsertItem(const std::wstring& text, TreeItem parent, int index, uint64_t data) {
  std::lock_guard lock(mutex_);
  if (parent && !nodes_.count(parent)) return 0;
  const TreeItem id = nextId_++;
  Node& node = nodes_[id];
  node.parent = parent;
  node.text = text;
  node.index = index;
  node.data = data;
  (parent ? nodes_[parent].children : roots_).push_back(id);
  return id;
}

void MemoryTree::SetItemText(TreeItem item, const std::wstring& text) {
  std::lock_guard lock(mutex_);
  if (auto it = nodes_.find(item); it != nodes_.end()) it->second.text = text;
}

void MemoryTree::Expand(TreeItem item) {
  std::lock_guard lock(mutex_);
  if (auto it = nodes_.find(item); it != nodes_.end()) it->second.expanded = true;
}

void MemoryTree::Collapse(TreeItem item) {
  std::lock_guard lock(mutex_);
  if (auto it = nodes_.find(item); it != nodes_.end()) it->second.expanded = false;
}

void MemoryTree::SetRedraw(bool redraw) {
  std::lock_guard lock(mutex_);
  redraw_ = redraw;
}

std::vector<TreeItem> MemoryTree::Children(TreeItem item) {
  std::lock_guard lock(mutex_);
  if (item == 0) return roots_;
  auto it = nodes_.find(item);
  return it == nodes_.end() ? std::vector<TreeItem>() : it->second.children;
}

bool MemoryTree::IsExpanded(TreeItem item) {
  std::lock_guard lock(mutex_);
  auto it = nodes_.find(item);
  return it != nodes_.end() && it->second.expanded;
}

bool MemoryTree::RedrawOn() {
  std::lock_guard lock(mutex_);
  return redraw_;
}
