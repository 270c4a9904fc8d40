// The fixed catalogue of everything the program scans: five groups and thirty-nine
// items, each backed by one cleaner, in the order they are scanned and shown.
#pragma once

#include <memory>
#include <span>
#include <vector>

#include "catalogue/selection_tree.h"
#include "engine/cleaner_base.h"

using CleanerList = std::vector<std::unique_ptr<ICleanerBase>>;

// One row of the catalogue.
struct CatalogueItem {
  int group;  // index into CatalogueGroups()
  const wchar_t* settingsKey;
  const wchar_t* title;
  const wchar_t* description;
  int32_t recommended;
  // Builds the item's cleaner from its descriptor.
  std::unique_ptr<ICleanerBase> (*make)(const CleanerItemDesc& desc);
  bool droppedWhenAbsent;  // the application's own item: only there when it is installed
};

std::span<const wchar_t* const> CatalogueGroups();
std::span<const CatalogueItem> CatalogueItems();

// Clears the tree, inserts the group nodes and creates the cleaners in catalogue order
// (leaving out an application item whose application is not installed).
void ScanCatalogueBuild(CleanerList& items, ISelectionTree& tree);
// Inserts one node per cleaner under its group, and opens or closes the groups.
void TreeFill(CleanerList& items, ISelectionTree& tree);
