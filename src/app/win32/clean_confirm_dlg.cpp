#include "app/win32/clean_confirm_dlg.h"

#include <utility>

#include "app/settings.h"
#include "skin/resource_ids.h"

CCleanConfirmDlg::CCleanConfirmDlg(std::wstring text) : CSkinDialog(IDD_CLEAN_CONFIRM), text_(std::move(text)) {
  canMinimise = false;
  canMaximise = false;
  doNotShowAgain.boxColour = GetSysColor(COLOR_HIGHLIGHT);
  doNotShowAgain.markColour = 0xAAAA00;
}

BOOL CCleanConfirmDlg::OnInitDialog() {
  SetDlgItemTextW(hwnd(), IDC_CONFIRM_TEXT, text_.c_str());
  doNotShowAgain.Bind(hwnd(), IDC_DO_NOT_SHOW_AGAIN);
  cleanButton.Bind(hwnd(), IDOK);
  cancelButton.Bind(hwnd(), IDCANCEL);
  return TRUE;
}

bool CCleanConfirmDlg::OnCommand(int id, int) {
  switch (id) {
    case IDOK:
      // The box counts only with 清理: a cancelled clean changes nothing.
      if (doNotShowAgain.checkState == 1) choiceSaved = SettingsKept(WriteSettingBool(kNoCleanConfirmKey, true));
      EndDialog(hwnd(), IDOK);
      break;
    case IDCANCEL:
      EndDialog(hwnd(), IDCANCEL);
      break;
    default:
      return false;
  }
  return true;
}
