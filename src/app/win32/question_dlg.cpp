/*
 * Fills the skinned IDD_QUESTION dialog with the stored caption and text, and ends it with the id
 * of OK or Cancel.
 */
#include "app/win32/question_dlg.h"

#include <utility>

#include "skin/resource_ids.h"

CQuestionDlg::CQuestionDlg(std::wstring caption, std::wstring text)
    : CSkinDialog(IDD_QUESTION), caption_(std::move(caption)), text_(std::move(text)) {
  canMinimise = false;
  canMaximise = false;
}

BOOL CQuestionDlg::OnInitDialog() {
  SetWindowTextW(hwnd(), caption_.c_str());
  SetDlgItemTextW(hwnd(), IDC_QUESTION_TEXT, text_.c_str());
  okButton.Bind(hwnd(), IDOK);
  cancelButton.Bind(hwnd(), IDCANCEL);
  return TRUE;
}

bool CQuestionDlg::OnCommand(int id, int) {
  // Any other command returns false and is left to the base dialog.
  if (id != IDOK && id != IDCANCEL) return false;
  EndDialog(hwnd(), id);
  return true;
}
