#include "app/win32/main_dialog.h"

#include <commctrl.h>
#include <windowsx.h>

#include "app/clean_confirmation.h"
#include "app/keep_list_file.h"
#include "app/settings.h"
#include "app/tick_states.h"
#include "app/win32/clean_confirm_dlg.h"
#include "app/win32/context_actions.h"
#include "app/win32/finding_details_dlg.h"
#include "app/win32/keep_list_dlg.h"
#include "app/win32/question_dlg.h"
#include "app/win32/quib_title_dlg.h"
#include "catalogue/scan_catalogue.h"
#include "engine/clean_log.h"
#include "engine/result_text.h"
#include "platform/text.h"
#include "registry/registry_backup.h"
#include "registry/registry_restore.h"
#include "skin/gdi_scope.h"
#include "skin/resource_ids.h"
#include "skin/tooltip.h"

namespace {

constexpr UINT kMsgShowStatus = WM_APP + 2;
constexpr UINT_PTR kInitialSelectionTimer = 300;
constexpr UINT_PTR kStatusTimer = 301;
constexpr ULONGLONG kStatusInterval = 50;  // ms; faster than this nobody can read it
constexpr wchar_t kExitEventName[] = L"Quib-QuibCleaner";

// Setting the named event from any program closes the cleaner, also in mid-run.
DWORD WINAPI ExitEventWatcher(void*) {
  HANDLE event = CreateEventW(nullptr, TRUE, FALSE, kExitEventName);
  if (!event) return 0;  // the program then runs without the outside end request
  const DWORD waited = WaitForSingleObject(event, INFINITE);
  CloseHandle(event);
  // At once: no window clean-up and no further log writes, and no static destructor
  // running under a worker that is still busy.
  if (waited == WAIT_OBJECT_0) TerminateProcess(GetCurrentProcess(), 0);
  return 0;
}

class CAboutDlg : public CSkinDialog {
 public:
  CAboutDlg() : CSkinDialog(IDD_ABOUT) {
    canMinimise = false;
    canMaximise = false;
  }

 protected:
  bool OnCommand(int id, int) override {
    if (id != IDOK && id != IDCANCEL) return false;
    EndDialog(hwnd(), id);
    return true;
  }
};

}  // namespace

void AnchorLayout::Add(HWND parent, int controlId, Mode mode) {
  HWND control = GetDlgItem(parent, controlId);
  if (!control) return;
  RECT bounds, client;
  GetWindowRect(control, &bounds);
  MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&bounds), 2);
  GetClientRect(parent, &client);
  anchors_.push_back(
      {parent, control, mode, bounds.left, bounds.top, client.right - bounds.right, client.bottom - bounds.bottom});
}

void AnchorLayout::Apply() const {
  for (const Anchor& anchor : anchors_) {
    RECT parent, bounds;
    GetClientRect(anchor.parent, &parent);
    GetWindowRect(anchor.control, &bounds);
    const int width = bounds.right - bounds.left, height = bounds.bottom - bounds.top;
    const int stretchedWidth = parent.right - anchor.rightDistance - anchor.left;
    const int stretchedHeight = parent.bottom - anchor.bottomDistance - anchor.top;
    const int fromBottom = parent.bottom - anchor.bottomDistance - height;
    RECT placed{anchor.left, anchor.top, width, height};  // x, y, width, height
    switch (anchor.mode) {
      case kFill:
        placed = {anchor.left, anchor.top, stretchedWidth, stretchedHeight};
        break;
      case kTopStretch:
        placed = {anchor.left, anchor.top, stretchedWidth, height};
        break;
      case kBottomLeft:
        placed = {anchor.left, fromBottom, width, height};
        break;
      case kBottomRight:
        placed = {parent.right - anchor.rightDistance - width, fromBottom, width, height};
        break;
      case kBottomStretch:
        placed = {anchor.left, fromBottom, stretchedWidth, height};
        break;
      default:
        break;
    }
    MoveWindow(anchor.control, placed.left, placed.top, placed.right, placed.bottom, TRUE);
  }
}

CQuibCleanerDlg::CQuibCleanerDlg() : CSkinDialog(IDD_MAIN) {}

