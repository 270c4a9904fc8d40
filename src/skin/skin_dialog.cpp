#include "skin/skin_dialog.h"

#include <windowsx.h>

#include "skin/skin_controls.h"
#include "skin/skin_images.h"

namespace {

// The dialog being created on this thread, until its window is attached to it.
thread_local CSkinDialog* t_creating = nullptr;

POINT WindowPoint(HWND hwnd, LPARAM screenPoint) {
  RECT window;
  GetWindowRect(hwnd, &window);
  return {GET_X_LPARAM(screenPoint) - window.left, GET_Y_LPARAM(screenPoint) - window.top};
}

CImage& Image(UINT id) { return *CSkinImageCache::Instance().GetSkinImage(id); }

}  // namespace

CSkinDialog::CSkinDialog(UINT templateId) : templateId_(templateId) {}

CSkinDialog::~CSkinDialog() {
  if (hwnd_ && IsWindow(hwnd_)) DestroyWindow(hwnd_);
}

INT_PTR CSkinDialog::DoModal(HWND parent) {
  t_creating = this;
  const INT_PTR result = DialogBoxParamW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(templateId_), parent, DialogProc,
                                         reinterpret_cast<LPARAM>(this));
  t_creating = nullptr;
  return result;
}

HWND CSkinDialog::Create(HWND parent) {
  t_creating = this;
  CreateDialogParamW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(templateId_), parent, DialogProc,
                     reinterpret_cast<LPARAM>(this));
  t_creating = nullptr;
  return hwnd_;
}

LRESULT CSkinDialog::Default(UINT message, WPARAM wParam, LPARAM lParam) {
  return CallWindowProcW(platformProc_, hwnd_, message, wParam, lParam);
}

bool CSkinDialog::OnMessage(UINT, WPARAM, LPARAM, LRESULT&) { return false; }

void CSkinDialog::Attach(HWND hwnd) {
  hwnd_ = hwnd;
  // The user data, not a window property: this is read for every message, and under Wine
  // reading a property is a round trip to the server.
  SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
  // The frame's messages reach FrameProc before the platform dialog handles them.
  platformProc_ =
      reinterpret_cast<WNDPROC>(SetWindowLongPtrW(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(FrameProc)));
  MeasureFrame();
}

void CSkinDialog::MeasureFrame() {
  CSkinImageCache::Instance().InitSkinImages();
  captionHeight = Image(SkinId(132, 146)).height;
  leftBorderWidth = Image(SkinId(137, 152)).width;
  rightBorderWidth = Image(SkinId(138, 151)).width;
  bottomBorderHeight = Image(SkinId(139, 149)).height;
}

// The window grows by the skinned borders less the platform's, so that the client area
// keeps the template's size.
void CSkinDialog::ResizeToSkinnedFrame() {
  if (!skinned) return;
  RECT window;
  GetWindowRect(hwnd_, &window);
  const int width = window.right - window.left + leftBorderWidth + rightBorderWidth - 2 * GetSystemMetrics(SM_CXFRAME);
  const int height = window.bottom - window.top + bottomBorderHeight + captionHeight -
                     2 * GetSystemMetrics(SM_CYFRAME) - GetSystemMetrics(SM_CYSIZE);
  SetWindowPos(hwnd_, nullptr, 0, 0, width, height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
}

INT_PTR CALLBACK CSkinDialog::DialogProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  auto* self = reinterpret_cast<CSkinDialog*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
  if (!self) {
    self = message == WM_INITDIALOG ? reinterpret_cast<CSkinDialog*>(lParam) : t_creating;
    if (!self) return FALSE;
    self->Attach(hwnd);
  }
  if (message == WM_INITDIALOG) {
    self->ResizeToSkinnedFrame();
    return self->OnInitDialog();
  }
  LRESULT result = 0;
  if (!self->OnMessage(message, wParam, lParam, result)) return FALSE;
  SetWindowLongPtrW(hwnd, DWLP_MSGRESULT, result);
  return TRUE;
}

LRESULT CALLBACK CSkinDialog::FrameProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  auto* self = reinterpret_cast<CSkinDialog*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
  if (message == WM_NCDESTROY) {
    const WNDPROC platform = self->platformProc_;
    SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
    SetWindowLongPtrW(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(platform));
    self->hwnd_ = nullptr;
    return CallWindowProcW(platform, hwnd, message, wParam, lParam);
  }
  bool handled = false;
  const LRESULT result = self->HandleFrameMessage(message, wParam, lParam, handled);
  return handled ? result : self->Default(message, wParam, lParam);
}

