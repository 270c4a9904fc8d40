// The items' tick states kept in the settings file: applied after start-up, stored
// again after every click on a check box and every selection command.
#pragma once

#include "catalogue/scan_catalogue.h"

// Applies the stored states (2 ticked, 1 not, 0 or missing: the item's default; any
// other value leaves the node alone). Nothing changes while the section is empty.
void ApplyStoredTickStates(CleanerList& items, ISelectionTree& tree);
// The functions that store states return false when config.ini exists but could not be
// changed: the window then says the change was not saved.
//
// On a first run (no settings section yet) writes every item's default state.
[[nodiscard]] bool StoreDefaultTickStates(const CleanerList& items);
// Writes every item's state, from its node's tick or from its default.
enum class TickSource { Nodes, Defaults };
[[nodiscard]] bool StoreTickStates(CleanerList& items, ISelectionTree& tree, TickSource source);
// A check box of the tree was clicked (the tree has already changed the node).
[[nodiscard]] bool OnTreeNodeClicked(CleanerList& items, ISelectionTree& tree, TreeItem node);
[[nodiscard]] bool SelectAllItems(CleanerList& items, ISelectionTree& tree);
[[nodiscard]] bool SelectNoItems(CleanerList& items, ISelectionTree& tree);
[[nodiscard]] bool SelectRecommendedItems(CleanerList& items, ISelectionTree& tree);