CQuibCleanerDlg::~CQuibCleanerDlg() {
  workflow.Shutdown();
  if (stateImages_) ImageList_Destroy(stateImages_);
}

BOOL CQuibCleanerDlg::OnInitDialog() {
  HWND dialog = hwnd();
  using Anchor = AnchorLayout;
  for (auto [id, mode] : {std::pair{IDC_TREE, Anchor::kFill},
                          {IDC_RICH_TEXT, Anchor::kFill},
                          {IDC_STATUS, Anchor::kBottomStretch},
                          {IDC_INTRO, Anchor::kTopStretch},
                          {IDC_CLEAN, Anchor::kBottomRight},
                          {IDC_STOP, Anchor::kBottomRight},
                          {IDC_SCAN, Anchor::kBottomRight},
                          {IDC_PAUSE, Anchor::kBottomRight},
                          {IDC_ONE_CLICK, Anchor::kBottomRight},
                          {IDC_SELECT_ALL, Anchor::kBottomLeft},
                          {IDC_SELECT_NONE, Anchor::kBottomLeft},
                          {IDC_RECOMMENDED, Anchor::kBottomLeft}})
    anchors_.Add(dialog, id, mode);

  struct Face {
    CSkinButton& button;
    int id;
    UINT normal, hover;
  };
  for (const Face& face :
       {Face{oneClickButton_, IDC_ONE_CLICK, IDB_ONE_CLICK, IDB_ONE_CLICK_HOT},
        Face{scanButton_, IDC_SCAN, IDB_SCAN, IDB_SCAN_HOT}, Face{cleanButton_, IDC_CLEAN, IDB_CLEAN, IDB_CLEAN_HOT},
        Face{stopButton_, IDC_STOP, IDB_STOP, IDB_STOP_HOT}, Face{pauseButton_, IDC_PAUSE, IDB_PAUSE, IDB_PAUSE_HOT}}) {
    face.button.Bind(dialog, face.id);
    face.button.SetSkin(face.normal, face.hover);
  }

  wchar_t about[128] = {};
  if (LoadStringW(GetModuleHandleW(nullptr), IDS_ABOUT, about, 128) > 0) {
    if (HMENU system = GetSystemMenu(dialog, FALSE)) {
      AppendMenuW(system, MF_SEPARATOR, 0, nullptr);
      AppendMenuW(system, MF_STRING, IDM_ABOUT, about);
    }
  }

  tree.Attach(GetDlgItem(dialog, IDC_TREE));
  stateImages_ = ImageList_LoadImageW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IDB_TICK_STATES), 13, 1,
                                      RGB(0, 255, 0), IMAGE_BITMAP, LR_CREATEDIBSECTION);
  if (stateImages_) TreeView_SetImageList(tree.hwnd(), stateImages_, TVSIL_STATE);
  tree.SetOwner(this);

  workflow.cleanLog.Open();
  BindSettings();
  ScanCatalogueBuild(workflow.items, tree);
  TreeFill(workflow.items, tree);
  if (!StoreDefaultTickStates(workflow.items)) SetStatusText(kSettingsNotSavedText);

  icon_ = LoadIconW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IDI_PROGRAM));
  SendMessageW(dialog, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(icon_));
  SendMessageW(dialog, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(icon_));

  CreateTreeTooltip();
  if (HANDLE watcher = CreateThread(nullptr, 0, ExitEventWatcher, nullptr, 0, nullptr)) CloseHandle(watcher);
  anchors_.Apply();

  selectAllLink_.Bind(dialog, IDC_SELECT_ALL);
  selectAllLink_.SetLinkText(L"全选所有项");
  selectNoneLink_.Bind(dialog, IDC_SELECT_NONE);
  selectNoneLink_.SetLinkText(L"全不选所有项目");
  recommendedLink_.Bind(dialog, IDC_RECOMMENDED);
  recommendedLink_.SetLinkText(L"推荐扫描项");
  promoLink_.Bind(dialog, IDC_PROMO);
  ShowWindow(promoLink_.hwnd(), SW_HIDE);

  for (int id : {IDC_ONE_CLICK, IDC_SCAN}) ShowWindow(GetDlgItem(dialog, id), SW_SHOW);
  for (int id : {IDC_CLEAN, IDC_PAUSE, IDC_STOP}) ShowWindow(GetDlgItem(dialog, id), SW_HIDE);
  SetTimer(dialog, kInitialSelectionTimer, 10, nullptr);
  return TRUE;
}

