/*
 * Turns an item's findings into rows for the details list, read once from the children of the
 * item's tree node. Sorting and filtering never move the rows: order_ holds row indices in sort
 * order, and shown_ holds that order narrowed by the filter. SortBy reapplies the stored filter,
 * and every call taking a row number maps it through shown_. Ticks are never copied into the rows;
 * they are read from and written to each row's tree node every time.
 */
#include "app/finding_details.h"

#include <algorithm>

#include "engine/result_text.h"
#include "platform/text.h"

namespace {

std::wstring Folded(std::wstring_view text) {
  std::wstring folded(text);
  for (wchar_t& c : folded) c = platform::FoldCase(c);
  return folded;
}

}  // namespace

FindingDetails::FindingDetails(const ICleanerBase& item, ISelectionTree& tree) : tree_(tree) {
  for (TreeItem node = tree.GetChildItem(item.itemNode); node; node = tree.GetNextSiblingItem(node)) {
    const uint64_t index = tree.GetItemData(node);
    if (index >= item.findings.size()) continue;
    const Finding& finding = item.findings[index];
    rows_.push_back({finding.Shown(), Folded(finding.Shown()), FormatLastWrite(finding.lastWrite), finding.bytes,
                     finding.lastWrite, node, finding.kind, finding.cookie ? finding.cookie->cookies : 0});
  }
  order_.resize(rows_.size());
  for (size_t i = 0; i < order_.size(); ++i) order_[i] = i;
  SortBy(column_, descending_);
}

void FindingDetails::SortBy(DetailColumn column, bool descending) {
  column_ = column;
  descending_ = descending;
  // Descending swaps the operands instead of negating the comparison, so stable_sort keeps equal
  // rows in their previous order in both directions.
  std::stable_sort(order_.begin(), order_.end(), [&](size_t a, size_t b) {
    const Row& x = rows_[descending ? b : a];
    const Row& y = rows_[descending ? a : b];
    switch (column) {
      case DetailColumn::Size:
        return x.bytes < y.bytes;
      case DetailColumn::Modified:
        return x.lastWrite < y.lastWrite;
      case DetailColumn::Path:
        break;
    }
    // The path comparison uses the folded text, so letter case does not split the order.
    return x.folded < y.folded;
  });
  Filter(filter_);
}

void FindingDetails::Filter(std::wstring_view text) {
  filter_ = Folded(text);
  shown_.clear();
  // Walking order_ rather than rows_ keeps the filtered rows in sort order.
  for (size_t index : order_)
    if (filter_.empty() || rows_[index].folded.find(filter_) != std::wstring::npos) shown_.push_back(index);
}

std::wstring FindingDetails::CellText(size_t row, DetailColumn column) const {
  const Row& shown = RowAt(row);
  switch (column) {
    case DetailColumn::Path:
      return shown.path;
    case DetailColumn::Size:
      switch (shown.kind) {
        case FindingKind::File:
          return FormatSize(shown.bytes);
        case FindingKind::Folder:
          return L"文件夹";
        case FindingKind::CookieSite:
          return std::to_wstring(shown.cookies) + L" 个Cookie";
        default:
          return L"";
      }
    case DetailColumn::Modified:
      return shown.modified;
  }
  return {};
}

// row is a position among the shown rows, not an index into rows_.
bool FindingDetails::Ticked(size_t row) { return tree_.GetCheckIndex(RowAt(row).node) == kCheckTicked; }

void FindingDetails::SetTicked(size_t row, bool ticked) { SetItemCheck(tree_, RowAt(row).node, ticked ? 1 : 0); }

std::wstring FindingDetails::Summary() {
  size_t ticked = 0;
  uint64_t bytes = 0;
  // Counts ticks over all rows, including those the filter hides, while the first number is only
  // the shown rows.
  for (const Row& row : rows_)
    if (tree_.GetCheckIndex(row.node) == kCheckTicked) ++ticked, bytes += row.bytes;
  return platform::FormatText(L"显示 %d 项，共 %d 项，已勾选 %d 项 (", int(shown_.size()), int(rows_.size()),
                              int(ticked)) +
         FormatSize(bytes) + L")";
}
