/*
 * Owner-drawn replacements for a dialog's buttons, check boxes and static links. Bind hooks an
 * existing control by id, then OnBind restyles it and sets up its tooltip, font and cursor. After
 * that the hook routes the control's messages through OnWindowMessage, while DrawItem paints it
 * from the flags those messages keep (hot, pressed, captured, checkState). One font and one hand
 * cursor are created on first use and shared by every control.
 */
#include "skin/skin_controls.h"

#include <commctrl.h>
#include <windowsx.h>

#include <algorithm>

#include "skin/gdi_scope.h"
#include "skin/resource_ids.h"
#include "skin/skin_images.h"
#include "skin/tooltip.h"

namespace {

// The check box's polling timer: it clears the hot look once the pointer is outside.
constexpr UINT_PTR kCheckTimer = 1;

// The interface font shared by every skinned button: the menu font, with a face that
// has the characters when the menu font's own character set is a Western one.
HFONT InterfaceFont() {
  // The lambda runs on the first call only; the font is then kept and reused for the life of the
  // process.
  static HFONT font = [] {
    NONCLIENTMETRICSW metrics{};
    metrics.cbSize = sizeof(metrics);
    SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof(metrics), &metrics, 0);
    LOGFONTW logFont{};
    logFont.lfHeight = metrics.lfMenuFont.lfHeight;
    logFont.lfWeight = metrics.lfMenuFont.lfWeight;
    logFont.lfItalic = metrics.lfMenuFont.lfItalic;
    // DEFAULT_CHARSET leaves the choice of character set to the font mapper.
    logFont.lfCharSet = DEFAULT_CHARSET;
    lstrcpynW(logFont.lfFaceName, metrics.lfMenuFont.lfFaceName, LF_FACESIZE);
    // Character sets 0 to 2 take Tahoma when the screen DC enumerates it, and MS Sans Serif
    // otherwise.
    if (metrics.lfMenuFont.lfCharSet <= 2) {
      const ScopedWindowDc screen(nullptr);
      bool tahoma = false;
      // The callback sets the flag and returns 0, so enumeration stops at the first Tahoma found.
      EnumFontFamiliesW(
          screen.Get(), L"Tahoma",
          [](const LOGFONTW*, const TEXTMETRICW*, DWORD, LPARAM found) -> int {
            *reinterpret_cast<bool*>(found) = true;
            return 0;
          },
          reinterpret_cast<LPARAM>(&tahoma));
      lstrcpynW(logFont.lfFaceName, tahoma ? L"Tahoma" : L"MS Sans Serif", LF_FACESIZE);
    }
    return CreateFontIndirectW(&logFont);
  }();
  return font;
}

// The program's hand cursor, loaded once and shared by every button.
HCURSOR HandCursor() {
  // Loaded from this module's own resources; being shared, it is never destroyed here.
  static HCURSOR cursor = LoadCursorW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IDR_HAND_CURSOR));
  return cursor;
}

std::wstring WindowText(HWND hwnd) {
  wchar_t text[261] = {};
  // At most 260 characters are read; longer text is cut. The max turns a negative length into an
  // empty string.
  const int length = GetWindowTextW(hwnd, text, 261);
  return std::wstring(text, size_t(std::max(length, 0)));
}

}  // namespace

void CSkinControl::Bind(HWND dialog, int id) {
  HWND control = GetDlgItem(dialog, id);
  if (!control) return;
  // Hook comes before OnBind, because every OnBind reads hwnd(). A missing control leaves the
  // object unbound.
  Hook(control);
  OnBind();
}

// Null when the hook on the window is not a skin control.
CSkinControl* CSkinControl::FromWindow(HWND hwnd) { return dynamic_cast<CSkinControl*>(CWindowHook::FromWindow(hwnd)); }

bool CSkinControl::PointerInside() const {
  // GetMessagePos gives the screen position at the last message retrieved, which is then mapped
  // into client coordinates.
  const DWORD position = GetMessagePos();
  POINT point{GET_X_LPARAM(position), GET_Y_LPARAM(position)};
  ScreenToClient(hwnd(), &point);
  RECT client;
  GetClientRect(hwnd(), &client);
  return PtInRect(&client, point) != 0;
}