void CQuibCleanerDlg::CreateTreeTooltip() {
  tooltip_ = CreateTooltip(hwnd(), TTS_ALWAYSTIP, WS_EX_TOPMOST);
  if (!tooltip_) return;
  // The tree relays its mouse messages itself (OnTreeMouse): a tooltip that subclasses the
  // tree (TTF_SUBCLASS) would add a window-property look-up, a round trip to the server
  // under Wine, to every message the tree gets, tens of thousands of them while a scan
  // lists findings.
  AddTooltipTool(tooltip_, TooltipTool::ChildWindow(hwnd(), tree.hwnd()), L"鼠标停留在路径上显示说明");
  SendMessageW(tooltip_, TTM_SETMAXTIPWIDTH, 0, 600);
}

void CQuibCleanerDlg::OnTreeMouse(const MSG& message) {
  if (!tooltip_) return;
  if (message.message == WM_MOUSEMOVE) {
    const POINT point{GET_X_LPARAM(message.lParam), GET_Y_LPARAM(message.lParam)};
    const TreeItem node = tree.HitTest(point, nullptr);
    if (node && node != HoverNode) {
      HoverNode = node;
      // An item's node shows its description, a finding's what it weighs and when it was
      // last written; while a run lists findings, those are not read and the tip stays.
      const NodeOfItem found = ItemOfNode(node);
      std::wstring tip;
      if (found.item && node == found.item->itemNode)
        tip = found.item->description;
      else if (found.finding)
        tip = FormatFindingDetails(*found.finding);
      if (!tip.empty()) SetTooltipText(tooltip_, TooltipTool::ChildWindow(hwnd(), tree.hwnd()), tip.c_str());
    }
  }
  SendMessageW(tooltip_, TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(&message));
}

void CQuibCleanerDlg::OnTreeClick() {
  // Only a press on a check box or an icon changes a tick.
  if (tree.lastPressItem && (tree.lastPressFlags & (TVHT_ONITEMSTATEICON | TVHT_ONITEMICON)))
    ReportSettingsSaved(OnTreeNodeClicked(workflow.items, tree, tree.lastPressItem));
}

bool CQuibCleanerDlg::OnNotify(const NMHDR& header, LRESULT& result) {
  if (header.idFrom != UINT_PTR(IDC_TREE)) return false;
  if (header.code == NM_CLICK) {
    result = tree.OnClickNotify();
    return true;
  }
  if (header.code == NM_RCLICK) {
    ShowTreeContextMenu(hwnd(), tree, [&](TreeItem node) {
      NodeActions actions;
      const NodeOfItem found = ItemOfNode(node);
      if (workflow.IsRunning() || !found.item) return actions;
      actions.details = node == found.item->itemNode && tree.GetChildItem(node);
      // A site is kept by its own command: keeping its store as a file would keep every site in it.
      actions.keepEntry = found.finding && !found.finding->IsCookieSite();
      actions.keepFolder = found.finding && found.finding->kind == FindingKind::File;
      actions.keepSite = found.finding && found.finding->IsCookieSite();
      return actions;
    });
    result = 1;
    return true;
  }
  return false;
}

bool CQuibCleanerDlg::OnTimer(UINT_PTR id) {
  if (id == kStatusTimer) {
    ShowNewestStatus();
    return true;
  }
  if (id != kInitialSelectionTimer) return false;
  KillTimer(hwnd(), kInitialSelectionTimer);
  ApplyStoredTickStates(workflow.items, tree);
  return true;
}

