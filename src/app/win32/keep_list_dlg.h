// "保留列表": what the user keeps from every scan and clean, each entry removable. The
// list is read anew when the dialog opens and after each removal, so that what the
// console changed meanwhile is shown too.
#pragma once

#include "engine/keep_list.h"
#include "skin/skin_controls.h"
#include "skin/skin_dialog.h"

class CKeepListDlg : public CSkinDialog {
 public:
  CKeepListDlg();

  CSkinButton removeButton, closeButton;

 protected:
  BOOL OnInitDialog() override;
  bool OnCommand(int id, int code) override;

 private:
  // Reads the list and shows it, or why it cannot be read.
  void Show(const std::wstring& note = std::wstring());
  void RemoveSelected();

  KeepList shown_;
};
