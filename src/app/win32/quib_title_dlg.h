// The notice shown after a cleaning run when a browser was running: close the browsers
// for a thorough clean, with a box to stop the notice from appearing again.
#pragma once

#include "skin/skin_controls.h"
#include "skin/skin_dialog.h"

class CQuibTitleDlg : public CSkinDialog {
 public:
  CQuibTitleDlg();

  CSkinCheck doNotShowAgain;
  CSkinButton okButton;
  // False when the choice could not be written to config.ini.
  bool choiceSaved = true;

 protected:
  BOOL OnInitDialog() override;
  bool OnCommand(int id, int code) override;
};
