/*
 * Paints and operates the skinned frame of every dialog. The dialog procedure attaches the object
 * to its window on the first message and measures the frame from the skin pictures. At
 * WM_INITDIALOG it grows the window so the template's client area survives the wider borders. The
 * hooked window procedure (OnWindowMessage) then recomputes the client area, paints borders, title
 * and caption buttons, and turns non-client clicks into close, minimise and maximise commands.
 * What the platform dialog passes on goes to the virtual handlers. The caption buttons' hit
 * rectangles are only set by PaintFrame, so clicks and highlights depend on a paint having
 * happened first.
 */
#include "skin/skin_dialog.h"

#include <windowsx.h>

#include <iterator>

#include "skin/gdi_scope.h"
#include "skin/resource_ids.h"
#include "skin/skin_controls.h"
#include "skin/skin_images.h"

namespace {

// The dialog being created on this thread, until its window is attached to it.
thread_local CSkinDialog* t_creating = nullptr;

// Converts a screen point packed into a non-client mouse message's lParam into coordinates
// relative to the window's top-left corner, the space the frame is painted in; GET_X_LPARAM keeps
// negative coordinates on other monitors signed.
POINT WindowPoint(HWND hwnd, LPARAM screenPoint) {
  RECT window;
  GetWindowRect(hwnd, &window);
  return {GET_X_LPARAM(screenPoint) - window.left, GET_Y_LPARAM(screenPoint) - window.top};
}

CImage& Image(UINT id) { return *CSkinImageCache::Instance().GetSkinImage(id); }

// The frame's pictures, by part: of a normal dialog, and of a small one.
constexpr UINT kFramePictures[][2] = {
    {IDB_FRAME_TOP_LEFT, IDB_SMALL_FRAME_TOP_LEFT},
    {IDB_FRAME_TOP, IDB_SMALL_FRAME_TOP},
    {IDB_FRAME_TOP_RIGHT, IDB_SMALL_FRAME_TOP_RIGHT},
    {IDB_FRAME_LEFT, IDB_SMALL_FRAME_LEFT},
    {IDB_FRAME_RIGHT, IDB_SMALL_FRAME_RIGHT},
    {IDB_FRAME_BOTTOM_LEFT, IDB_SMALL_FRAME_BOTTOM_LEFT},
    {IDB_FRAME_BOTTOM_RIGHT, IDB_SMALL_FRAME_BOTTOM_RIGHT},
    {IDB_FRAME_BOTTOM, IDB_SMALL_FRAME_BOTTOM},
    {IDB_CAPTION_BUTTONS, IDB_SMALL_CAPTION_BUTTONS},
    {IDB_CAPTION_CLOSE, IDB_SMALL_CAPTION_CLOSE},
    {IDB_CAPTION_MINIMISE, IDB_SMALL_CAPTION_MINIMISE},
    {IDB_CAPTION_MAXIMISE, IDB_SMALL_CAPTION_MAXIMISE},
};
// Keeps the table in step with FramePart: a part added to the enum without a row here fails to
// compile, and FramePicture indexes rows by the enum value.
static_assert(std::size(kFramePictures) == CSkinDialog::kFramePartCount);

}  // namespace

// Column 0 holds the normal frame's picture and column 1 the small frame's; for example kTop with
// smallFrame set gives IDB_SMALL_FRAME_TOP.
UINT CSkinDialog::FramePicture(FramePart part) const { return kFramePictures[part][smallFrame ? 1 : 0]; }

CSkinDialog::CSkinDialog(UINT templateId) : templateId_(templateId) {}

CSkinDialog::~CSkinDialog() {
  // The window is destroyed only if it still exists, so a dialog the platform has already torn
  // down is not destroyed again.
  if (hwnd() && IsWindow(hwnd())) DestroyWindow(hwnd());
}

