// A question in the program's own frame: a caption, the text, 确定 and 取消. DoModal gives
// IDOK or IDCANCEL.
#pragma once

#include <string>

#include "skin/skin_controls.h"
#include "skin/skin_dialog.h"

class CQuestionDlg : public CSkinDialog {
 public:
  CQuestionDlg(std::wstring caption, std::wstring text);

  CSkinButton okButton, cancelButton;

 protected:
  BOOL OnInitDialog() override;
  bool OnCommand(int id, int code) override;

 private:
  std::wstring caption_, text_;
};