bool CQuibCleanerDlg::OnMessage(UINT message, WPARAM wParam, LPARAM, LRESULT& result) {
  switch (message) {
    case kMsgShowStatus: {
      const ULONGLONG since = GetTickCount64() - statusShownAt_;
      if (since < kStatusInterval)
        SetTimer(hwnd(), kStatusTimer, UINT(kStatusInterval - since), nullptr);
      else
        ShowNewestStatus();
      return true;
    }
    case kMsgShowBrowserNotice:
      workflow.ShowBrowserNotice();
      return true;
    case WM_CLOSE:  // the close box and Alt+F4 close the window; Escape does not (IDCANCEL)
      EndDialog(hwnd(), IDCANCEL);
      return true;
    case WM_SYSCOMMAND:
      if ((wParam & 0xFFF0) != IDM_ABOUT) return false;
      CAboutDlg().DoModal(hwnd());
      return true;
    case WM_PAINT: {
      if (!IsIconic(hwnd())) return false;
      PAINTSTRUCT paint;
      HDC dc = BeginPaint(hwnd(), &paint);
      SendMessageW(hwnd(), WM_ICONERASEBKGND, reinterpret_cast<WPARAM>(dc), 0);
      RECT client;
      GetClientRect(hwnd(), &client);
      DrawIcon(dc, (client.right - GetSystemMetrics(SM_CXICON) + 1) / 2,
               (client.bottom - GetSystemMetrics(SM_CYICON) + 1) / 2, icon_);
      EndPaint(hwnd(), &paint);
      return true;
    }
    case WM_QUERYDRAGICON:
      result = reinterpret_cast<LRESULT>(icon_);
      return true;
    case WM_SIZE:
      OnResize();
      return false;
    case WM_DESTROY:
      OnDestroy();
      return false;
    default:
      return false;
  }
}

// Waits up to 20 ms for a message sent from another thread, and serves those waiting;
// posted messages stay queued.
static void ServeSentMessages() {
  MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_SENDMESSAGE);
  MSG pending;
  PeekMessageW(&pending, nullptr, 0, 0, PM_NOREMOVE | PM_QS_SENDMESSAGE);
}

bool CQuibCleanerDlg::OnCommand(int id, int) {
  // A run shows its buttons again as its last act: one pressed at once finds its worker
  // about to end, and waits for it rather than being ignored.
  if (id == IDC_SCAN || id == IDC_ONE_CLICK || id == IDC_CLEAN) workflow.WaitForEndingRun(ServeSentMessages);
  switch (id) {
    case IDC_SCAN:
      workflow.StartScan();
      break;
    case IDC_ONE_CLICK:
      if (ConfirmClean(false)) workflow.StartOneClickClean();
      break;
    case IDC_CLEAN:
      if (ConfirmClean(true)) workflow.StartClean();
      break;
    case IDC_PAUSE:
      workflow.PauseRun();
      break;
    case IDC_STOP:
      workflow.StopRun();
      break;
    case IDC_SELECT_ALL:
    case IDM_NODE_SELECT_ALL:
    case IDM_TREE_SELECT_ALL:
      ReportSettingsSaved(SelectAllItems(workflow.items, tree));
      break;
    case IDC_SELECT_NONE:
    case IDM_NODE_SELECT_NONE:
    case IDM_TREE_SELECT_NONE:
      ReportSettingsSaved(SelectNoItems(workflow.items, tree));
      break;
    case IDC_RECOMMENDED:
    case IDM_NODE_RECOMMENDED:
    case IDM_TREE_RECOMMENDED_TOO:
    case IDM_TREE_RECOMMENDED:
      ReportSettingsSaved(SelectRecommendedItems(workflow.items, tree));
      break;
    case IDM_OPEN_CONTAINING_FOLDER:
      OpenContainingFolder(tree);
      break;
    case IDM_LOCATE_IN_REGISTRY:
      LocateInRegistryEditor(tree);
      break;
    case IDM_UNDO_REGISTRY_CLEAN:
      UndoLastRegistryClean();
      break;
    case IDM_FINDING_DETAILS:
      ShowFindingDetails();
      break;
    case IDM_KEEP_ENTRY:
    case IDM_KEEP_FOLDER:
    case IDM_KEEP_SITE:
      KeepSelectedFinding(id == IDM_KEEP_FOLDER);
      break;
    case IDM_KEEP_LIST: {
      CKeepListDlg keepList;
      keepList.DoModal(hwnd());
      break;
    }
    case IDCANCEL:  // Escape: a slip of the finger must not throw a scan away
      break;
    default:
      break;  // Return does not close the window
  }
  return true;
}

