/*
 * Matches names given on the command line against every catalogue row's settings key and alias.
 * Both sides are trimmed of blanks and compared in lower case. An exact match gives rows;
 * otherwise NearestItemName offers the closest key or alias by edit distance.
 */
#include "console/item_names.h"

#include <algorithm>

#include "platform/text.h"

namespace {

// Only ASCII letters are lowered; any other byte, including each byte of UTF-8, stays as it is.
std::string Lower(std::string_view text) {
  std::string lower(text);
  for (char& c : lower)
    if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
  return lower;
}

// Edits (insert, delete, replace) from one text to the other.
size_t EditDistance(std::string_view a, std::string_view b) {
  // Keeps a single row of the edit table and updates it in place, with the diagonal saved before
  // each cell is overwritten. For example, "chrom" against "chrome" gives 1.
  std::vector<size_t> row(b.size() + 1);
  for (size_t j = 0; j <= b.size(); ++j) row[j] = j;
  for (size_t i = 1; i <= a.size(); ++i) {
    size_t diagonal = row[0];
    row[0] = i;
    for (size_t j = 1; j <= b.size(); ++j) {
      const size_t above = row[j];
      row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] == b[j - 1] ? 0 : 1)});
      diagonal = above;
    }
  }
  return row[b.size()];
}

}  // namespace

std::string_view TrimmedName(std::string_view name) {
  const size_t first = name.find_first_not_of(" \t");
  if (first == std::string_view::npos) return {};
  // A name of blanks only was answered above; here first and last are both found, so the length is
  // at least 1.
  return name.substr(first, name.find_last_not_of(" \t") - first + 1);
}

std::vector<const CatalogueItem*> RowsNamed(std::string_view name) {
  const std::string wanted = Lower(TrimmedName(name));
  std::vector<const CatalogueItem*> rows;
  // An empty or blank-only name matches no row.
  if (wanted.empty()) return rows;
  for (const CatalogueItem& row : CatalogueItems())
    if (Lower(platform::ToUtf8(row.settingsKey)) == wanted || Lower(platform::ToUtf8(row.alias)) == wanted)
      rows.push_back(&row);
  return rows;
}

std::string NearestItemName(std::string_view name) {
  const std::string wanted = Lower(TrimmedName(name));
  std::string nearest;
  // A slip of a letter or two, or a third of a long name.
  size_t best = std::max<size_t>(2, wanted.size() / 3) + 1;
  for (const CatalogueItem& row : CatalogueItems())
    for (const wchar_t* candidate : {row.settingsKey, row.alias}) {
      const std::string text = platform::ToUtf8(candidate);
      const size_t distance = EditDistance(wanted, Lower(text));
      // The comparison is strict, so among candidates at the same distance the first in catalogue
      // order is kept.
      if (distance < best) best = distance, nearest = text;
    }
  return nearest;
}
