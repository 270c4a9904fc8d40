/*
 * Applies the tick rules through ISelectionTree calls alone, so every tree behind that interface
 * follows the same rules. A change goes down through SetChildrenState and then up through
 * PropagateUp. Each ancestor takes the new index until a level is reached whose siblings hold
 * another index. From there up, every ancestor with a check box becomes partial.
 */
#include "catalogue/selection_tree.h"

bool IsItemChecked(ISelectionTree& tree, TreeItem item) { return tree.GetCheckIndex(item) - 1 != 0; }

void SetChildrenState(ISelectionTree& tree, TreeItem item, int index) {
  bool first = true;
  for (TreeItem child = tree.GetChildItem(item); child; child = tree.GetNextSiblingItem(child)) {
    // Later children without a check box keep kCheckNone, while the first child is always written.
    // The walk goes down through every child either way.
    if (first || tree.GetCheckIndex(child) != kCheckNone) tree.SetCheckIndex(child, index);
    first = false;
    SetChildrenState(tree, child, index);
  }
}

namespace {

bool SiblingsDisagree(ISelectionTree& tree, TreeItem item, int index) {
  for (TreeItem s = tree.GetNextSiblingItem(item); s; s = tree.GetNextSiblingItem(s)) {
    const int state = tree.GetCheckIndex(s);
    if (state != kCheckNone && state != index) return true;
  }
  for (TreeItem s = tree.GetPrevSiblingItem(item); s; s = tree.GetPrevSiblingItem(s)) {
    const int state = tree.GetCheckIndex(s);
    if (state != kCheckNone && state != index) return true;
  }
  return false;
}

}  // namespace

void PropagateUp(ISelectionTree& tree, TreeItem item, int index) {
  for (TreeItem parent = tree.GetParentItem(item); parent; item = parent, parent = tree.GetParentItem(item)) {
    // Siblings without a check box are not counted. For example, unticking one of two ticked
    // siblings makes their parent, and each boxed ancestor above it, partial.
    if (SiblingsDisagree(tree, item, index)) {
      for (TreeItem a = parent; a; a = tree.GetParentItem(a))
        if (tree.GetCheckIndex(a) != kCheckNone) tree.SetCheckIndex(a, kCheckPartial);
      return;
    }
    if (tree.GetCheckIndex(parent) != kCheckNone) tree.SetCheckIndex(parent, index);
  }
}

void SetItemCheck(ISelectionTree& tree, TreeItem item, int tick) {
  const TreeItem parent = tree.GetParentItem(item);
  if (parent && tree.GetCheckIndex(parent) == kCheckTicked && tick == 1) {
    tree.SetCheckIndex(item, kCheckTicked);
    return;
  }
  const int index = tick == 1 ? kCheckTicked : kCheckUnticked;
  tree.SetCheckIndex(item, index);
  SetChildrenState(tree, item, index);
  PropagateUp(tree, item, index);
}

void ClickCheckBox(ISelectionTree& tree, TreeItem item) {
  // Partial and unticked nodes both become ticked, and the walks then run as for SetItemCheck.
  const int index = tree.GetCheckIndex(item) == kCheckTicked ? kCheckUnticked : kCheckTicked;
  tree.SetCheckIndex(item, index);
  SetChildrenState(tree, item, index);
  PropagateUp(tree, item, index);
}
