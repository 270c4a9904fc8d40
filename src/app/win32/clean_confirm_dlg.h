// The confirmation before a clean or a one-click run: what will go, the warnings, 清理 or
// 取消, and a box to start cleans without asking from then on.
#pragma once

#include <string>

#include "skin/skin_controls.h"
#include "skin/skin_dialog.h"

class CCleanConfirmDlg : public CSkinDialog {
 public:
  explicit CCleanConfirmDlg(std::wstring text);

  CSkinCheck doNotShowAgain;
  CSkinButton cleanButton;
  CSkinButton cancelButton;
  // False when the choice could not be written to config.ini.
  bool choiceSaved = true;

 protected:
  BOOL OnInitDialog() override;
  bool OnCommand(int id, int code) override;

 private:
  std::wstring text_;
};