LRESULT CSkinDialog::HandleFrameMessage(UINT message, WPARAM wParam, LPARAM lParam, bool& handled) {
  handled = true;
  switch (message) {
    case WM_NCCALCSIZE: {
      const LRESULT result = Default(message, wParam, lParam);
      if (skinned) {
        RECT& client =
            wParam ? reinterpret_cast<NCCALCSIZE_PARAMS*>(lParam)->rgrc[0] : *reinterpret_cast<RECT*>(lParam);
        client.left += leftBorderWidth - GetSystemMetrics(SM_CXFRAME);
        client.right += GetSystemMetrics(SM_CXFRAME) - rightBorderWidth;
        client.bottom += GetSystemMetrics(SM_CYFRAME) - bottomBorderHeight;
        client.top += captionHeight - GetSystemMetrics(SM_CYSIZE) - GetSystemMetrics(SM_CYFRAME);
      }
      return result;
    }
    case WM_NCPAINT:
      if (!skinned) break;
      PaintFrame();
      return 0;
    case WM_NCACTIVATE:
      if (!skinned) break;
      PaintFrame();  // active and inactive frames look the same
      return TRUE;
    case WM_NCMOUSEMOVE:
      HighlightCaptionButton(WindowPoint(hwnd_, lParam));
      break;
    case WM_NCLBUTTONDOWN: {
      const LRESULT result = Default(message, wParam, lParam);  // moves the window when the caption is pulled
      const POINT point = WindowPoint(hwnd_, lParam);
      if (PtInRect(&closeButton, point))
        OnCaptionClose();
      else if (PtInRect(&minimiseButton, point))
        OnCaptionMinimize();
      else if (PtInRect(&maximiseButton, point))
        OnCaptionMaxRestore();
      return result;
    }
    case WM_NCLBUTTONDBLCLK: {
      RECT window;
      GetWindowRect(hwnd_, &window);
      const RECT band{0, 0, window.right - window.left, captionHeight};
      const POINT point = WindowPoint(hwnd_, lParam);
      if (!PtInRect(&band, point) || !canMaximise) break;
      OnCaptionMaxRestore();
      return 0;
    }
    case WM_GETMINMAXINFO: {
      const LRESULT result = Default(message, wParam, lParam);
      RECT work;
      if (SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0)) {
        auto* info = reinterpret_cast<MINMAXINFO*>(lParam);
        info->ptMaxSize.y = info->ptMaxTrackSize.y = work.bottom - work.top + 2;
      }
      return result;
    }
    case WM_ERASEBKGND: {
      const HBRUSH brush = CSkinImageCache::Instance().DialogBrush();
      if (!brush) break;
      RECT client;
      GetClientRect(hwnd_, &client);
      FillRect(reinterpret_cast<HDC>(wParam), &client, brush);
      return 1;
    }
    case WM_DRAWITEM: {
      // Owner-drawn skinned controls draw themselves.
      const auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
      CSkinControl* control = item->CtlType == ODT_BUTTON ? CSkinControl::FromWindow(item->hwndItem) : nullptr;
      if (!control) break;
      control->DrawItem(*item);
      return TRUE;
    }
    case WM_CTLCOLORSTATIC: {
      const HBRUSH brush = CSkinImageCache::Instance().DialogBrush();
      if (!brush) break;
      wchar_t className[32] = {};
      GetClassNameW(reinterpret_cast<HWND>(lParam), className, 32);
      if (lstrcmpiW(className, L"Static") == 0) {
        SetBkMode(reinterpret_cast<HDC>(wParam), TRANSPARENT);
        return reinterpret_cast<LRESULT>(brush);
      }
      if (lstrcmpiW(className, L"Button") == 0) {
        if ((GetWindowLongW(reinterpret_cast<HWND>(lParam), GWL_STYLE) & 7) == 0)
          SetBkMode(reinterpret_cast<HDC>(wParam), TRANSPARENT);
        return reinterpret_cast<LRESULT>(GetStockObject(NULL_BRUSH));
      }
      break;
    }
    default:
      break;
  }
  handled = false;
  return 0;
}

