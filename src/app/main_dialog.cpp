/*
 * Runs the cleaner's main window. It lays out and skins the controls, builds the item tree from
 * the scan catalogue, and sends buttons, links, menu commands and tree notifications to the
 * workflow and the tick-state helpers. Worker threads reach the window in two ways. OnWindowThread
 * sends a call to the window thread and waits for it. SetStatusText leaves the newest text under a
 * lock and posts one message, which ShowNewestStatus serves at most every 50 ms. A separate thread
 * waits on a named event and ends the process when that event is set. On destroy, the window keeps
 * serving sent messages until the worker stops.
 */
#include "app/main_dialog.h"

#include <commctrl.h>
#include <windowsx.h>

#include "app/clean_log.h"
#include "app/context_actions.h"
#include "app/settings.h"
#include "app/tick_states.h"
#include "catalogue/scan_catalogue.h"
#include "skin/quib_title_dlg.h"
#include "targets/system_junk.h"

namespace {

// lParam carries the address of a std::function owned by the sender, which stays blocked in
// SendMessageW until the call returns.
constexpr UINT kMsgRunOnWindowThread = WM_APP + 1;
constexpr UINT kMsgShowStatus = WM_APP + 2;
// Fires once, 10 ms after OnInitDialog sets it. Its handler kills it and then applies the stored
// tick states to the filled tree.
constexpr UINT_PTR kInitialSelectionTimer = 300;
constexpr UINT_PTR kStatusTimer = 301;
constexpr ULONGLONG kStatusInterval = 50;  // ms; faster than this nobody can read it
constexpr UINT kAboutCommand = 16;
constexpr UINT kAboutString = 101;
constexpr UINT kIcon = 128;
constexpr UINT kStateImages = 1027;
// Any program that creates or opens an event of this name can set it and so end the cleaner.
constexpr wchar_t kExitEventName[] = L"Quib-QuibCleaner";

enum : int {
  kTextPane = 1000,
  kHeaderText = 1021,
  kSelectAllLink = 1024,
  kSelectNoneLink = 1025,
  kRecommendedLink = 1026,
  kPromoLink = 1030,
};
enum : UINT {
  kCmdSelectAll = 32773,
  kCmdSelectNone = 32774,
  kCmdRecommended = 32775,
  kCmdTreeSelectAll = 32785,
  kCmdRecommendedToo = 32786,
  kCmdTreeSelectNone = 32787,
  kCmdTreeRecommended = 32788,
};

// Setting the named event from any program closes the cleaner, also in mid-run.
DWORD WINAPI ExitEventWatcher(void*) {
  // Manual-reset and unsignalled when created. If the name already exists, the call opens that
  // event instead.
  HANDLE event = CreateEventW(nullptr, TRUE, FALSE, kExitEventName);
  if (!event) return 0;  // the program then runs without the outside end request
  // Only a signalled event ends the process; a failed wait just ends this thread.
  const DWORD waited = WaitForSingleObject(event, INFINITE);
  CloseHandle(event);
  // At once: no window clean-up and no further log writes, and no static destructor
  // running under a worker that is still busy.
  if (waited == WAIT_OBJECT_0) TerminateProcess(GetCurrentProcess(), 0);
  return 0;
}

class CAboutDlg : public CSkinDialog {
 public:
  CAboutDlg() : CSkinDialog(100) {
    canMinimise = false;
    canMaximise = false;
  }

 protected:
  // Only OK and Cancel close the about box; every other message gets default handling.
  bool OnMessage(UINT message, WPARAM wParam, LPARAM, LRESULT& result) override {
    if (message != WM_COMMAND || (LOWORD(wParam) != IDOK && LOWORD(wParam) != IDCANCEL)) return false;
    EndDialog(hwnd(), LOWORD(wParam));
    result = 0;
    return true;
  }
};

}  // namespace