INT_PTR CSkinDialog::DoModal(HWND parent) {
  // t_creating lets DialogProc find this object for the messages that arrive before WM_INITDIALOG
  // carries it in lParam; DialogBoxParamW returns only after the dialog has ended, with the value
  // given to EndDialog.
  t_creating = this;
  const INT_PTR result = DialogBoxParamW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(templateId_), parent, DialogProc,
                                         reinterpret_cast<LPARAM>(this));
  t_creating = nullptr;
  return result;
}

HWND CSkinDialog::Create(HWND parent) {
  // Same handshake as DoModal, but CreateDialogParamW returns as soon as the window exists, and
  // the window returned is the one the hook attached during creation.
  t_creating = this;
  CreateDialogParamW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(templateId_), parent, DialogProc,
                     reinterpret_cast<LPARAM>(this));
  t_creating = nullptr;
  return hwnd();
}

// The frame metrics come straight from picture sizes: the caption is as tall as the top-left
// corner, the side borders are as wide as the side tiles, and the bottom border is as tall as the
// bottom-left corner. Images are loaded first because this runs on the dialog's first message.
void CSkinDialog::MeasureFrame() {
  CSkinImageCache::Instance().InitSkinImages();
  captionHeight = Image(FramePicture(kTopLeft)).height;
  leftBorderWidth = Image(FramePicture(kLeft)).width;
  rightBorderWidth = Image(FramePicture(kRight)).width;
  bottomBorderHeight = Image(FramePicture(kBottomLeft)).height;
}

// The window grows by the skinned borders less the platform's, so that the client area
// keeps the template's size.
void CSkinDialog::ResizeToSkinnedFrame() {
  if (!skinned) return;
  RECT window;
  GetWindowRect(hwnd(), &window);
  // For example, a 400-pixel-wide window with 6-pixel skinned borders and a 4-pixel system frame
  // becomes 400 + 12 - 8 = 404 pixels wide; the height also drops the system caption height, since
  // the skinned caption replaces it.
  const int width = window.right - window.left + leftBorderWidth + rightBorderWidth - 2 * GetSystemMetrics(SM_CXFRAME);
  const int height = window.bottom - window.top + bottomBorderHeight + captionHeight -
                     2 * GetSystemMetrics(SM_CYFRAME) - GetSystemMetrics(SM_CYSIZE);
  // SWP_FRAMECHANGED makes the platform send WM_NCCALCSIZE again, so the client area is recomputed
  // with the skinned borders.
  SetWindowPos(hwnd(), nullptr, 0, 0, width, height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
}

// Returning FALSE from here hands a message back to the platform's default dialog handling.
INT_PTR CALLBACK CSkinDialog::DialogProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  auto* self = static_cast<CSkinDialog*>(FromWindow(hwnd));
  if (!self) {
    // The dialog's first message: from here on its frame is hooked.
    self = message == WM_INITDIALOG ? reinterpret_cast<CSkinDialog*>(lParam) : t_creating;
    // A message that arrives while no dialog is being created on this thread is left to the
    // platform.
    if (!self) return FALSE;
    self->Hook(hwnd);
    // Measuring right after hooking has the frame metrics ready before the WM_NCCALCSIZE that the
    // resize below triggers.
    self->MeasureFrame();
  }
  // WM_INITDIALOG returns OnInitDialog's BOOL directly, as the platform expects, rather than
  // through DWLP_MSGRESULT.
  if (message == WM_INITDIALOG) {
    self->ResizeToSkinnedFrame();
    return self->OnInitDialog();
  }
  LRESULT result = 0;
  if (!self->RouteDialogMessage(message, wParam, lParam, result)) return FALSE;
  // A handled message's result goes into DWLP_MSGRESULT, which is how a dialog procedure returns a
  // value such as a WM_NOTIFY result.
  SetWindowLongPtrW(hwnd, DWLP_MSGRESULT, result);
  return TRUE;
}

