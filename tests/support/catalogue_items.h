// The catalogue's file items made one at a time, as the tests look at them.
#pragma once

#include <algorithm>
#include <memory>
#include <stdexcept>
#include <string>

#include "catalogue/scan_catalogue.h"

// The file item of the first catalogue row that matches, made with the description given
// (its texts stand in for the row's) on the base folders as they are now.
template <typename Matches>
std::unique_ptr<CFileCleaner> MakeCatalogueFileItemWhere(Matches matches, const CleanerItemDesc& desc) {
  const auto rows = CatalogueItems();
  const auto row = std::find_if(rows.begin(), rows.end(), matches);
  if (row == rows.end() || row->kind != ItemKind::Files) throw std::invalid_argument("no such file item");
  return MakeFileItem(desc, row->files, PatternBases::Find());
}

// By title: two rows share the settings key "ScanFireFox".
inline std::unique_ptr<CFileCleaner> MakeCatalogueFileItem(const std::wstring& title, const CleanerItemDesc& desc) {
  return MakeCatalogueFileItemWhere([&](const CatalogueItem& row) { return row.title == title; }, desc);
}