void CQuibCleanerDlg::OnResize() {
  RECT client;
  GetClientRect(hwnd(), &client);
  const int w = client.right, h = client.bottom;
  // The window's corners are cut by its shape; the outline lies beyond the other edges.
  const POINT outline[] = {{0, 3}, {3, 0}, {w - 1, 0}, {w + 10, 3}, {w + 10, h + 70}, {0, h + 70}};
  ScopedRegion region(CreatePolygonRgn(outline, 6, WINDING));
  if (region && SetWindowRgn(hwnd(), region.Get(), TRUE)) region.Detach();  // the window owns it now
  anchors_.Apply();
}

void CQuibCleanerDlg::OnDestroy() {
  // No thread is killed: the worker ends at its next stop test. Until it has, its
  // calls sent to this window are served here, so neither side waits on the other.
  workflow.BeginShutdown();
  while (workflow.IsRunning()) ServeSentMessages();
  workflow.WaitForWorker();
  if (tooltip_) DestroyWindow(tooltip_);
}

// A scan reports its progress far more often than the line can be read, and each repaint
// of it is a trip through the display system: the worker leaves the newest text and goes
// on, and the window shows it at most every 50 ms. The last text set is always shown.
void CQuibCleanerDlg::SetStatusText(const std::wstring& text) {
  {
    std::lock_guard lock(statusLock_);
    newestStatus_ = text;
  }
  if (!statusQueued_.exchange(true)) PostMessageW(hwnd(), kMsgShowStatus, 0, 0);
}

void CQuibCleanerDlg::ShowNewestStatus() {
  KillTimer(hwnd(), kStatusTimer);
  statusQueued_ = false;  // first: a text set from here on queues itself again
  std::wstring text;
  {
    std::lock_guard lock(statusLock_);
    text = newestStatus_;
  }
  SetDlgItemTextW(hwnd(), IDC_STATUS, text.c_str());
  statusShownAt_ = GetTickCount64();
}

int CQuibCleanerDlg::ButtonId(RunButton button) {
  switch (button) {
    case RunButton::Scan:
      return IDC_SCAN;
    case RunButton::OneClick:
      return IDC_ONE_CLICK;
    case RunButton::Clean:
      return IDC_CLEAN;
    case RunButton::Pause:
      return IDC_PAUSE;
    case RunButton::Stop:
      break;
  }
  return IDC_STOP;
}

void CQuibCleanerDlg::ShowButton(RunButton button, bool show) {
  RunOnWindowThread([&] { ShowWindow(GetDlgItem(hwnd(), ButtonId(button)), show ? SW_SHOW : SW_HIDE); });
}

void CQuibCleanerDlg::SetPauseButtonSkin(bool resume) {
  RunOnWindowThread([&] {
    if (resume)
      pauseButton_.SetSkin(IDB_RESUME, IDB_RESUME_HOT);
    else
      pauseButton_.SetSkin(IDB_PAUSE, IDB_PAUSE_HOT);
    InvalidateRect(pauseButton_.hwnd(), nullptr, TRUE);
  });
}

void CQuibCleanerDlg::RepaintWindow() { InvalidateRect(hwnd(), nullptr, TRUE); }

void CQuibCleanerDlg::PostBrowserNotice() { PostMessageW(hwnd(), kMsgShowBrowserNotice, 0, 0); }

void CQuibCleanerDlg::ShowBrowserNoticeDialog() {
  CQuibTitleDlg notice;
  notice.DoModal(hwnd());
  ReportSettingsSaved(notice.choiceSaved);
}

bool CQuibCleanerDlg::ConfirmClean(bool ofTheScan) {
  // A run going on ignores the command anyway, and its findings are not to be read now.
  if (workflow.IsRunning() || ReadSettingBool(kNoCleanConfirmKey, false)) return true;
  std::wstring text = CleanConfirmationText(workflow.items, tree, ofTheScan);
  if (text.empty()) return true;  // nothing ticked to delete: the run says so itself
  CCleanConfirmDlg confirm(std::move(text));
  const bool confirmed = confirm.DoModal(hwnd()) == IDOK;
  ReportSettingsSaved(confirm.choiceSaved);
  return confirmed;
}