// Records the control's distances from the parent's left and top edges and from its right and
// bottom edges at the current size. Apply keeps those distances. A control id with no control is
// ignored.
void AnchorLayout::Add(HWND parent, int controlId, int mode) {
  HWND control = GetDlgItem(parent, controlId);
  if (!control) return;
  RECT bounds, client;
  GetWindowRect(control, &bounds);
  MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&bounds), 2);
  GetClientRect(parent, &client);
  anchors_.push_back(
      {parent, control, mode, bounds.left, bounds.top, client.right - bounds.right, client.bottom - bounds.bottom});
}

// Example: a control with left 10 and right distance 20 in a client 600 wide, after a resize to
// 800, gets a stretched width of 800 - 20 - 10 = 770.
void AnchorLayout::Apply() const {
  for (const Anchor& anchor : anchors_) {
    RECT parent, bounds;
    GetClientRect(anchor.parent, &parent);
    GetWindowRect(anchor.control, &bounds);
    const int width = bounds.right - bounds.left, height = bounds.bottom - bounds.top;
    const int stretchedWidth = parent.right - anchor.rightDistance - anchor.left;
    const int stretchedHeight = parent.bottom - anchor.bottomDistance - anchor.top;
    const int fromBottom = parent.bottom - anchor.bottomDistance - height;
    // The RECT is reused as x, y, width and height for MoveWindow. A mode not listed keeps the
    // control's position and size.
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

CQuibCleanerDlg::CQuibCleanerDlg() : CSkinDialog(kTemplate) {}

CQuibCleanerDlg::~CQuibCleanerDlg() {
  workflow.Shutdown();
  if (stateImages_) ImageList_Destroy(stateImages_);
}

BOOL CQuibCleanerDlg::OnInitDialog() {
  // Recorded first, because OnWindowThread compares against it to decide whether to call directly
  // or send.
  windowThread_ = GetCurrentThreadId();
  HWND dialog = hwnd();
  for (auto [id, mode] : {std::pair{kTree, 1},
                          {kTextPane, 1},
                          {kStatusLine, 1024},
                          {kHeaderText, 4},
                          {kCleanButton, 128},
                          {kStopButton, 128},
                          {kScanButton, 128},
                          {kPauseButton, 128},
                          {kOneClickButton, 128},
                          {kSelectAllLink, 64},
                          {kSelectNoneLink, 64},
                          {kRecommendedLink, 64}})
    anchors_.Add(dialog, id, mode);

  struct Face {
    CSkinButton& button;
    int id;
    UINT normal, hover;
  };
  for (const Face& face : {Face{oneClickButton_, kOneClickButton, 186, 187}, Face{scanButton_, kScanButton, 192, 193},
                           Face{cleanButton_, kCleanButton, 190, 191}, Face{stopButton_, kStopButton, 195, 196},
                           Face{pauseButton_, kPauseButton, kPauseNormalImage, kPauseHoverImage}}) {
    face.button.Bind(dialog, face.id);
    face.button.SetSkin(face.normal, face.hover);
  }

  wchar_t about[128] = {};
  if (LoadStringW(GetModuleHandleW(nullptr), kAboutString, about, 128) > 0) {
    if (HMENU system = GetSystemMenu(dialog, FALSE)) {
      AppendMenuW(system, MF_SEPARATOR, 0, nullptr);
      AppendMenuW(system, MF_STRING, kAboutCommand, about);
    }
  }

  tree.Attach(GetDlgItem(dialog, kTree));
  stateImages_ = ImageList_LoadImageW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(kStateImages), 13, 1, RGB(0, 255, 0),
                                      IMAGE_BITMAP, LR_CREATEDIBSECTION);
  if (stateImages_) TreeView_SetImageList(tree.hwnd(), stateImages_, TVSIL_STATE);
  tree.SetOwner(this);

  OpenCleanLog();
  BindSettings();
  FillBaseFolders();
  // The catalogue builds workflow.items before TreeFill puts them into the tree that was just
  // attached.
  ScanCatalogueBuild(workflow.items, tree, ResultCallback);
  TreeFill(workflow.items, tree);

  icon_ = LoadIconW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(kIcon));
  SendMessageW(dialog, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(icon_));
  SendMessageW(dialog, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(icon_));

  CreateTreeTooltip();
  // The handle is closed at once; the watcher thread runs on, unjoined, for the life of the
  // process.
  if (HANDLE watcher = CreateThread(nullptr, 0, ExitEventWatcher, nullptr, 0, nullptr)) CloseHandle(watcher);
  // Places the controls once for the initial size; each later WM_SIZE applies the layout again.
  anchors_.Apply();

  selectAllLink_.Bind(dialog, kSelectAllLink);
  selectAllLink_.SetLinkText(L"全选所有项");
  selectNoneLink_.Bind(dialog, kSelectNoneLink);
  selectNoneLink_.SetLinkText(L"全不选所有项目");
  recommendedLink_.Bind(dialog, kRecommendedLink);
  recommendedLink_.SetLinkText(L"推荐扫描项");
  promoLink_.Bind(dialog, kPromoLink);
  ShowWindow(promoLink_.hwnd(), SW_HIDE);

  // At start only the one-click and scan buttons show; clean, pause and stop stay hidden.
  for (int id : {kOneClickButton, kScanButton}) ShowWindow(GetDlgItem(dialog, id), SW_SHOW);
  for (int id : {kCleanButton, kPauseButton, kStopButton}) ShowWindow(GetDlgItem(dialog, id), SW_HIDE);
  SetTimer(dialog, kInitialSelectionTimer, 10, nullptr);
  return TRUE;
}

