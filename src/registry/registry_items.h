// The registry items: root, locations and rule pair of each, by settings key.
#pragma once

#include <span>
#include <vector>

#include "engine/cleaner_base.h"

struct RegistryItemRules {
  const wchar_t* settingsKey;
  platform::RegistryRoot root;
  std::vector<const wchar_t*> locations;
  RegistryScanFn scan;
  RegistryCleanFn clean;
};

// In catalogue order.
std::span<const RegistryItemRules> RegistryItems();
// Null for a key that names no registry item.
const RegistryItemRules* FindRegistryItem(std::wstring_view settingsKey);
// True when the key is one of the items' locations or lies below one: the registry
// areas the items clean, and the only ones a restore writes.
bool IsInCleanedArea(platform::RegistryRoot root, std::wstring_view path);