bool CSkinDialog::RouteDialogMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
  switch (message) {
    case WM_COMMAND:
      // LOWORD is the control or menu id and HIWORD the notification code.
      return OnCommand(LOWORD(wParam), HIWORD(wParam));
    case WM_NOTIFY:
      return OnNotify(*reinterpret_cast<const NMHDR*>(lParam), result);
    case WM_TIMER:
      return OnTimer(wParam);
    default:
      return OnMessage(message, wParam, lParam, result);
  }
}

// Returning true means the message is handled with result; false passes it on.
bool CSkinDialog::OnWindowMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
  switch (message) {
    case WM_NCCALCSIZE: {
      // The default calculation subtracts the platform's frame and caption, and each edge is then
      // moved by the difference to the skinned size. With wParam set the proposed client rectangle
      // is rgrc[0]; otherwise lParam is a plain RECT.
      result = Default(message, wParam, lParam);
      if (skinned) {
        RECT& client =
            wParam ? reinterpret_cast<NCCALCSIZE_PARAMS*>(lParam)->rgrc[0] : *reinterpret_cast<RECT*>(lParam);
        client.left += leftBorderWidth - GetSystemMetrics(SM_CXFRAME);
        client.right += GetSystemMetrics(SM_CXFRAME) - rightBorderWidth;
        client.bottom += GetSystemMetrics(SM_CYFRAME) - bottomBorderHeight;
        // For example, a 30-pixel skinned caption with SM_CYSIZE 18 and SM_CYFRAME 4 moves the top
        // down a further 8 pixels.
        client.top += captionHeight - GetSystemMetrics(SM_CYSIZE) - GetSystemMetrics(SM_CYFRAME);
      }
      // Reported as handled even when not skinned, with the default result already in place.
      return true;
    }
    case WM_NCPAINT:
      if (!skinned) break;
      PaintFrame();
      result = 0;
      return true;
    case WM_NCACTIVATE:
      if (!skinned) break;
      PaintFrame();  // active and inactive frames look the same
      // TRUE lets the activation change go ahead without the platform drawing its own caption over
      // the skin.
      result = TRUE;
      return true;
    case WM_NCMOUSEMOVE:
      // Not consumed, so default handling still follows the highlight.
      HighlightCaptionButton(WindowPoint(hwnd(), lParam));
      break;
    case WM_NCLBUTTONDOWN: {
      result = Default(message, wParam, lParam);  // moves the window when the caption is pulled
      const POINT point = WindowPoint(hwnd(), lParam);
      // The click is tested, after default handling returns, against the hit rectangles set by the
      // last PaintFrame.
      if (PtInRect(&closeButton, point))
        OnCaptionClose();
      else if (PtInRect(&minimiseButton, point))
        OnCaptionMinimize();
      else if (PtInRect(&maximiseButton, point))
        OnCaptionMaxRestore();
      return true;
    }
    case WM_NCLBUTTONDBLCLK: {
      RECT window;
      GetWindowRect(hwnd(), &window);
      // A double click only maximises or restores inside the caption band, the top captionHeight
      // pixels across the whole width; elsewhere, or when maximising is off, the platform handles
      // it.
      const RECT band{0, 0, window.right - window.left, captionHeight};
      const POINT point = WindowPoint(hwnd(), lParam);
      if (!PtInRect(&band, point) || !canMaximise) break;
      OnCaptionMaxRestore();
      result = 0;
      return true;
    }
    case WM_GETMINMAXINFO: {
      result = Default(message, wParam, lParam);
      RECT work;
      if (SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0)) {
        auto* info = reinterpret_cast<MINMAXINFO*>(lParam);
        // After the default fills in the limits, the maximised and maximum tracking heights become
        // the work area's height plus two pixels; widths keep their defaults.
        info->ptMaxSize.y = info->ptMaxTrackSize.y = work.bottom - work.top + 2;
      }
      return true;
    }
    case WM_ERASEBKGND: {
      // The dialog brush fills the whole client area; without a brush the platform erases. A
      // result of 1 reports the background as done.
      const HBRUSH brush = CSkinImageCache::Instance().DialogBrush();
      if (!brush) break;
      RECT client;
      GetClientRect(hwnd(), &client);
      FillRect(reinterpret_cast<HDC>(wParam), &client, brush);
      result = 1;
      return true;
    }
    case WM_DRAWITEM: {
      // Owner-drawn skinned controls draw themselves.
      const auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
      // Only owner-drawn buttons bound to a CSkinControl are drawn here; anything else goes to the
      // default.
      CSkinControl* control = item->CtlType == ODT_BUTTON ? CSkinControl::FromWindow(item->hwndItem) : nullptr;
      if (!control) break;
      control->DrawItem(*item);
      result = TRUE;
      return true;
    }
    case WM_CTLCOLORSTATIC: {
      const HBRUSH brush = CSkinImageCache::Instance().DialogBrush();
      if (!brush) break;
      wchar_t className[32] = {};
      // The class name is cut to fit 32 characters, enough for the two names compared below.
      GetClassNameW(reinterpret_cast<HWND>(lParam), className, 32);
      if (lstrcmpiW(className, L"Static") == 0) {
        // Static text is drawn transparently and backed by the same brush that WM_ERASEBKGND
        // paints the client with.
        SetBkMode(reinterpret_cast<HDC>(wParam), TRANSPARENT);
        result = reinterpret_cast<LRESULT>(brush);
        return true;
      }
      if (lstrcmpiW(className, L"Button") == 0) {
        // A button whose low three style bits are clear draws its text transparently; every button
        // gets the null brush, so no background is filled behind it.
        if ((GetWindowLongW(reinterpret_cast<HWND>(lParam), GWL_STYLE) & 7) == 0)
          SetBkMode(reinterpret_cast<HDC>(wParam), TRANSPARENT);
        result = reinterpret_cast<LRESULT>(GetStockObject(NULL_BRUSH));
        return true;
      }
      break;
    }
    default:
      break;
  }
  return false;
}

