#pragma once

#include <cstdint>
#include <functional>
#include <string>

// Opaque handle of a node of the selection tree; 0 means none.
using TreeItem = std::uintptr_t;

// Check-box state of a node: its state-image index.
enum CheckIndex : int { kCheckNone = 0, kCheckUnticked = 1, kCheckPartial = 2, kCheckTicked = 3 };

// What a cleaner needs of the selection tree to clean what its scan listed there.
class IItemTree {
 public:
  virtual ~IItemTree() = default;
  virtual TreeItem GetChildItem(TreeItem item) = 0;  // first child, 0 when none
  virtual TreeItem GetNextSiblingItem(TreeItem item) = 0;
  virtual std::wstring GetItemText(TreeItem item) = 0;
  virtual int GetCheckIndex(TreeItem item) = 0;
  // The tag the node was listed with (what its cleaner reported with the finding).
  virtual uint64_t GetItemData(TreeItem item) = 0;
  virtual void DeleteItem(TreeItem item) = 0;
  // Carries out a series of calls on the tree in one go. A tree that belongs to another
  // thread's window runs them there, in one round trip instead of one per call.
  virtual void Batch(const std::function<void()>& calls) { calls(); }
};
