/*
 * Shows one item's findings in a list that holds no row data of its own: row count, cell text and
 * check state are all asked of details_ (a FindingDetails) whenever the list draws. OnInitDialog
 * inserts three columns in the order of kColumns and calls Refresh. Sorting, filtering and
 * toggling each change details_ first and then tell the list what to redraw. Refresh resets the
 * row count and summary after any change to which rows exist, while Toggle repaints only the one
 * row and the summary.
 */
#include "app/win32/finding_details_dlg.h"

#include <commctrl.h>

#include "skin/resource_ids.h"

namespace {

// Maps a list column index to what it shows. Its order must match the columns inserted in
// OnInitDialog and the header items walked in ShowSortArrow, e.g. index 1 is Size in all three.
constexpr DetailColumn kColumns[] = {DetailColumn::Path, DetailColumn::Size, DetailColumn::Modified};

}  // namespace

CFindingDetailsDlg::CFindingDetailsDlg(const ICleanerBase& item, ISelectionTree& tree)
    : CSkinDialog(IDD_FINDING_DETAILS), item_(item), details_(item, tree) {
  canMinimise = false;
  canMaximise = false;
}

BOOL CFindingDetailsDlg::OnInitDialog() {
  SetWindowTextW(hwnd(), (L"查看详情 - " + item_.title).c_str());
  closeButton.Bind(hwnd(), IDOK);
  list_ = GetDlgItem(hwnd(), IDC_DETAILS_LIST);
  SendMessageW(list_, LVM_SETEXTENDEDLISTVIEWSTYLE, 0,
               LVS_EX_CHECKBOXES | LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES | LVS_EX_DOUBLEBUFFER);
  // The check boxes are the tree's: the list asks for each row's state as it draws it.
  SendMessageW(list_, LVM_SETCALLBACKMASK, LVIS_STATEIMAGEMASK, 0);
  RECT client;
  GetClientRect(list_, &client);
  const int sizeWidth = 90, timeWidth = 120;
  const struct {
    const wchar_t* title;
    int width;
    int format;
  } columns[] = {{L"路径", client.right - sizeWidth - timeWidth - GetSystemMetrics(SM_CXVSCROLL), LVCFMT_LEFT},
                 {L"大小", sizeWidth, LVCFMT_RIGHT},
                 {L"修改时间", timeWidth, LVCFMT_LEFT}};
  for (int i = 0; i < 3; ++i) {
    LVCOLUMNW column{};
    column.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_FMT;
    column.pszText = const_cast<wchar_t*>(columns[i].title);
    column.cx = columns[i].width;
    column.fmt = columns[i].format;
    SendMessageW(list_, LVM_INSERTCOLUMNW, i, reinterpret_cast<LPARAM>(&column));
  }
  Refresh();
  return TRUE;
}

void CFindingDetailsDlg::Refresh() {
  // After a sort the count may stay the same, so the whole list is also invalidated to make every
  // row ask for its text again.
  SendMessageW(list_, LVM_SETITEMCOUNT, details_.Count(), 0);
  InvalidateRect(list_, nullptr, FALSE);
  ShowSortArrow();
  SetDlgItemTextW(hwnd(), IDC_DETAILS_COUNT, details_.Summary().c_str());
}

void CFindingDetailsDlg::ShowSortArrow() {
  HWND header = reinterpret_cast<HWND>(SendMessageW(list_, LVM_GETHEADER, 0, 0));
  for (int i = 0; i < 3; ++i) {
    HDITEMW column{};
    column.mask = HDI_FORMAT;
    SendMessageW(header, HDM_GETITEMW, i, reinterpret_cast<LPARAM>(&column));
    // Both arrow flags are cleared on every column first, so the column sorted before loses its
    // arrow.
    column.fmt &= ~(HDF_SORTUP | HDF_SORTDOWN);
    if (kColumns[i] == details_.SortColumn()) column.fmt |= details_.SortDescending() ? HDF_SORTDOWN : HDF_SORTUP;
    SendMessageW(header, HDM_SETITEMW, i, reinterpret_cast<LPARAM>(&column));
  }
}

