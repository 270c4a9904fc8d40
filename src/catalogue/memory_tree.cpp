/*
 * Holds the selection tree as a map from item number to node, with root_ kept apart as the parent
 * of the top-level items, so item 0 stands for the root. Each public method holds the one mutex
 * for its whole body, so no thread sees another's change half done. A parent keeps its first and
 * last child, and siblings chain through prev and next: insertion appends at the tail, and
 * deletion unlinks a node and then erases its whole subtree. Item numbers come from a counter that
 * starts at 1 and only grows.
 */
#include "catalogue/memory_tree.h"

MemoryTree::Node* MemoryTree::Find(TreeItem item) {
  // Only GetChildItem, Children and InsertItem pass 0 through to reach the top level; the other
  // methods turn 0 away before calling.
  if (item == 0) return &root_;
  auto it = nodes_.find(item);
  return it == nodes_.end() ? nullptr : &it->second;
}

TreeItem MemoryTree::GetChildItem(TreeItem item) {
  std::lock_guard lock(mutex_);
  const Node* node = Find(item);
  return node ? node->firstChild : 0;
}

std::wstring MemoryTree::GetItemText(TreeItem item) {
  std::lock_guard lock(mutex_);
  const Node* node = item ? Find(item) : nullptr;
  return node ? node->text : std::wstring();
}

void MemoryTree::Erase(TreeItem item) {
  // Next is read before recursing, because Erase(child) removes that child's node, links included.
  for (TreeItem child = nodes_[item].firstChild; child;) {
    const TreeItem next = nodes_[child].next;
    Erase(child);
    child = next;
  }
  nodes_.erase(item);
}

void MemoryTree::DeleteItem(TreeItem item) {
  std::lock_guard lock(mutex_);
  Node* node = item ? Find(item) : nullptr;
  if (!node) return;
  // A live node's parent is 0 (root_) or a node still in the map. The two lines below splice the
  // node out: with siblings A, B, C, deleting B sets A.next to C and C.prev to A, and deleting an
  // only child zeroes the parent's first and last child.
  Node& parent = *Find(node->parent);
  (node->prev ? nodes_[node->prev].next : parent.firstChild) = node->next;
  (node->next ? nodes_[node->next].prev : parent.lastChild) = node->prev;
  Erase(item);
}

TreeItem MemoryTree::GetParentItem(TreeItem item) {
  std::lock_guard lock(mutex_);
  const Node* node = item ? Find(item) : nullptr;
  return node ? node->parent : 0;
}

TreeItem MemoryTree::GetNextSiblingItem(TreeItem item) {
  std::lock_guard lock(mutex_);
  const Node* node = item ? Find(item) : nullptr;
  return node ? node->next : 0;
}

TreeItem MemoryTree::GetPrevSiblingItem(TreeItem item) {
  std::lock_guard lock(mutex_);
  const Node* node = item ? Find(item) : nullptr;
  return node ? node->prev : 0;
}

int MemoryTree::GetCheckIndex(TreeItem item) {
  std::lock_guard lock(mutex_);
  const Node* node = item ? Find(item) : nullptr;
  return node ? node->index : kCheckNone;
}

uint64_t MemoryTree::GetItemData(TreeItem item) {
  std::lock_guard lock(mutex_);
  const Node* node = item ? Find(item) : nullptr;
  return node ? node->data : 0;
}

void MemoryTree::SetCheckIndex(TreeItem item, int index) {
  std::lock_guard lock(mutex_);
  if (Node* node = item ? Find(item) : nullptr) node->index = index;
}

TreeItem MemoryTree::InsertItem(const std::wstring& text, TreeItem parent, int index, uint64_t data) {
  std::lock_guard lock(mutex_);
  if (!Find(parent)) return 0;
  const TreeItem id = nextId_++;
  Node& node = nodes_[id];
  node.parent = parent;
  node.text = text;
  node.index = index;
  node.data = data;
  // The new node becomes the tail: the old last child's next points to it, or, for a parent with
  // no children, it is the first child as well.
  Node& up = *Find(parent);
  node.prev = up.lastChild;
  (up.lastChild ? nodes_[up.lastChild].next : up.firstChild) = id;
  up.lastChild = id;
  return id;
}

void MemoryTree::SetItemText(TreeItem item, const std::wstring& text) {
  std::lock_guard lock(mutex_);
  if (Node* node = item ? Find(item) : nullptr) node->text = text;
}

void MemoryTree::Expand(TreeItem item) {
  std::lock_guard lock(mutex_);
  if (Node* node = item ? Find(item) : nullptr) node->expanded = true;
}

void MemoryTree::Collapse(TreeItem item) {
  std::lock_guard lock(mutex_);
  if (Node* node = item ? Find(item) : nullptr) node->expanded = false;
}

void MemoryTree::SetRedraw(bool redraw) {
  std::lock_guard lock(mutex_);
  redraw_ = redraw;
}

std::vector<TreeItem> MemoryTree::Children(TreeItem item) {
  std::lock_guard lock(mutex_);
  std::vector<TreeItem> children;
  // An unknown item gives an empty list, and 0 gives the top-level items.
  if (const Node* node = Find(item))
    for (TreeItem child = node->firstChild; child; child = nodes_[child].next) children.push_back(child);
  return children;
}

bool MemoryTree::IsExpanded(TreeItem item) {
  std::lock_guard lock(mutex_);
  const Node* node = item ? Find(item) : nullptr;
  return node && node->expanded;
}

bool MemoryTree::RedrawOn() {
  std::lock_guard lock(mutex_);
  return redraw_;
}
