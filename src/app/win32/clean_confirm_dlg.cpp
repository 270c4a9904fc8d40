#include "app/win32/clean_confirm_dlg.h"

#include <utility>

#include "app/settings.h"
#include "skin/resource_ids.h"

CCleanConfirmDlg::CCleanConfirmDlg(std::wstring text)
    : CQuibTitleDlg(IDD_CLEAN_CONFIRM, kNoCleanConfirmKey), text_(std::move(text)) {
  canMinimise = false;
  canMaximise = false;
}

BOOL CCleanConfirmDlg::OnInitDialog() {
  SetDlgItemTextW(hwnd(), IDC_CONFIRM_TEXT, text_.c_str());
  cancelButton.Bind(hwnd(), IDCANCEL);
  return CQuibTitleDlg::OnInitDialog();  // the box and 清理 (IDOK), which stores the box's state
}