void CSkinDialog::PaintFrame() {
  if (!hwnd_) return;
  HDC dc = GetWindowDC(hwnd_);
  if (!dc) return;
  RECT window;
  GetWindowRect(hwnd_, &window);
  const int w = window.right - window.left, h = window.bottom - window.top;
  CImage& topLeft = Image(SkinId(132, 146));
  CImage& top = Image(SkinId(135, 148));
  CImage& topRight = Image(SkinId(134, 147));
  CImage& left = Image(SkinId(137, 152));
  CImage& right = Image(SkinId(138, 151));
  CImage& bottomLeft = Image(SkinId(139, 149));
  CImage& bottomRight = Image(SkinId(140, 150));
  CImage& bottom = Image(SkinId(141, 153));

  topLeft.Draw(dc, 0, 0);
  for (int x = topLeft.width; x <= w; x += top.width) top.Draw(dc, x, 0);
  topRight.Draw(dc, w - topRight.width, 0);
  for (int offset = 0; offset <= h - left.height; offset += left.height) left.Draw(dc, 0, captionHeight + offset);
  // The right edge's tiles overlap by three pixels.
  for (int offset = 0; offset <= h - right.height; offset += right.height - 3)
    right.Draw(dc, w - right.width, captionHeight + offset);
  bottomLeft.Draw(dc, 0, h - bottomLeft.height);
  bottomRight.Draw(dc, w - bottomRight.width, h - bottomLeft.height);
  for (int x = bottomLeft.width; x <= w - bottomRight.width; x += bottom.width)
    bottom.Draw(dc, x, h - bottomLeft.height);

  if (showTitle) {
    HFONT font = CreateFontW(13, 0, 0, 0, 55, 0, 0, 0, 0, 0, 0, 0, 0, L"宋体");
    const HGDIOBJ previousFont = SelectObject(dc, font);
    const int previousMode = SetBkMode(dc, TRANSPARENT);
    const COLORREF previousColour = SetTextColor(dc, RGB(0, 0, 0));
    wchar_t title[260] = {};
    const int length = GetWindowTextW(hwnd_, title, 260);
    TextOutW(dc, 10, (captionHeight - 13) / 2, title, length);
    SetTextColor(dc, previousColour);
    SetBkMode(dc, previousMode);
    SelectObject(dc, previousFont);
    DeleteObject(font);
  }
  if (hasCaptionButtons) {
    CImage& strip = Image(SkinId(142, 154));
    const int x = w - strip.width - 10;
    strip.Draw(dc, x, 1);
    captionStrip = {x, 1, x + strip.width, strip.height + 1};
    const int third = (captionStrip.right - captionStrip.left) / 3;
    minimiseButton = {x, 1, x + third, captionStrip.bottom};
    maximiseButton = {x + third, 1, x + 2 * third, captionStrip.bottom};
    closeButton = {x + 2 * third, 1, captionStrip.right, captionStrip.bottom};
  }
  ReleaseDC(hwnd_, dc);
}

void CSkinDialog::HighlightCaptionButton(POINT point) {
  if (!skinned || !hasCaptionButtons) return;
  UINT id = SkinId(142, 154);
  if (PtInRect(&closeButton, point))
    id = SkinId(143, 155);
  else if (PtInRect(&minimiseButton, point) && canMinimise)
    id = SkinId(144, 156);
  else if (PtInRect(&maximiseButton, point) && canMaximise)
    id = SkinId(145, 157);
  HDC dc = GetWindowDC(hwnd_);
  if (!dc) return;
  CImage& strip = Image(id);
  BitBlt(dc, captionStrip.left, captionStrip.top, strip.width, strip.height, strip.LendDC(), 0, 0, SRCCOPY);
  strip.ReturnDC();
  ReleaseDC(hwnd_, dc);
}

void CSkinDialog::OnCaptionClose() {
  if (hasCaptionButtons) SendMessageW(hwnd_, WM_CLOSE, 0, 0);
}

void CSkinDialog::OnCaptionMinimize() {
  if (!canMinimise) return;
  POINT cursor;
  GetCursorPos(&cursor);
  SendMessageW(hwnd_, WM_SYSCOMMAND, SC_MINIMIZE, MAKELPARAM(cursor.x, cursor.y));
}

void CSkinDialog::OnCaptionMaxRestore() {
  if (!canMaximise) return;
  if (IsZoomed(hwnd_)) {
    SendMessageW(hwnd_, WM_SYSCOMMAND, SC_RESTORE, 0);
  } else {
    SendMessageW(hwnd_, WM_SYSCOMMAND, SC_MAXIMIZE, 0);
    InvalidateRect(hwnd_, nullptr, TRUE);
  }
}
