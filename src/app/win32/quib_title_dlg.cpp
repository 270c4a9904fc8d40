/*
 * Runs a skinned notice whose OK button writes the check box's state to its settings key, and
 * records in choiceSaved whether that write was kept.
 */
#include "app/win32/quib_title_dlg.h"

#include "app/settings.h"
#include "skin/resource_ids.h"

// The default notice uses kShowScanTitleKey, which the workflow's browser check reads to skip
// itself.
CQuibTitleDlg::CQuibTitleDlg() : CQuibTitleDlg(IDD_BROWSER_NOTICE, kShowScanTitleKey) {}

CQuibTitleDlg::CQuibTitleDlg(UINT templateId, const wchar_t* optOutKey)
    : CSkinDialog(templateId), optOutKey_(optOutKey) {
  doNotShowAgain.boxColour = GetSysColor(COLOR_HIGHLIGHT);
  doNotShowAgain.markColour = 0xAAAA00;
}

BOOL CQuibTitleDlg::OnInitDialog() {
  doNotShowAgain.Bind(hwnd(), IDC_DO_NOT_SHOW_AGAIN);
  okButton.Bind(hwnd(), IDOK);
  return TRUE;
}

bool CQuibTitleDlg::OnCommand(int id, int) {
  switch (id) {
    case IDOK:
      // Only the button stores the choice; closing the notice otherwise leaves it alone.
      choiceSaved = SettingsKept(WriteSettingBool(optOutKey_, doNotShowAgain.checkState == 1));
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