void CQuibCleanerDlg::CreateTreeTooltip() {
  tooltip_ =
      CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_ALWAYSTIP, CW_USEDEFAULT, CW_USEDEFAULT,
                      CW_USEDEFAULT, CW_USEDEFAULT, hwnd(), nullptr, GetModuleHandleW(nullptr), nullptr);
  if (!tooltip_) return;
  TTTOOLINFOW tool{};
  tool.cbSize = sizeof(tool);
  // The tree relays its mouse messages itself (OnTreeMouse): a tooltip that subclasses the
  // tree would add a window-property look-up, a round trip to the server under Wine, to
  // every message the tree gets, tens of thousands of them while a scan lists findings.
  tool.uFlags = TTF_IDISHWND;
  tool.hwnd = hwnd();
  tool.uId = reinterpret_cast<UINT_PTR>(tree.hwnd());
  tool.lpszText = const_cast<wchar_t*>(L"鼠标停留在路径上显示说明");
  SendMessageW(tooltip_, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
  SendMessageW(tooltip_, TTM_SETMAXTIPWIDTH, 0, 600);
}

void CQuibCleanerDlg::OnTreeMouse(const MSG& message) {
  if (!tooltip_) return;
  if (message.message == WM_MOUSEMOVE) {
    const POINT point{GET_X_LPARAM(message.lParam), GET_Y_LPARAM(message.lParam)};
    const TreeItem node = tree.HitTest(point, nullptr);
    // The tip text is updated only when the hovered node changes, not on every move over the same
    // node.
    if (node && node != HoverNode) {
      HoverNode = node;
      // An item's node shows its description; a finding's keeps the one shown before.
      const std::wstring text = tree.GetItemText(node);
      for (const auto& item : workflow.items) {
        // The first item whose title begins the node's text supplies the description.
        if (text.compare(0, item->title.size(), item->title) != 0) continue;
        TTTOOLINFOW tool{};
        tool.cbSize = sizeof(tool);
        tool.hwnd = hwnd();
        tool.uId = reinterpret_cast<UINT_PTR>(tree.hwnd());
        tool.lpszText = const_cast<wchar_t*>(item->description.c_str());
        SendMessageW(tooltip_, TTM_UPDATETIPTEXTW, 0, reinterpret_cast<LPARAM>(&tool));
        break;
      }
    }
  }
  // Every relayed message is passed on, not only mouse moves, so the tooltip sees clicks as well.
  SendMessageW(tooltip_, TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(&message));
}

void CQuibCleanerDlg::OnTreeClick() {
  // Only a press on a check box or an icon changes a tick.
  if (tree.lastPressItem && (tree.lastPressFlags & (TVHT_ONITEMSTATEICON | TVHT_ONITEMICON)))
    OnTreeNodeClicked(workflow.items, tree, tree.lastPressItem);
}

