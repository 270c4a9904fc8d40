// The fixed catalogue of everything the program scans: its groups and items, each item
// a row, in the order they are scanned and shown.
#pragma once

#include <memory>
#include <span>
#include <vector>

#include "catalogue/selection_tree.h"
#include "engine/cleaner_base.h"
#include "targets/file_items.h"

using CleanerList = std::vector<std::unique_ptr<ICleanerBase>>;

enum class ItemKind { Files, RecycleBin, Registry };

// One row of the catalogue: everything an item is.
struct CatalogueItem {
  int group;  // index into CatalogueGroups()
  const wchar_t* settingsKey;
  // A name for scripts: ASCII, unique, readable ("chrome", "browser-360"). Settings keys
  // are kept as config.ini has always stored them, misspellings and one shared key included.
  const wchar_t* alias;
  const wchar_t* title;
  const wchar_t* description;
  int32_t recommended;
  ItemKind kind;
  FileItemRow files;       // what a file item scans (a registry item's rules are the registry items')
  bool droppedWhenAbsent;  // the application's own item: only there when it is installed
};

std::span<const wchar_t* const> CatalogueGroups();
std::span<const CatalogueItem> CatalogueItems();
// The item a row describes, its patterns built on the bases, under the group's node.
std::unique_ptr<ICleanerBase> MakeCatalogueItem(const CatalogueItem& row, const PatternBases& bases,
                                                TreeItem groupNode = 0);

// Clears the tree, inserts the group nodes and creates the cleaners in catalogue order
// (leaving out an application item whose application is not installed).
void ScanCatalogueBuild(CleanerList& items, ISelectionTree& tree);
// Inserts one node per cleaner under its group, and opens or closes the groups.
void TreeFill(CleanerList& items, ISelectionTree& tree);