void CSkinDialog::PaintFrame() {
  if (!hwnd()) return;
  const ScopedWindowDc windowDc(hwnd(), ScopedWindowDc::kWholeWindow);
  if (!windowDc) return;
  const HDC dc = windowDc.Get();
  RECT window;
  GetWindowRect(hwnd(), &window);
  const int w = window.right - window.left, h = window.bottom - window.top;
  CImage& topLeft = Image(FramePicture(kTopLeft));
  CImage& top = Image(FramePicture(kTop));
  CImage& topRight = Image(FramePicture(kTopRight));
  CImage& left = Image(FramePicture(kLeft));
  CImage& right = Image(FramePicture(kRight));
  CImage& bottomLeft = Image(FramePicture(kBottomLeft));
  CImage& bottomRight = Image(FramePicture(kBottomRight));
  CImage& bottom = Image(FramePicture(kBottom));

  topLeft.Draw(dc, 0, 0);
  // Top tiles start after the corner and may run past the right edge; the top-right corner is
  // drawn afterwards and covers the last tile.
  for (int x = topLeft.width; x <= w; x += top.width) top.Draw(dc, x, 0);
  topRight.Draw(dc, w - topRight.width, 0);
  // Side tiles start under the caption and repeat by their own height while offset stays within h
  // minus one tile.
  for (int offset = 0; offset <= h - left.height; offset += left.height) left.Draw(dc, 0, captionHeight + offset);
  // The right edge's tiles overlap by three pixels.
  for (int offset = 0; offset <= h - right.height; offset += right.height - 3)
    right.Draw(dc, w - right.width, captionHeight + offset);
  bottomLeft.Draw(dc, 0, h - bottomLeft.height);
  bottomRight.Draw(dc, w - bottomRight.width, h - bottomLeft.height);
  // Bottom tiles fill the gap between the two bottom corners.
  for (int x = bottomLeft.width; x <= w - bottomRight.width; x += bottom.width)
    bottom.Draw(dc, x, h - bottomLeft.height);

  if (showTitle) {
    // The font is 13 pixels tall, so (captionHeight - 13) / 2 centres the title; a 25-pixel
    // caption puts it at y = 6.
    const ScopedFont font(CreateFontW(13, 0, 0, 0, 55, 0, 0, 0, 0, 0, 0, 0, 0, L"宋体"));
    const ScopedSelect selected(dc, font.Get());
    const int previousMode = SetBkMode(dc, TRANSPARENT);
    const COLORREF previousColour = SetTextColor(dc, RGB(0, 0, 0));
    wchar_t title[260] = {};
    const int length = GetWindowTextW(hwnd(), title, 260);
    TextOutW(dc, 10, (captionHeight - 13) / 2, title, length);
    SetTextColor(dc, previousColour);
    SetBkMode(dc, previousMode);
  }
  if (hasCaptionButtons) {
    CImage& strip = Image(FramePicture(kCaptionButtons));
    // The strip sits 10 pixels from the right edge and 1 pixel below the top.
    const int x = w - strip.width - 10;
    strip.Draw(dc, x, 1);
    captionStrip = {x, 1, x + strip.width, strip.height + 1};
    // The strip splits into equal thirds for minimise, maximise and close. For a 90-pixel strip
    // the thirds start at x, x + 30 and x + 60, and close takes any remainder up to the strip's
    // right edge.
    const int third = (captionStrip.right - captionStrip.left) / 3;
    minimiseButton = {x, 1, x + third, captionStrip.bottom};
    maximiseButton = {x + third, 1, x + 2 * third, captionStrip.bottom};
    closeButton = {x + 2 * third, 1, captionStrip.right, captionStrip.bottom};
  }
}

