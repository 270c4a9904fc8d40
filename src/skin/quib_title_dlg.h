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

 protected:
  BOOL OnInitDialog() override;
  bool OnCommand(int id, int code) override;
};