bool CQuibCleanerDlg::OnMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
  switch (message) {
    case WM_COMMAND:
      OnCommand(LOWORD(wParam));
      return true;
    case WM_NOTIFY: {
      const auto* header = reinterpret_cast<const NMHDR*>(lParam);
      // Only notifications from the tree are handled here; any other control's go to default
      // handling.
      if (header->idFrom != UINT_PTR(kTree)) return false;
      if (header->code == NM_CLICK) {
        result = tree.OnClickNotify();
        return true;
      }
      if (header->code == NM_RCLICK) {
        ShowTreeContextMenu(hwnd(), tree);
        // A nonzero result tells the tree the right click was handled, so its own default handling
        // does not run.
        result = 1;
        return true;
      }
      return false;
    }
    case WM_TIMER:
      if (wParam == kStatusTimer) {
        ShowNewestStatus();
        return true;
      }
      if (wParam != kInitialSelectionTimer) return false;
      KillTimer(hwnd(), kInitialSelectionTimer);
      ApplyStoredTickStates(workflow.items, tree);
      return true;
    case kMsgShowStatus: {
      // Example: a status posted 20 ms after the last show sets the timer for 30 ms; one posted 60
      // ms after is shown at once.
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
    case kMsgRunOnWindowThread:
      (*reinterpret_cast<const std::function<void()>*>(lParam))();
      return true;
    case WM_SYSCOMMAND:
      // The low four bits of a system command's wParam belong to the system and are masked off
      // before the comparison.
      if ((wParam & 0xFFF0) != kAboutCommand) return false;
      CAboutDlg().DoModal(hwnd());
      return true;
    case WM_PAINT: {
      // Only a minimised window draws its icon here; otherwise painting falls to default handling.
      if (!IsIconic(hwnd())) return false;
      PAINTSTRUCT paint;
      HDC dc = BeginPaint(hwnd(), &paint);
      SendMessageW(hwnd(), WM_ICONERASEBKGND, reinterpret_cast<WPARAM>(dc), 0);
      RECT client;
      GetClientRect(hwnd(), &client);
      // Centres the icon in the client area, with rounding.
      DrawIcon(dc, (client.right - GetSystemMetrics(SM_CXICON) + 1) / 2,
               (client.bottom - GetSystemMetrics(SM_CYICON) + 1) / 2, icon_);
      EndPaint(hwnd(), &paint);
      return true;
    }
    case WM_QUERYDRAGICON:
      result = reinterpret_cast<LRESULT>(icon_);
      return true;
    case WM_SIZE:
      // Returning false lets default handling run after the layout and region are updated.
      OnResize();
      return false;
    case WM_DESTROY:
      OnDestroy();
      return false;
    default:
      return false;
  }
}

void CQuibCleanerDlg::OnCommand(int id) {
  switch (id) {
    case kScanButton:
      workflow.StartScan();
      break;
    case kOneClickButton:
      workflow.StartOneClickClean();
      break;
    case kCleanButton:
      workflow.StartClean();
      break;
    case kPauseButton:
      workflow.PauseRun();
      break;
    case kStopButton:
      workflow.StopRun();
      break;
    case kSelectAllLink:
    case kCmdSelectAll:
    case kCmdTreeSelectAll:
      SelectAllItems(workflow.items, tree);
      break;
    case kSelectNoneLink:
    case kCmdSelectNone:
    case kCmdTreeSelectNone:
      SelectNoItems(workflow.items, tree);
      break;
    case kRecommendedLink:
    case kCmdRecommended:
    case kCmdRecommendedToo:
    case kCmdTreeRecommended:
      SelectRecommendedItems(workflow.items, tree);
      break;
    case kCmdOpenContainingFolder:
      OpenContainingFolder(tree);
      break;
    case kCmdLocateInRegistry:
      LocateInRegistryEditor(tree);
      break;
    case IDCANCEL:  // the close box, Escape and Alt+F4
      EndDialog(hwnd(), IDCANCEL);
      break;
    default:
      break;  // Return does not close the window
  }
}

