#include "app/tick_states.h"

#include "app/settings.h"

namespace {

void StoreTick(const ICleanerBase& item, bool ticked) {
  Settings.WriteInt(kSettingsSection, item.settingsKey, ticked ? 2 : 1, false);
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

void StoreTickStates(CleanerList& items, ISelectionTree& tree, int mode) {
  Settings.Change([&] {
    for (const auto& item : items)
      StoreTick(*item, mode == 0 || mode == 1 ? IsItemChecked(tree, item->itemNode) : item->recommended != 0);
  });
}

void OnTreeNodeClicked(CleanerList& items, ISelectionTree& tree, TreeItem node) {
  for (const auto& item : items) {
    if (item->itemNode == node) {
      StoreTick(*item, IsItemChecked(tree, node));
      return;
    }
  }
  StoreTickStates(items, tree, 1);  // a group, or a finding under an item
}

void SelectAllItems(CleanerList& items, ISelectionTree& tree) {
  SetEveryRoot(tree, 1);
  tree.SetRedraw(true);
  StoreTickStates(items, tree, 1);
}

void SelectNoItems(CleanerList& items, ISelectionTree& tree) {
  SetEveryRoot(tree, 0);
  StoreTickStates(items, tree, 1);
}

void SelectRecommendedItems(CleanerList& items, ISelectionTree& tree) {
  for (const auto& item : items) {
    SetItemCheck(tree, item->itemNode, item->recommended);
    for (TreeItem child = tree.GetChildItem(item->itemNode); child; child = tree.GetNextSiblingItem(child))
      SetItemCheck(tree, child, item->recommended);
  }
  StoreTickStates(items, tree, 2);
}