// Redraws the whole caption strip, from the picture for the button under the pointer or the plain
// strip when there is none. Minimise and maximise light up only when allowed; close lights up
// whenever the strip exists.
void CSkinDialog::HighlightCaptionButton(POINT point) {
  if (!skinned || !hasCaptionButtons) return;
  UINT id = FramePicture(kCaptionButtons);
  if (PtInRect(&closeButton, point))
    id = FramePicture(kCaptionClose);
  else if (PtInRect(&minimiseButton, point) && canMinimise)
    id = FramePicture(kCaptionMinimise);
  else if (PtInRect(&maximiseButton, point) && canMaximise)
    id = FramePicture(kCaptionMaximise);
  const ScopedWindowDc dc(hwnd(), ScopedWindowDc::kWholeWindow);
  if (!dc) return;
  Image(id).Draw(dc.Get(), captionStrip.left, captionStrip.top);
}

void CSkinDialog::OnCaptionClose() {
  // WM_CLOSE goes through the dialog's own handling, which DialogProc routes to OnMessage.
  if (hasCaptionButtons) SendMessageW(hwnd(), WM_CLOSE, 0, 0);
}

void CSkinDialog::OnCaptionMinimize() {
  if (!canMinimise) return;
  POINT cursor;
  GetCursorPos(&cursor);
  // The cursor position, in screen coordinates, travels as SC_MINIMIZE's lParam.
  SendMessageW(hwnd(), WM_SYSCOMMAND, SC_MINIMIZE, MAKELPARAM(cursor.x, cursor.y));
}

void CSkinDialog::OnCaptionMaxRestore() {
  if (!canMaximise) return;
  // Toggles between maximised and restored; after maximising, the whole client area is invalidated
  // and erased so the content repaints at the new size.
  if (IsZoomed(hwnd())) {
    SendMessageW(hwnd(), WM_SYSCOMMAND, SC_RESTORE, 0);
  } else {
    SendMessageW(hwnd(), WM_SYSCOMMAND, SC_MAXIMIZE, 0);
    InvalidateRect(hwnd(), nullptr, TRUE);
  }
}
