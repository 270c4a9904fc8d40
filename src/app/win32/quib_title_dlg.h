// The notice shown after a cleaning run when a browser was running: close the browsers
// for a thorough clean, with a box to stop the notice from appearing again. Other notices
// with such a box (the confirmation before a clean) are made from it with their own
// template and settings key.
#pragma once

#include "skin/skin_controls.h"
#include "skin/skin_dialog.h"

class CQuibTitleDlg : public CSkinDialog {
 public:
  CQuibTitleDlg();
  // optOutKey: the config.ini key that OK sets to the box's state.
  CQuibTitleDlg(UINT templateId, const wchar_t* optOutKey);

  CSkinCheck doNotShowAgain;
  CSkinButton okButton;
  // False when the choice could not be written to config.ini.
  bool choiceSaved = true;

 protected:
  BOOL OnInitDialog() override;
  bool OnCommand(int id, int code) override;

 private:
  const wchar_t* optOutKey_;
};