// RDW_UPDATENOW paints before returning, so a state change shows at once, even while the pointer
// is captured.
void CSkinControl::RepaintNow() { RedrawWindow(hwnd(), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW); }

CSkinButton::CSkinButton() : pressedBorderBrush(CreateSolidBrush(0x00FF7D)) {}

CSkinButton::~CSkinButton() {
  // The tooltip may already have been destroyed, which IsWindow checks before DestroyWindow is
  // called.
  if (tooltip && IsWindow(tooltip)) DestroyWindow(tooltip);
}

void CSkinButton::OnBind() {
  LONG style = GetWindowLongW(hwnd(), GWL_STYLE);
  style = (style & ~LONG(BS_TYPEMASK)) | BS_OWNERDRAW;  // no longer the default button
  SetWindowLongW(hwnd(), GWL_STYLE, style);
  SetSkin(IDB_BUTTON, IDB_BUTTON_HOT);
}

void CSkinButton::SetSkin(UINT normal, UINT hover) {
  normalId = normal;
  hoverId = hover;
  // A missing picture gives a size of 0, so DrawFace draws text only. The tooltip is created on
  // the first call; later calls only replace its text with the current window text.
  CImage* picture = CSkinImageCache::Instance().GetSkinImage(normal);
  pictureWidth = picture ? picture->width : 0;
  pictureHeight = picture ? picture->height : 0;
  cursor = HandCursor();
  const std::wstring text = WindowText(hwnd());
  if (!tooltip) {
    tooltip = CreateTooltip(hwnd(), TTS_ALWAYSTIP, WS_EX_TOPMOST);
    AddTooltipTool(tooltip, TooltipTool::ClientArea(hwnd()), text.c_str());
    SendMessageW(tooltip, TTM_SETTIPBKCOLOR, 0xFFFFFF, 0);
    SendMessageW(tooltip, TTM_SETTIPTEXTCOLOR, 0xC80000, 0);
    SendMessageW(tooltip, TTM_SETDELAYTIME, TTDT_AUTOMATIC, 500);
    SendMessageW(tooltip, TTM_ACTIVATE, TRUE, 0);
  } else {
    SetTooltipText(tooltip, TooltipTool::ClientArea(hwnd()), text.c_str());
  }
  InvalidateRect(hwnd(), nullptr, TRUE);
}

void CSkinButton::DrawItem(const DRAWITEMSTRUCT& item) {
  RECT rect;
  GetClientRect(hwnd(), &rect);
  if (item.itemState & ODS_FOCUS) {
    RECT focus = rect;
    InflateRect(&focus, -2, -2);
    DrawFocusRect(item.hDC, &focus);
  }
  // A pressed button is filled with the border brush, then shrunk by 2 pixels, so the face leaves
  // a 2-pixel frame.
  if (pressed) {
    FillRect(item.hDC, &rect, pressedBorderBrush.Get());
    InflateRect(&rect, -2, -2);
  }
  DrawFace(item.hDC, rect, item.itemState);
}

void CSkinButton::DrawFace(HDC dc, RECT rect, UINT state) {
  const std::wstring text = WindowText(hwnd());
  RECT picture{};
  // The picture is centred in rect. A 100-wide rect holding an 80-wide picture is inset by (100 -
  // 80) / 2 = 10 on each side. Only the vertical inset is clamped at 0; a picture wider than rect
  // widens the area instead.
  if (pictureWidth != 0) {
    picture = rect;
    InflateRect(&picture, -(rect.right - rect.left - pictureWidth) / 2,
                -std::max(0L, (rect.bottom - rect.top - pictureHeight) / 2));
  }
  // The previous font is selected back when the scope ends.
  const ScopedSelect font(dc, InterfaceFont());
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, GetSysColor(COLOR_BTNTEXT));
  const UINT format =
      DT_SINGLELINE | DT_VCENTER | ((GetWindowLongW(hwnd(), GWL_EXSTYLE) & WS_EX_RIGHT) ? DT_RIGHT : DT_CENTER);
  // Disabled text is first drawn in the highlight colour, shifted one pixel down and right, then
  // in the text colour on top.
  if (state & ODS_DISABLED) {
    RECT shadow = rect;
    OffsetRect(&shadow, 1, 1);
    SetTextColor(dc, GetSysColor(COLOR_BTNHIGHLIGHT));
    DrawTextW(dc, text.c_str(), int(text.size()), &shadow, format);
    SetTextColor(dc, GetSysColor(COLOR_BTNTEXT));
  }
  if (!IsRectEmpty(&picture)) {
    CImage* face = CSkinImageCache::Instance().GetSkinImage(hot && hoverId ? hoverId : normalId);
    if (face) face->DrawStretched(dc, rect);  // the whole face, not only the picture area
  }
  DrawTextW(dc, text.c_str(), int(text.size()), &rect, format);
}

