// The selection tree's context menu and its two actions on a listed finding: open the
// folder in the file manager, or open the registry editor at the key.
#pragma once

#include <windows.h>

#include <functional>
#include <string>

#include "catalogue/win32/muti_tree_ctrl.h"

// The popup of the node menu for a node with this text: "open folder" grayed unless the text
// names an existing file or folder, "locate" grayed unless it is a registry location.
// The caller destroys the returned menu (the resource's top-level menu; the popup is item 0).
HMENU LoadNodeMenu(const std::wstring& nodeText);
// What the node menu offers besides what the node's text tells: an item's details, and
// keeping a listed finding, a listed file's folder or a listed site's cookies. None of
// them while a run goes on.
struct NodeActions {
  bool details = false;
  bool keepEntry = false;
  bool keepFolder = false;
  bool keepSite = false;
};
// Right click in the tree: the node menu on a node, the tree menu elsewhere.
void ShowTreeContextMenu(HWND owner, CMutiTreeCtrl& tree, const std::function<NodeActions(TreeItem)>& actionsOf);
void OpenContainingFolder(CMutiTreeCtrl& tree);
void LocateInRegistryEditor(CMutiTreeCtrl& tree);