void CFindingDetailsDlg::Toggle(int row) {
  // A hit test off any row gives -1, which is ignored here.
  if (row < 0 || size_t(row) >= details_.Count()) return;
  details_.SetTicked(size_t(row), !details_.Ticked(size_t(row)));
  // Only this row is redrawn; because of the callback mask, its check box is asked for again
  // through LVN_GETDISPINFOW.
  SendMessageW(list_, LVM_REDRAWITEMS, row, row);
  SetDlgItemTextW(hwnd(), IDC_DETAILS_COUNT, details_.Summary().c_str());
}

bool CFindingDetailsDlg::OnCommand(int id, int code) {
  switch (id) {
    case IDOK:
    case IDCANCEL:
      EndDialog(hwnd(), id);
      return true;
    case IDC_DETAILS_FILTER:
      if (code == EN_CHANGE) {
        const int length = GetWindowTextLengthW(GetDlgItem(hwnd(), IDC_DETAILS_FILTER));
        // The buffer has room for the terminator, which is then cut off; an empty box gives an
        // empty filter and so shows every finding.
        std::wstring text(size_t(length) + 1, L'\0');
        GetDlgItemTextW(hwnd(), IDC_DETAILS_FILTER, text.data(), length + 1);
        text.resize(size_t(length));
        details_.Filter(text);
        Refresh();
      }
      return true;
    default:
      return false;
  }
}

bool CFindingDetailsDlg::OnNotify(const NMHDR& header, LRESULT& result) {
  if (header.idFrom != IDC_DETAILS_LIST) return false;
  switch (header.code) {
    case LVN_GETDISPINFOW: {
      // The structure is written back to: the list reads the text and state from it after this
      // returns.
      LVITEMW& row = reinterpret_cast<NMLVDISPINFOW&>(const_cast<NMHDR&>(header)).item;
      if (row.iItem < 0 || size_t(row.iItem) >= details_.Count()) return true;
      if ((row.mask & LVIF_TEXT) && row.iSubItem >= 0 && row.iSubItem < 3 && row.cchTextMax > 0) {
        cell_ = details_.CellText(size_t(row.iItem), kColumns[row.iSubItem]);
        // Copies into the list's own buffer, cut to cchTextMax characters including the
        // terminator.
        lstrcpynW(row.pszText, cell_.c_str(), row.cchTextMax);
      }
      if (row.mask & LVIF_STATE) {
        row.state =
            (row.state & ~LVIS_STATEIMAGEMASK) | INDEXTOSTATEIMAGEMASK(details_.Ticked(size_t(row.iItem)) ? 2 : 1);
        row.stateMask |= LVIS_STATEIMAGEMASK;
      }
      return true;
    }
    case LVN_COLUMNCLICK: {
      const int column = reinterpret_cast<const NMLISTVIEW&>(header).iSubItem;
      if (column < 0 || column >= 3) return true;
      // A new column starts where it is most telling: the biggest and the newest first,
      // paths from A; the same column again turns the order round.
      const bool descending = kColumns[column] == details_.SortColumn() ? !details_.SortDescending()
                                                                        : kColumns[column] != DetailColumn::Path;
      // For example, clicking Size while Path is sorted sorts biggest first, and clicking Size
      // again sorts smallest first.
      details_.SortBy(kColumns[column], descending);
      Refresh();
      return true;
    }
    case NM_CLICK: {
      LVHITTESTINFO hit{};
      hit.pt = reinterpret_cast<const NMITEMACTIVATE&>(header).ptAction;
      SendMessageW(list_, LVM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit));
      // Only a click on the check box toggles; a click on the text just selects the row.
      if (hit.flags & LVHT_ONITEMSTATEICON) Toggle(hit.iItem);
      return true;
    }
    case LVN_KEYDOWN:
      if (reinterpret_cast<const NMLVKEYDOWN&>(header).wVKey == VK_SPACE) {
        // Starts from -1 to search from the first row and stops when the list returns -1. Each
        // selected row flips on its own, so a mixed selection stays mixed.
        for (int row = -1; (row = int(SendMessageW(list_, LVM_GETNEXTITEM, WPARAM(row), LVNI_SELECTED))) >= 0;)
          Toggle(row);
      }
      result = 0;
      return true;
    default:
      return false;
  }
}