void CSkinButton::ReleasePointer() {
  // Only a capture this button took is released.
  if (!captured) return;
  captured = false;
  ReleaseCapture();
}

bool CSkinButton::OnWindowMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
  // The tooltip does not get the button's mouse messages by itself, so they are relayed to it.
  if (tooltip && (message == WM_MOUSEMOVE || message == WM_LBUTTONDOWN || message == WM_LBUTTONUP)) {
    MSG relayed{hwnd(), message, wParam, lParam, DWORD(GetMessageTime()), {}};
    SendMessageW(tooltip, TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(&relayed));
  }
  switch (message) {
    case WM_MOUSEMOVE: {
      // Tracking is requested once per entry; WM_MOUSELEAVE clears the flag, so the next move asks
      // again.
      if (!trackingRequested) {
        TRACKMOUSEEVENT track{sizeof(track), TME_HOVER | TME_LEAVE, hwnd(), 1};
        trackingRequested = _TrackMouseEvent(&track) != 0;
      }
      RECT client;
      GetClientRect(hwnd(), &client);
      const POINT point{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
      bool changed = false;
      // The first move inside captures the pointer, so moves outside still arrive here, and
      // repaints at once.
      if (PtInRect(&client, point)) {
        if (!hot) hot = changed = true;
        if ((wParam & MK_LBUTTON) && !pressed) pressed = changed = true;
        if (!captured) {
          SetCapture(hwnd());
          captured = true;
          RepaintNow();
          return false;
        }
      } else {
        // While the left button is held outside, only pressed is cleared, so coming back in
        // restores it. Capture ends only when no mouse button and no Shift or Ctrl is held.
        if (wParam & MK_LBUTTON) {
          if (pressed) pressed = false, changed = true;
        } else if (hot) {
          hot = false, changed = true;
        }
        if (captured && (wParam & (MK_LBUTTON | MK_RBUTTON | MK_MBUTTON | MK_SHIFT | MK_CONTROL)) == 0) {
          ReleasePointer();
          RepaintNow();
          return false;
        }
      }
      if (changed) RepaintNow();
      return false;
    }
    // Returning false also lets the default button procedure handle the press.
    case WM_LBUTTONDOWN:
      pressed = hot = true;
      if (!captured) SetCapture(hwnd()), captured = true;
      RepaintNow();
      return false;
    case WM_LBUTTONUP:
      pressed = hot = false;
      RepaintNow();
      // Capture is released only after the default procedure has run, since the click is produced
      // while the button still holds the pointer.
      result = Default(message, wParam, lParam);  // produces the click
      ReleasePointer();
      return true;
    // The system cancels modes, for example when another window takes the input, so a capture held
    // here is dropped.
    case WM_CANCELMODE:
      result = Default(message, wParam, lParam);
      if (captured) {
        ReleasePointer();
        RepaintNow();
      }
      return true;
    case WM_MOUSELEAVE:
      trackingRequested = false;
      InvalidateRect(hwnd(), nullptr, FALSE);
      return true;
    case WM_MOUSEHOVER:
      InvalidateRect(hwnd(), nullptr, TRUE);
      return true;
    case WM_SETCURSOR:
      // The hand shows only while the pointer is over the client area; otherwise the default
      // cursor stays.
      if (!cursor || !PointerInside()) return false;
      SetCursor(cursor);
      result = TRUE;
      return true;
    case WM_ERASEBKGND:
      result = TRUE;  // the face covers everything
      return true;
    default:
      return false;
  }
}

