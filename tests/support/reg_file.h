// Loads a regedit export ("Windows Registry Editor Version 5.00", UTF-16LE) into the
// in-memory registry, so that tests run on the same files that Wine's regedit imports.
#pragma once

#include <string>
#include <vector>

#include "platform/memory/memory_platform.h"

struct RegFileValue {
  platform::RegistryRoot root;
  std::wstring key;
  std::wstring name;
  uint32_t type;
  std::vector<uint8_t> data;
};

// Every value of the file in file order; an empty name is the default value. Keys
// without values are listed with an empty type of 0 and no name.
std::vector<RegFileValue> ReadRegFile(const std::string& path);
void LoadRegFile(const std::string& path, platform::memory::MemoryRegistry& registry);
// The folder of the real registry extracts, beside the repository.
std::string RealDataFolder();
