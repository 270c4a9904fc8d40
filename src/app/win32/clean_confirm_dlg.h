// The confirmation before a clean or a one-click run: what will go, the warnings, 清理 or
// 取消, and the notices' box to start cleans without asking from then on.
#pragma once

#include <string>

#include "app/win32/quib_title_dlg.h"

class CCleanConfirmDlg : public CQuibTitleDlg {
 public:
  explicit CCleanConfirmDlg(std::wstring text);

  CSkinButton cancelButton;

 protected:
  BOOL OnInitDialog() override;

 private:
  std::wstring text_;
};
