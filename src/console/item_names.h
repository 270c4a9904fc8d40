// The names a command line may give an item: its settings key or its alias, in any letter
// case, with blanks around them. A script written for one PC then works on every PC: a
// name means the same item whether or not that item's program is installed here.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "catalogue/scan_catalogue.h"

// The name with the blanks around it taken away.
std::string_view TrimmedName(std::string_view name);
// The catalogue rows the name means (one, or both rows of a shared settings key); empty
// when the name is no key or alias of any item.
std::vector<const CatalogueItem*> RowsNamed(std::string_view name);
// The key or alias nearest to a name that is neither, for a "did you mean"; empty when
// none is near enough to be what was meant.
std::string NearestItemName(std::string_view name);
