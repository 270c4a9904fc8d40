#pragma once

#include "engine/cleaner_base.h"

// The recycle bin of all drives: shown as a count and size in its label, nothing
// listed, emptied as a whole by a clean.
class RecycleBin : public ICleanerBase {
 public:
  explicit RecycleBin(const CleanerItemDesc& desc);
  void Scan() override;
  void Clean(IItemTree* tree) override;
  void CleanTicked() override { Clean(nullptr); }
};