void CSkinCheck::OnBind() {
  const LONG style = GetWindowLongW(hwnd(), GWL_STYLE);
  // BS_LEFTTEXT is kept because DrawItem reads it to put the box on the right.
  SetWindowLongW(hwnd(), GWL_STYLE, (style & ~LONG(BS_TYPEMASK)) | BS_OWNERDRAW | (style & BS_LEFTTEXT));
}

void CSkinCheck::DrawItem(const DRAWITEMSTRUCT& item) {
  HDC dc = item.hDC;
  const RECT r = item.rcItem;
  const std::wstring text = WindowText(hwnd());
  SetBkMode(dc, TRANSPARENT);
  SIZE extent{};
  GetTextExtentPoint32W(dc, text.c_str(), int(text.size()), &extent);

  const int height = r.bottom - r.top;
  // The box is 13 by 13. With a height of 21 its top is (21 - 13) / 2 = 4; below 14 it sits at
  // r.top.
  const int boxTop = height >= 14 ? (height - 13) / 2 : r.top;
  const bool leftText = (GetWindowLongW(hwnd(), GWL_STYLE) & BS_LEFTTEXT) != 0;
  // With left text the box goes to the right edge and the text keeps the whole rect; otherwise the
  // text starts 14 pixels in, past the box and a 1-pixel gap.
  const int boxLeft = leftText ? r.right - 13 : r.left;
  RECT box{boxLeft, boxTop, boxLeft + 13, boxTop + 13};
  RECT textRect = r;
  if (!leftText) textRect.left = r.left + 14;

  // The temporary brush lives until the end of the statement, so it is deleted right after
  // FrameRect uses it.
  FrameRect(dc, &box, ScopedBrush(CreateSolidBrush(boxColour)).Get());
  RECT inner = box;
  InflateRect(&inner, -1, -1);
  if (!hot) {
    FillRect(dc, &inner, GetSysColorBrush(COLOR_BTNHIGHLIGHT));
  } else {
    // The hot look: two warm rings and a lit top-left corner.
    FrameRect(dc, &inner, ScopedBrush(CreateSolidBrush(RGB(0xFF, 0xCB, 0x79))).Get());
    RECT ring = inner;
    InflateRect(&ring, -1, -1);
    FrameRect(dc, &ring, ScopedBrush(CreateSolidBrush(RGB(0xFF, 0xCC, 0x7A))).Get());
    const int x0 = inner.left, y0 = inner.top;
    SetPixel(dc, x0, y0, 0xFFFFFE);
    SetPixel(dc, x0, y0 + 1, 0xFFFFFE);
    for (int y = 2; y <= 9; ++y) SetPixel(dc, x0, y0 + y, 0xD9F3FF);
    for (int x = 1; x <= 7; ++x) SetPixel(dc, x0 + x, y0, 0xD9F3FF), SetPixel(dc, x0 + x, y0 + 1, 0x8BDCFE);
    SetPixel(dc, x0 + 1, y0 + 2, GetSysColor(COLOR_BTNHIGHLIGHT));
    for (int y = 3; y <= 6; ++y) SetPixel(dc, x0 + 1, y0 + y, 0xB9DCFF);
  }

  const bool disabled = (item.itemState & ODS_DISABLED) != 0;
  if (disabled) {
    // A disabled box is drawn without its mark. Its text is greyed by DrawState at the extent
    // measured above, level with the box's top plus one.
    DrawStateW(dc, nullptr, nullptr, reinterpret_cast<LPARAM>(text.c_str()), WPARAM(text.size()),
               leftText ? r.left : r.left + 15, box.top + 1, extent.cx, extent.cy, DST_TEXT | DSS_DISABLED);
  } else {
    DrawTextW(dc, text.c_str(), int(text.size()), &textRect, DT_SINGLELINE | DT_VCENTER | DT_LEFT);
  }

  // While held down, the mark shows the state taken at the press. Otherwise it shows when checked,
  // or while pressed when that earlier state was checked. Only the value 1 counts as checked.
  const bool showMark = (item.itemState & ODS_SELECTED) ? checkShownWhilePressed == 1
                        : checkState == 1               ? true
                                                        : (checkShownWhilePressed == 1 && pressed);
  if (!disabled && showMark) {
    RECT mark = inner;
    InflateRect(&mark, -1, -1);
    const ScopedPen pen(CreatePen(PS_SOLID, 1, markColour));
    const ScopedSelect selected(dc, pen.Get());
    // Three polylines, each one pixel higher, make a tick three pixels thick. For a box at
    // {0,4,13,17} the mark is {2,6,11,15}, and the first stroke runs (3,11), (5,13), (10,8).
    for (int k = 0; k < 3; ++k) {
      const POINT stroke[] = {{mark.left + 1, mark.top + (mark.bottom - mark.top) / 2 + 1 - k},
                              {mark.left + 3, mark.bottom - 2 - k},
                              {mark.right - 1, mark.top + 2 - k}};
      Polyline(dc, stroke, 3);
    }
  }
}

