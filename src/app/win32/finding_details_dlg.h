// "查看详情": an item's findings in a list (path, size, modified), sorted by a click on a
// column's header (biggest first to begin with), narrowed by a filter box, and ticked and
// unticked in step with the selection tree. The list asks for its rows as it shows them,
// so that fifty thousand findings open at once.
#pragma once

#include <memory>

#include "app/finding_details.h"
#include "skin/skin_controls.h"
#include "skin/skin_dialog.h"

class CFindingDetailsDlg : public CSkinDialog {
 public:
  CFindingDetailsDlg(const ICleanerBase& item, ISelectionTree& tree);

  CSkinButton closeButton;

 protected:
  BOOL OnInitDialog() override;
  bool OnCommand(int id, int code) override;
  bool OnNotify(const NMHDR& header, LRESULT& result) override;

 private:
  // Shows the rows anew (after a sort or a filter) and the count below them.
  void Refresh();
  void ShowSortArrow();
  // Ticks or unticks the row, and with it its node in the tree.
  void Toggle(int row);

  const ICleanerBase& item_;
  FindingDetails details_;
  HWND list_ = nullptr;
  std::wstring cell_;  // the text last handed to the list, alive until it asks again
};
