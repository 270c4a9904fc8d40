// An item's findings as the details list shows them: path, size and last-write time,
// sorted by any column (biggest first to begin with) and narrowed by a filter text. Each
// row leads to its node in the selection tree, whose check box is the row's.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "catalogue/selection_tree.h"
#include "engine/cleaner_base.h"

enum class DetailColumn { Path, Size, Modified };

class FindingDetails {
 public:
  // The findings still listed under the item's node, read once.
  FindingDetails(const ICleanerBase& item, ISelectionTree& tree);

  // Sorts the rows; a column sorted again in the same direction keeps its order.
  void SortBy(DetailColumn column, bool descending);
  // Shows only the rows whose path holds the text, ignoring letter case; empty shows all.
  void Filter(std::wstring_view text);

  size_t Count() const { return shown_.size(); }
  std::wstring CellText(size_t row, DetailColumn column) const;
  bool Ticked(size_t row);
  // Ticks or unticks the row's node, with the tree's rules for its item and group.
  void SetTicked(size_t row, bool ticked);
  // "显示 N 项，共 M 项, 已勾选 K 项 (size)": what the list shows, of how many.
  std::wstring Summary();
  DetailColumn SortColumn() const { return column_; }
  bool SortDescending() const { return descending_; }

 private:
  struct Row {
    std::wstring path;
    std::wstring folded;    // the path in upper case, for sorting and filtering
    std::wstring modified;  // local time text, empty when unknown
    uint64_t bytes;
    uint64_t lastWrite;
    TreeItem node;
    FindingKind kind;
    uint32_t cookies;  // of a cookie site
  };
  const Row& RowAt(size_t row) const { return rows_[shown_[row]]; }

  ISelectionTree& tree_;
  std::vector<Row> rows_;
  std::vector<size_t> order_;  // rows_ in sort order
  std::vector<size_t> shown_;  // order_ narrowed by the filter
  std::wstring filter_;        // folded to upper case
  DetailColumn column_ = DetailColumn::Size;
  bool descending_ = true;
};