bool CSkinCheck::OnWindowMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
  switch (message) {
    case WM_LBUTTONDOWN:
      // The default procedure runs first. The state at the press is then recorded, and a 10 ms
      // timer starts watching for the pointer to leave.
      result = Default(message, wParam, lParam);
      pressed = true;
      checkShownWhilePressed = checkState;
      RepaintNow();
      SetTimer(hwnd(), kCheckTimer, 10, nullptr);
      return true;
    case WM_LBUTTONUP: {
      result = Default(message, wParam, lParam);
      RECT client;
      GetClientRect(hwnd(), &client);
      const POINT point{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
      // The state flips only on a release inside; any value other than 1 becomes 1.
      if (PtInRect(&client, point)) {
        pressed = hot = false;
        checkState = checkState == 1 ? 0 : 1;
        checkShownWhilePressed = checkState;
        SetTimer(hwnd(), kCheckTimer, 100, nullptr);
        RepaintNow();
      }
      // Released inside or not, the parent hears of it.
      SendMessageW(GetParent(hwnd()), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(hwnd()), 0),
                   reinterpret_cast<LPARAM>(hwnd()));
      return true;
    }
    case WM_TIMER:
      // The timer keeps running while the pointer stays inside; once it is outside, the look
      // resets and the timer stops.
      if (wParam == kCheckTimer && !PointerInside()) {
        pressed = hot = false;
        RepaintNow();
        KillTimer(hwnd(), kCheckTimer);
      }
      return false;
    case WM_MOUSEMOVE: {
      // Once the box is hot, further moves are swallowed until the timer resets it.
      if (hot) return true;
      RECT client;
      GetClientRect(hwnd(), &client);
      const POINT point{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
      if (PtInRect(&client, point)) {
        hot = true;
        RepaintNow();
        SetTimer(hwnd(), kCheckTimer, 100, nullptr);
      }
      return false;
    }
    case WM_ERASEBKGND:
      // The background is not erased; DrawItem paints with a transparent background over whatever
      // is there.
      result = FALSE;
      return true;
    default:
      return false;
  }
}

CHyperLink::~CHyperLink() {
  if (tooltip && IsWindow(tooltip)) DestroyWindow(tooltip);
  // The cursor is a copy made in OnBind, so this link owns it and destroys it, unlike the shared
  // hand.
  if (cursor) DestroyCursor(cursor);
}

void CHyperLink::OnBind() {
  // A static without SS_NOTIFY lets mouse input pass through to its parent, so the link would
  // never see the pointer.
  SetWindowLongW(hwnd(), GWL_STYLE, GetWindowLongW(hwnd(), GWL_STYLE) | SS_NOTIFY);
  const std::wstring windowText = WindowText(hwnd());
  // A linkText set before Bind is shown only when the control has no text. Otherwise the control's
  // text is kept, and is taken as linkText when that is empty.
  if (linkText.empty())
    linkText = windowText;
  else if (windowText.empty())
    SetWindowTextW(hwnd(), linkText.c_str());
  LOGFONTW logFont{};
  HFONT font = reinterpret_cast<HFONT>(SendMessageW(hwnd(), WM_GETFONT, 0, 0));
  // When the control has no font, DEFAULT_GUI_FONT is copied instead.
  GetObjectW(font ? static_cast<HGDIOBJ>(font) : GetStockObject(DEFAULT_GUI_FONT), sizeof(logFont), &logFont);
  logFont.lfUnderline = underline;
  linkFont.Reset(CreateFontIndirectW(&logFont));
  // The control only borrows the font; linkFont keeps it alive as long as the link.
  SendMessageW(hwnd(), WM_SETFONT, reinterpret_cast<WPARAM>(linkFont.Get()), TRUE);
  FitToText();
  if (!cursor) {
    // The help program's pointing hand, as other links of the system show; our own otherwise.
    wchar_t windows[MAX_PATH] = {};
    GetWindowsDirectoryW(windows, MAX_PATH);
    if (HMODULE help = LoadLibraryW((std::wstring(windows) + L"\\winhlp32.exe").c_str())) {
      // The cursor is copied before FreeLibrary, so it outlives the unloaded module.
      if (HCURSOR hand = LoadCursorW(help, MAKEINTRESOURCEW(106))) cursor = CopyCursor(hand);
      FreeLibrary(help);
    }
    // The shared hand is copied too, so the destructor can destroy either cursor the same way.
    if (!cursor) cursor = CopyCursor(HandCursor());
  }
  tooltip = CreateTooltip(hwnd());
  AddTooltipTool(tooltip, TooltipTool::ClientArea(hwnd()), linkText.c_str());
}

