// The main window: the selection tree, the status line, the buttons and links that
// drive the scan and clean runs, and the tree's context actions.
#pragma once

#include <windows.h>

#include <atomic>
#include <mutex>
#include <string>
#include <vector>

#include "app/workflow.h"
#include "catalogue/win32/muti_tree_ctrl.h"
#include "skin/skin_controls.h"
#include "skin/skin_dialog.h"

// Controls that follow the window's edges when it is resized.
class AnchorLayout {
 public:
  // Anchor modes: which edges a control keeps its distance to.
  enum Mode : int { kFill = 1, kTopStretch = 4, kBottomLeft = 64, kBottomRight = 128, kBottomStretch = 1024 };
  void Add(HWND parent, int controlId, Mode mode);
  void Apply() const;

 private:
  struct Anchor {
    HWND parent, control;
    Mode mode;
    int left, top, rightDistance, bottomDistance;
  };
  std::vector<Anchor> anchors_;
};

class CQuibCleanerDlg : public CSkinDialog, public WorkflowView, public CMutiTreeCtrl::Owner {
 public:
  CQuibCleanerDlg();
  ~CQuibCleanerDlg() override;

  // WorkflowView: called on the worker thread, carried out on the window thread.
  void SetStatusText(const std::wstring& text) override;
  void ShowButton(RunButton button, bool show) override;
  void SetPauseButtonSkin(bool resume) override;
  void RepaintWindow() override;
  void PostBrowserNotice() override;
  void ShowBrowserNoticeDialog() override;

  // CMutiTreeCtrl::Owner.
  void OnTreeClick() override;
  void OnTreeMouse(const MSG& message) override;

  CMutiTreeCtrl tree;
  ScanWorkflow workflow{*this, tree};
  TreeItem HoverNode = 0;

 protected:
  BOOL OnInitDialog() override;
  // Every command is the window's own: none reaches the platform dialog.
  bool OnCommand(int id, int code) override;
  bool OnNotify(const NMHDR& header, LRESULT& result) override;
  bool OnTimer(UINT_PTR id) override;
  bool OnMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override;

 private:
  static int ButtonId(RunButton button);
  void OnResize();
  void OnDestroy();
  void CreateTreeTooltip();
  void ShowNewestStatus();
  // Says on the status line that a change of config.ini was lost.
  void ReportSettingsSaved(bool saved);
  // Asks before a clean (ofTheScan) or a one-click run deletes anything, unless the user
  // chose not to be asked; true to go on.
  bool ConfirmClean(bool ofTheScan);
  // Puts back, after asking, what the newest registry backup holds, and says how much.
  void UndoLastRegistryClean();
  // The item a node is or lists a finding of, and that finding (between runs only).
  struct NodeOfItem {
    ICleanerBase* item = nullptr;
    Finding* finding = nullptr;
  };
  NodeOfItem ItemOfNode(TreeItem node);
  // The selected item's findings in the details list.
  void ShowFindingDetails();
  // Adds the selected finding, or the folder of the selected file, to the keep-list and
  // takes what it covers off the list.
  void KeepSelectedFinding(bool itsFolder);

  CSkinButton scanButton_, oneClickButton_, cleanButton_, pauseButton_, stopButton_;
  CHyperLink selectAllLink_, selectNoneLink_, recommendedLink_;
  CSkinStatic promoLink_;
  AnchorLayout anchors_;
  HICON icon_ = nullptr;
  HIMAGELIST stateImages_ = nullptr;
  HWND tooltip_ = nullptr;
  // The newest status text, waiting for the window thread to show it.
  std::mutex statusLock_;
  std::wstring newestStatus_;
  std::atomic<bool> statusQueued_{false};
  ULONGLONG statusShownAt_ = 0;
};