void CQuibCleanerDlg::UndoLastRegistryClean() {
  if (workflow.IsRunning()) return;
  const std::vector<RegistryBackupInfo> backups = ListRegistryBackups(RegistryBackupFolder());
  if (backups.empty()) {
    SetStatusText(L"没有可以撤销的注册表清理。\n");
    return;
  }
  const RegistryBackupInfo& newest = backups.front();
  RegBackupRead backup;
  if (ReadBackupToRestore(newest.path, false, backup) != BackupRefusal::None) {
    SetStatusText(L"注册表备份无法读取，没有恢复任何内容：" + newest.path + L"\n");
    return;
  }
  const std::wstring question = L"将把上次注册表清理删除的内容恢复到注册表中（备份 " + newest.name +
                                L"）。\n注册表中已经存在的值会保留原样。\n\n确定要撤销上次注册表清理吗？";
  CQuestionDlg ask(L"撤销上次注册表清理", question);
  if (ask.DoModal(hwnd()) != IDOK) return;
  // One run at a time in the session: a restore must not meet a clean of the same keys.
  const auto lock = platform::System().TakeLock(kRunLockName, 0);
  if (!lock) {
    SetStatusText(kAnotherRunText);
    return;
  }
  const RegistryRestore restored = ImportRegFileKeys(backup.parse.keys);
  std::wstring text =
      platform::FormatText(L"已从备份恢复 %d 个注册表键、%d 个值", int(restored.keys), int(restored.values));
  const size_t left = restored.failed.size() + restored.outside.size() + (backup.incomplete.empty() ? 0 : 1);
  if (!restored.existing.empty())
    text += platform::FormatText(L"，%d 个值已存在，保留原样", int(restored.existing.size()));
  if (left > 0) text += platform::FormatText(L"，%d 项未能恢复", int(left));
  SetStatusText(text + L"。备份：" + newest.path + L"\n");
}

CQuibCleanerDlg::NodeOfItem CQuibCleanerDlg::ItemOfNode(TreeItem node) {
  NodeOfItem found;
  const TreeItem parent = tree.GetParentItem(node);
  for (const auto& item : workflow.items) {
    if (item->itemNode == node) {
      found.item = item.get();
    } else if (item->itemNode == parent) {
      found.item = item.get();
      // A run changes the findings as it goes: they are read only between runs.
      const uint64_t index = tree.GetItemData(node);
      if (!workflow.IsRunning() && index < item->findings.size()) found.finding = &item->findings[index];
    } else {
      continue;
    }
    break;
  }
  return found;
}

void CQuibCleanerDlg::ShowFindingDetails() {
  const NodeOfItem found = ItemOfNode(tree.GetSelectedItem());
  if (workflow.IsRunning() || !found.item || found.finding) return;
  CFindingDetailsDlg details(*found.item, tree);
  details.DoModal(hwnd());
  ReportSettingsSaved(StoreTickStates(workflow.items, tree, TickSource::Nodes));
}

void CQuibCleanerDlg::KeepSelectedFinding(bool itsFolder) {
  const NodeOfItem found = ItemOfNode(tree.GetSelectedItem());
  if (workflow.IsRunning() || !found.finding) return;
  if (itsFolder && found.finding->kind != FindingKind::File) return;
  // A site's keep-list entry is the site (KeptEntryOf); the menu offers no other.
  const KeptEntry entry = itsFolder ? KeptFolderOf(*found.finding) : KeptEntryOf(*found.finding);
  const std::wstring path = KeepListPath();
  if (!CanKeep(entry)) {
    SetStatusText(L"这一项的名称含有换行符，无法写入保留列表。\n");
    return;
  }
  KeepList kept;
  const std::wstring problem = ChangeKeepList(path, [&](KeepList& list) {
    const bool added = list.Add(entry);
    kept = list;
    return added;
  });
  if (!problem.empty()) {
    SetStatusText(L"保留列表 " + path + L" 无法更改（" + problem + L"），没有保留任何内容。\n");
    return;
  }
  const size_t taken = workflow.TakeOffKept(kept);
  SetStatusText(platform::FormatText(L"已加入保留列表，以后不再清理：%ls（%d 项已从结果中移除）\n",
                                     KeptEntryText(entry).c_str(), int(taken)));
}

void CQuibCleanerDlg::ReportSettingsSaved(bool saved) {
  if (!saved) SetStatusText(kSettingsNotSavedText);
}
