// What the window says before it deletes: the items whose findings will go, for a clean
// of the scan how many entries and how much, and in plain words what matters to the user
// (the recycle bin emptied, logins lost with the cookies, saved passwords, files that are
// the user's own).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "catalogue/selection_tree.h"
#include "engine/cleaner_base.h"

// Empty when no ticked item would clean anything. ofTheScan: a clean of what the last
// scan listed (the ticked findings are counted); otherwise a one-click run (the ticked
// items are named, what they will find is not known yet).
std::wstring CleanConfirmationText(const std::vector<std::unique_ptr<ICleanerBase>>& items, ISelectionTree& tree,
                                   bool ofTheScan);
