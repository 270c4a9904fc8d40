#include "app/tick_states.h"

#include "app/settings.h"

namespace {

bool StoreTick(const ICleanerBase& item, bool ticked) {
  return Settings.WriteInt(kSettingsSection, item.settingsKey, ticked ? 2 : 1, false);
}

void SetEveryRoot(ISelectionTree& tree, int tick) {
  for (TreeItem root = tree.GetChildItem(0); root; root = tree.GetNextSiblingItem(root)) SetItemCheck(tree, root, tick);
}

}  // namespace

void ApplyStoredTickStates(CleanerList& items, ISelectionTree& tree) {
  if (!Settings.HasSection(kSettingsSection)) return;
  for (const auto& item : items) {
    switch (Settings.GetInt(kSettingsSection, item->settingsKey, 0, false)) {
      case 2:
        SetItemCheck(tree, item->itemNode, 1);
        break;
      case 1:
        SetItemCheck(tree, item->itemNode, 0);
        break;
      case 0:
        SetItemCheck(tree, item->itemNode, item->recommended);
        break;
      default:
        break;  // not a state this program writes: leave the node as it is
    }
  }
  tree.SetRedraw(true);
}

bool StoreTickStates(CleanerList& items, ISelectionTree& tree, int mode) {
  // A failed write fails the change, whose result is this one.
  return SettingsKept(Settings.Change([&] {
    for (const auto& item : items)
      (void)StoreTick(*item, mode == 0 || mode == 1 ? IsItemChecked(tree, item->itemNode) : item->recommended != 0);
  }));
}

bool OnTreeNodeClicked(CleanerList& items, ISelectionTree& tree, TreeItem node) {
  for (const auto& item : items)
    if (item->itemNode == node) return SettingsKept(StoreTick(*item, IsItemChecked(tree, node)));
  return StoreTickStates(items, tree, 1);  // a group, or a finding under an item
}

bool SelectAllItems(CleanerList& items, ISelectionTree& tree) {
  SetEveryRoot(tree, 1);
  tree.SetRedraw(true);
  return StoreTickStates(items, tree, 1);
}

bool SelectNoItems(CleanerList& items, ISelectionTree& tree) {
  SetEveryRoot(tree, 0);
  return StoreTickStates(items, tree, 1);
}

bool SelectRecommendedItems(CleanerList& items, ISelectionTree& tree) {
  for (const auto& item : items) {
    SetItemCheck(tree, item->itemNode, item->recommended);
    for (TreeItem child = tree.GetChildItem(item->itemNode); child; child = tree.GetNextSiblingItem(child))
      SetItemCheck(tree, child, item->recommended);
  }
  return StoreTickStates(items, tree, 2);
}
