/*
 * Lists the keep-list entries and removes the selected ones. Show reads the file through
 * ReadKeepList each time it runs and keeps the result in shown_, so list box indices map to
 * entries. RemoveSelected turns those indices into entries and removes them in the file via
 * ChangeKeepList. It then calls Show again to display the file as it now stands, with a note if
 * the change failed.
 */
#include "app/win32/keep_list_dlg.h"

#include <algorithm>
#include <vector>

#include "app/keep_list_file.h"
#include "skin/resource_ids.h"

CKeepListDlg::CKeepListDlg() : CSkinDialog(IDD_KEEP_LIST) {
  canMinimise = false;
  canMaximise = false;
}

BOOL CKeepListDlg::OnInitDialog() {
  removeButton.Bind(hwnd(), IDC_KEEP_REMOVE);
  closeButton.Bind(hwnd(), IDOK);
  Show();
  return TRUE;
}

void CKeepListDlg::Show(const std::wstring& note) {
  const std::wstring path = KeepListPath();
  KeepListRead read = ReadKeepList(path);
  HWND entries = GetDlgItem(hwnd(), IDC_KEEP_ENTRIES);
  // Emptied first, so that showing the list again does not add the entries twice.
  SendMessageW(entries, LB_RESETCONTENT, 0, 0);
  shown_ = std::move(read.list);
  int widest = 0;
  HDC dc = GetDC(entries);
  // Each text is measured in the list box's own font; the old font is put back before the device
  // context is released.
  HGDIOBJ font = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(entries, WM_GETFONT, 0, 0)));
  for (const KeptEntry& entry : shown_.Entries()) {
    const std::wstring text = KeptEntryText(entry);
    SendMessageW(entries, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
    SIZE size{};
    GetTextExtentPoint32W(dc, text.c_str(), int(text.size()), &size);
    widest = std::max(widest, int(size.cx));
  }
  SelectObject(dc, font);
  ReleaseDC(entries, dc);
  // Lets the horizontal scroll bar reach the end of the widest entry.
  SendMessageW(entries, LB_SETHORIZONTALEXTENT, WPARAM(widest + 8), 0);
  std::wstring text = note;
  // A read error overrides the caller's note; with neither, the default text depends on whether
  // the list is empty.
  if (!read.error.empty())
    text = L"保留列表无法读取（" + read.error + L"），在修正或删除它之前不会扫描或清理：" + path;
  else if (text.empty())
    text = shown_.Empty() ? L"保留列表是空的。在扫描结果上右击，选择“不再清理此项”即可加入。"
                          : L"以下内容不会被扫描列出或清理：" + path;
  SetDlgItemTextW(hwnd(), IDC_KEEP_NOTE, text.c_str());
  EnableWindow(GetDlgItem(hwnd(), IDC_KEEP_REMOVE), read.error.empty() && !shown_.Empty());
}

void CKeepListDlg::RemoveSelected() {
  HWND entries = GetDlgItem(hwnd(), IDC_KEEP_ENTRIES);
  const int count = int(SendMessageW(entries, LB_GETSELCOUNT, 0, 0));
  // Nothing selected gives 0 here.
  if (count <= 0) return;
  std::vector<int> selected(static_cast<size_t>(count));
  SendMessageW(entries, LB_GETSELITEMS, WPARAM(count), reinterpret_cast<LPARAM>(selected.data()));
  std::vector<KeptEntry> removing;
  for (int index : selected)
    if (index >= 0 && size_t(index) < shown_.Entries().size()) removing.push_back(shown_.Entries()[size_t(index)]);
  const std::wstring problem = ChangeKeepList(KeepListPath(), [&](KeepList& list) {
    bool removed = false;
    // Remove is called first, so that every entry is removed even after one has succeeded; the
    // result is true if any was removed.
    for (const KeptEntry& entry : removing) removed = list.Remove(entry) || removed;
    return removed;
  });
  // On success an empty note makes Show choose its default text.
  Show(problem.empty() ? std::wstring() : L"保留列表没有更改（" + problem + L"）。");
}

bool CKeepListDlg::OnCommand(int id, int) {
  switch (id) {
    case IDC_KEEP_REMOVE:
      RemoveSelected();
      return true;
    case IDOK:
    case IDCANCEL:
      EndDialog(hwnd(), id);
      return true;
    default:
      return false;
  }
}
