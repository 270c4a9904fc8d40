// The catalogue's file items made one at a time, as the tests look at them.
#pragma once

#include <algorithm>
#include <memory>
#include <stdexcept>
#include <string>

#include "catalogue/scan_catalogue.h"

// The file item of the catalogue row with this title, made with the description given
// (its texts stand in for the row's) on the base folders as they are now.
inline std::unique_ptr<CFileCleaner> MakeCatalogueFileItem(const std::wstring& title, const CleanerItemDesc& desc) {
  const auto rows = CatalogueItems();
  const auto row = std::find_if(rows.begin(), rows.end(), [&](const CatalogueItem& r) { return r.title == title; });
  if (row == rows.end() || row->kind != ItemKind::Files) throw std::invalid_argument("no file item of that title");
  return MakeFileItem(desc, row->files, PatternBases::Find());
}