void CQuibCleanerDlg::OnResize() {
  RECT client;
  GetClientRect(hwnd(), &client);
  const int w = client.right, h = client.bottom;
  // The window's corners are cut by its shape; the outline lies beyond the other edges.
  const POINT outline[] = {{0, 3}, {3, 0}, {w - 1, 0}, {w + 10, 3}, {w + 10, h + 70}, {0, h + 70}};
  // The region is a six-point polygon, with its outline points lying past the right and bottom
  // edges.
  if (HRGN region = CreatePolygonRgn(outline, 6, WINDING)) {
    if (!SetWindowRgn(hwnd(), region, TRUE)) DeleteObject(region);  // the window owns it on success
  }
  anchors_.Apply();
}

void CQuibCleanerDlg::OnDestroy() {
  // No thread is killed: the worker ends at its next stop test. Until it has, its
  // calls sent to this window are served here, so neither side waits on the other.
  workflow.BeginShutdown();
  while (workflow.IsRunning()) {
    // Waits up to 20 ms for sent messages. The peek with PM_QS_SENDMESSAGE dispatches them, so a
    // worker blocked in OnWindowThread's send is served while this loop waits for it to stop.
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_SENDMESSAGE);
    MSG pending;
    PeekMessageW(&pending, nullptr, 0, 0, PM_NOREMOVE | PM_QS_SENDMESSAGE);
  }
  workflow.WaitForWorker();
  if (tooltip_) DestroyWindow(tooltip_);
}

void CQuibCleanerDlg::OnWindowThread(const std::function<void()>& call) {
  // From the window thread the call runs directly. Otherwise SendMessageW blocks until the window
  // thread has run it, so references the call captures stay valid.
  if (GetCurrentThreadId() == windowThread_)
    call();
  else
    SendMessageW(hwnd(), kMsgRunOnWindowThread, 0, reinterpret_cast<LPARAM>(&call));
}

// A scan reports its progress far more often than the line can be read, and each repaint
// of it is a trip through the display system: the worker leaves the newest text and goes
// on, and the window shows it at most every 50 ms. The last text set is always shown.
void CQuibCleanerDlg::SetStatusText(const std::wstring& text) {
  {
    std::lock_guard lock(statusLock_);
    newestStatus_ = text;
  }
  // exchange returns the previous flag, so only the first text after a show posts a message; later
  // texts just replace newestStatus_.
  if (!statusQueued_.exchange(true)) PostMessageW(hwnd(), kMsgShowStatus, 0, 0);
}

void CQuibCleanerDlg::ShowNewestStatus() {
  // A pending timer is killed, whichever path led here, so the same text is not shown twice.
  KillTimer(hwnd(), kStatusTimer);
  statusQueued_ = false;  // first: a text set from here on queues itself again
  std::wstring text;
  {
    std::lock_guard lock(statusLock_);
    text = newestStatus_;
  }
  SetDlgItemTextW(hwnd(), kStatusLine, text.c_str());
  // The time shown is where the next 50 ms interval is measured from.
  statusShownAt_ = GetTickCount64();
}

void CQuibCleanerDlg::ShowButton(int controlId, bool show) {
  OnWindowThread([&] { ShowWindow(GetDlgItem(hwnd(), controlId), show ? SW_SHOW : SW_HIDE); });
}

void CQuibCleanerDlg::SetPauseButtonSkin(int normalImage, int hoverImage) {
  OnWindowThread([&] {
    pauseButton_.SetSkin(UINT(normalImage), UINT(hoverImage));
    InvalidateRect(pauseButton_.hwnd(), nullptr, TRUE);
  });
}

void CQuibCleanerDlg::RepaintWindow() { InvalidateRect(hwnd(), nullptr, TRUE); }

// Posted rather than sent, so the caller does not wait while the notice is on screen.
void CQuibCleanerDlg::PostBrowserNotice() { PostMessageW(hwnd(), kMsgShowBrowserNotice, 0, 0); }

void CQuibCleanerDlg::ShowBrowserNoticeDialog() {
  CQuibTitleDlg notice;
  // Modal, so the window thread stays in this call until the notice is closed.
  notice.DoModal(hwnd());
}