void CHyperLink::SetLinkText(const std::wstring& text) {
  linkText = text;
  // Before Bind the text is only stored, for OnBind to use.
  if (!hwnd()) return;
  FitToText();
  if (tooltip) SetTooltipText(tooltip, TooltipTool::ClientArea(hwnd()), linkText.c_str());
}

void CHyperLink::FitToText() {
  if (!fitToText || !hwnd()) return;
  RECT rect;
  GetWindowRect(hwnd(), &rect);
  // SetWindowPos takes a child's position in its parent's client coordinates, so the screen rect
  // is mapped into them.
  MapWindowPoints(nullptr, GetParent(hwnd()), reinterpret_cast<POINT*>(&rect), 2);
  const std::wstring text = WindowText(hwnd());
  SIZE extent{};
  {
    // The inner scope deselects the font and releases the DC before the window moves; the select
    // is declared after the DC, so it ends first.
    const ScopedWindowDc dc(hwnd());
    const ScopedSelect font(dc.Get(), linkFont.Get());
    GetTextExtentPoint32W(dc.Get(), text.c_str(), int(text.size()), &extent);
  }
  const LONG style = GetWindowLongW(hwnd(), GWL_STYLE);
  if (style & SS_CENTERIMAGE) {
    const LONG middle = (rect.top + rect.bottom) / 2;
    rect.top = middle - extent.cy / 2;
  }
  rect.bottom = rect.top + extent.cy;
  // Example: left 10, right 110 and a width of 40 with SS_CENTER give a middle of 60, so the link
  // spans 40 to 80.
  if ((style & SS_TYPEMASK) == SS_CENTER) {
    const LONG middle = (rect.left + rect.right) / 2;
    rect.left = middle - extent.cx / 2;
    rect.right = rect.left + extent.cx;
  } else if ((style & SS_TYPEMASK) == SS_RIGHT) {
    rect.left = rect.right - extent.cx;
  } else {
    rect.right = rect.left + extent.cx;
  }
  SetWindowPos(hwnd(), nullptr, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top, SWP_NOZORDER);
}

bool CHyperLink::OnWindowMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
  if (tooltip && message >= WM_MOUSEFIRST && message <= WM_MOUSELAST) {
    MSG relayed{hwnd(), message, wParam, lParam, DWORD(GetMessageTime()), {}};
    SendMessageW(tooltip, TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(&relayed));
  }
  switch (message) {
    case WM_MOUSEMOVE: {
      result = Default(message, wParam, lParam);
      RECT client;
      GetClientRect(hwnd(), &client);
      const POINT point{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
      // The first move captures the pointer, so the move that leaves the link still arrives here;
      // that move releases the capture. Both changes redraw with erasing.
      if (!hovering) {
        hovering = true;
        RedrawWindow(hwnd(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
        SetCapture(hwnd());
      } else if (!PtInRect(&client, point)) {
        hovering = false;
        ReleaseCapture();
        RedrawWindow(hwnd(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
      }
      return true;
    }
    case WM_SETCURSOR:
      // Over the link the pointer always shows this cursor.
      if (!cursor) return false;
      SetCursor(cursor);
      result = TRUE;
      return true;
    default:
      return false;
  }
}
