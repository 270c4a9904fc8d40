/*
 * A notice dialog with a skinned check box and OK button. OK stores the box's state under
 * "ShowScanTitle" (1 when ticked, else 0) and closes; Cancel closes and stores nothing.
 */
#include "skin/quib_title_dlg.h"

#include "app/settings.h"

CQuibTitleDlg::CQuibTitleDlg() : CSkinDialog(kTemplate) {
  // The colours are set before Bind and are read by CSkinCheck::DrawItem each time it paints.
  doNotShowAgain.boxColour = GetSysColor(COLOR_HIGHLIGHT);
  doNotShowAgain.markColour = 0xAAAA00;
}

BOOL CQuibTitleDlg::OnInitDialog() {
  doNotShowAgain.Bind(hwnd(), kDoNotShowAgain);
  okButton.Bind(hwnd(), IDOK);
  return TRUE;
}

bool CQuibTitleDlg::OnMessage(UINT message, WPARAM wParam, LPARAM, LRESULT& result) {
  // Only OK and Cancel are handled; any other message or command returns false and is left to the
  // default handling.
  if (message != WM_COMMAND) return false;
  switch (LOWORD(wParam)) {
    case IDOK:
      // Only the button stores the choice; closing the notice otherwise leaves it alone.
      Settings.WriteInt(kSettingsSection, L"ShowScanTitle", doNotShowAgain.checkState == 1 ? 1 : 0, false);
      EndDialog(hwnd(), IDOK);
      break;
    case IDCANCEL:
      EndDialog(hwnd(), IDCANCEL);
      break;
    default:
      return false;
  }
  result = 0;
  return true;
}
