#include "app/tick_states.h"

#include "app/settings.h"

namespace {

// An item's tick as config.ini keeps it under the item's settings key.
enum StoredTick : int32_t { kStoredDefault = 0, kStoredUnticked = 1, kStoredTicked = 2 };

bool StoreTick(const ICleanerBase& item, bool ticked) {
  return WriteSettingInt(item.settingsKey, ticked ? kStoredTicked : kStoredUnticked);
}

void SetEveryRoot(ISelectionTree& tree, int tick) {
  for (TreeItem root = tree.GetChildItem(0); root; root = tree.GetNextSiblingItem(root)) SetItemCheck(tree, root, tick);
}

}  // namespace

void ApplyStoredTickStates(CleanerList& items, ISelectionTree& tree) {
  if (!Settings.HasSection(kSettingsSection)) return;
  for (const auto& item : items) {
    switch (ReadSettingInt(item->settingsKey, kStoredDefault)) {
      case kStoredTicked:
        SetItemCheck(tree, item->itemNode, 1);
        break;
      case kStoredUnticked:
        SetItemCheck(tree, item->itemNode, 0);
        break;
      case kStoredDefault:
        SetItemCheck(tree, item->itemNode, item->recommended);
        break;
      default:
        break;  // not a state this program writes: leave the node as it is
    }
  }
  tree.SetRedraw(true);
}

bool StoreDefaultTickStates(const CleanerList& items) {
  // A failed write fails the change, whose result is this one.
  return Settings.HasSection(kSettingsSection) || SettingsKept(Settings.Change([&] {
           for (const auto& item : items) (void)StoreTick(*item, item->recommended != 0);
         }));
}

bool StoreTickStates(CleanerList& items, ISelectionTree& tree, TickSource source) {
  // A failed write fails the change, whose result is this one.
  return SettingsKept(Settings.Change([&] {
    for (const auto& item : items)
      (void)StoreTick(*item,
                      source == TickSource::Nodes ? IsItemChecked(tree, item->itemNode) : item->recommended != 0);
  }));
}

bool OnTreeNodeClicked(CleanerList& items, ISelectionTree& tree, TreeItem node) {
  for (const auto& item : items)
    if (item->itemNode == node) return SettingsKept(StoreTick(*item, IsItemChecked(tree, node)));
  return StoreTickStates(items, tree, TickSource::Nodes);  // a group, or a finding under an item
}

bool SelectAllItems(CleanerList& items, ISelectionTree& tree) {
  SetEveryRoot(tree, 1);
  tree.SetRedraw(true);
  return StoreTickStates(items, tree, TickSource::Nodes);
}

bool SelectNoItems(CleanerList& items, ISelectionTree& tree) {
  SetEveryRoot(tree, 0);
  return StoreTickStates(items, tree, TickSource::Nodes);
}

bool SelectRecommendedItems(CleanerList& items, ISelectionTree& tree) {
  for (const auto& item : items) {
    SetItemCheck(tree, item->itemNode, item->recommended);
    for (TreeItem child = tree.GetChildItem(item->itemNode); child; child = tree.GetNextSiblingItem(child))
      SetItemCheck(tree, child, item->recommended);
  }
  return StoreTickStates(items, tree, TickSource::Defaults);
}
