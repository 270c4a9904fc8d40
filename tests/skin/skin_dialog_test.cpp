// The skinned frame of a real dialog under Wine, on a virtual display.
#include "skin/skin_dialog.h"

#include <commctrl.h>
#include <gtest/gtest.h>

#include <filesystem>

#include "app/settings.h"
#include "app/win32/quib_title_dlg.h"
#include "platform/win32/win32_platform.h"
#include "skin/skin_controls.h"
#include "support/screenshot.h"

#include <fstream>
#include <string>
#include <vector>

namespace {

// The template id that TestDialog hands to CSkinDialog; the HyperLink test expects it to contain a
// control with id 1001.
constexpr UINT kTestDialog = 9000;

// Counts WM_CLOSE instead of closing, so a test can press the close third and keep using the
// window; all other messages return false and stay with CSkinDialog.
class TestDialog : public CSkinDialog {
 public:
  TestDialog() : CSkinDialog(kTestDialog) {}
  int closes = 0;

 protected:
  bool OnMessage(UINT message, WPARAM, LPARAM, LRESULT& result) override {
    if (message != WM_CLOSE) return false;
    ++closes;
    result = 0;
    return true;
  }
};

// GetClientRect's origin is always 0,0, so right and bottom are the client width and height.
RECT Client(HWND hwnd) {
  RECT client;
  GetClientRect(hwnd, &client);
  return client;
}

// Presses the left button at a point of the window (window coordinates) outside any
// platform hit zone, so that only the skinned frame acts on it.
void PressAt(HWND hwnd, POINT point) {
  RECT window;
  GetWindowRect(hwnd, &window);
  // WM_NCLBUTTONDOWN takes screen coordinates, so the window-relative point is shifted by the
  // window's top-left corner; HTNOWHERE keeps the default frame handling from acting.
  SendMessageW(hwnd, WM_NCLBUTTONDOWN, HTNOWHERE, MAKELPARAM(window.left + point.x, window.top + point.y));
}

// Writes into the QUIB_SCREENSHOTS folder through the support library's path overload.
void SaveScreenshot(HWND hwnd, const char* name) { SaveScreenshot(hwnd, std::string(QUIB_SCREENSHOTS) + "/" + name); }

}  // namespace

// These values equal the embedded picture sizes checked in the skin images test: 5 x 31 for the
// caption corners and 5 x 28 for the bottom ones.
TEST(SkinDialog, FrameIsMeasuredFromTheEmbeddedPictures) {
  TestDialog dialog;
  ASSERT_NE(dialog.Create(nullptr), nullptr);
  EXPECT_EQ(dialog.captionHeight, 31);
  EXPECT_EQ(dialog.leftBorderWidth, 5);
  EXPECT_EQ(dialog.rightBorderWidth, 5);
  EXPECT_EQ(dialog.bottomBorderHeight, 28);
}

// An unskinned dialog gives the reference size, which must match the 267 x 200 dialog-unit
// template mapped to pixels; the skinned one adds its frame outside that size.
TEST(SkinDialog, ClientAreaKeepsTheTemplateSize) {
  TestDialog plain;
  plain.skinned = false;
  ASSERT_NE(plain.Create(nullptr), nullptr);
  TestDialog skinned;
  ASSERT_NE(skinned.Create(nullptr), nullptr);
  const RECT a = Client(plain.hwnd()), b = Client(skinned.hwnd());
  RECT templateSize{0, 0, 267, 200};  // the template's size, in dialog units
  MapDialogRect(plain.hwnd(), &templateSize);
  EXPECT_EQ(a.right, templateSize.right);
  EXPECT_EQ(a.bottom, templateSize.bottom);
  EXPECT_EQ(b.right, a.right);
  EXPECT_EQ(b.bottom, a.bottom);
  // The client area sits inside the skinned borders.
  POINT origin{0, 0};
  ClientToScreen(skinned.hwnd(), &origin);
  RECT window;
  GetWindowRect(skinned.hwnd(), &window);
  EXPECT_EQ(origin.x - window.left, 5);
  EXPECT_EQ(window.bottom - (origin.y + b.bottom), 28);
}

// At a width of 300 the 105 x 20 strip ends 10 pixels from the right edge, and it splits into
// three 35-pixel thirds starting at 185, 220 and 255, all in window coordinates.
TEST(SkinDialog, CaptionStripAndItsThirds) {
  TestDialog dialog;
  ASSERT_NE(dialog.Create(nullptr), nullptr);
  SetWindowPos(dialog.hwnd(), nullptr, 0, 0, 300, 200, SWP_NOMOVE | SWP_NOZORDER);
  ShowWindow(dialog.hwnd(), SW_SHOW);
  RedrawWindow(dialog.hwnd(), nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE | RDW_UPDATENOW);
  const RECT strip = dialog.captionStrip;
  EXPECT_EQ(strip.left, 185);
  EXPECT_EQ(strip.top, 1);
  EXPECT_EQ(strip.right, 290);
  EXPECT_EQ(strip.bottom, 21);
  EXPECT_EQ(dialog.minimiseButton.left, 185);
  EXPECT_EQ(dialog.maximiseButton.left, 220);
  EXPECT_EQ(dialog.closeButton.left, 255);
  EXPECT_EQ(dialog.closeButton.right, 290);
}

TEST(SkinDialog, CaptionButtonsCloseMaximiseAndRestore) {
  TestDialog dialog;
  ASSERT_NE(dialog.Create(nullptr), nullptr);
  ShowWindow(dialog.hwnd(), SW_SHOW);
  RedrawWindow(dialog.hwnd(), nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE | RDW_UPDATENOW);
  SaveScreenshot(dialog.hwnd(), "skin-dialog.bmp");

  // Five pixels into the close third; TestDialog counts the resulting WM_CLOSE.
  PressAt(dialog.hwnd(), {dialog.closeButton.left + 5, 10});
  EXPECT_EQ(dialog.closes, 1);
  // The maximise third spans 220 to 254, so one pixel left of the close third still maximises and
  // must not close.
  PressAt(dialog.hwnd(), {dialog.closeButton.left - 1 + 0, 10});  // the maximise third's last pixel
  EXPECT_TRUE(IsZoomed(dialog.hwnd()));
  RECT work, window;
  SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
  GetWindowRect(dialog.hwnd(), &window);
  // The maximised window is two pixels taller than the work area.
  EXPECT_EQ(window.bottom - window.top, work.bottom - work.top + 2);
  RedrawWindow(dialog.hwnd(), nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE | RDW_UPDATENOW);
  // Pressing the maximise third again restores the window, and neither press adds a close.
  PressAt(dialog.hwnd(), {dialog.maximiseButton.left, 10});
  EXPECT_FALSE(IsZoomed(dialog.hwnd()));
  EXPECT_EQ(dialog.closes, 1);

  // Hovering the close third shows its highlighted strip.
  RedrawWindow(dialog.hwnd(), nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE | RDW_UPDATENOW);
  RECT now;
  GetWindowRect(dialog.hwnd(), &now);
  SendMessageW(dialog.hwnd(), WM_NCMOUSEMOVE, HTNOWHERE,
               MAKELPARAM(now.left + dialog.closeButton.left + 5, now.top + 10));
  HDC frame = GetWindowDC(dialog.hwnd());
  // The window DC uses window coordinates, matching the close button's rectangle.
  const COLORREF lit = GetPixel(frame, dialog.closeButton.left + 3, 10);
  ReleaseDC(dialog.hwnd(), frame);
  EXPECT_EQ(lit, RGB(0xE0, 0x48, 0x48));  // the close third of "关闭.PNG" is red
  SaveScreenshot(dialog.hwnd(), "skin-dialog-close-hovered.bmp");
}

namespace {

// The notice over a settings file of its own.
class NoticeTest : public ::testing::Test {
 protected:
  // Common controls are initialised for the notice's controls; the settings file is unique per
  // process and deleted first so an earlier run cannot leave a value behind.
  void SetUp() override {
    INITCOMMONCONTROLSEX controls{sizeof(controls), ICC_WIN95_CLASSES};
    InitCommonControlsEx(&controls);
    wchar_t temp[MAX_PATH + 1];
    GetTempPathW(MAX_PATH + 1, temp);
    config = std::wstring(temp) + L"quib-notice-" + std::to_wstring(GetCurrentProcessId()) + L".ini";
    DeleteFileW(config.c_str());
    ASSERT_TRUE(Settings.SetPath(config));
    // 7 is neither 0 nor 1, so a test can tell whether the notice stored anything.
    ASSERT_TRUE(Settings.WriteInt(kSettingsSection, L"ShowScanTitle", 7));
  }
  void TearDown() override {
    // Resetting the global settings object keeps later tests from writing to the deleted file.
    Settings = CIniFile();
    DeleteFileW(config.c_str());
  }
  // -1 shows a missing key apart from both stored states and the 7 sentinel.
  int Stored() { return Settings.GetInt(kSettingsSection, L"ShowScanTitle", -1); }
  void Click(HWND control) {
    // Both messages at (4,4) in the control's client coordinates, as a real press and release
    // would send them.
    SendMessageW(control, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(4, 4));
    SendMessageW(control, WM_LBUTTONUP, 0, MAKELPARAM(4, 4));
  }

  platform::win32::Win32Platform system;
  std::wstring config;
};

}  // namespace

TEST_F(NoticeTest, ButtonStoresTheBoxAndClosesTheNotice) {
  // Ticked first, then unticked; the OK button must overwrite the stored value with 1 and then
  // with 0.
  for (int tick : {1, 0}) {
    SCOPED_TRACE(tick);
    CQuibTitleDlg notice;
    ASSERT_NE(notice.Create(nullptr), nullptr);
    ShowWindow(notice.hwnd(), SW_SHOW);
    // Even after the first round stored 1, a new notice opens unticked.
    EXPECT_EQ(notice.doNotShowAgain.checkState, 0);  // off every time it opens
    if (tick) Click(notice.doNotShowAgain.hwnd());
    EXPECT_EQ(notice.doNotShowAgain.checkState, tick);
    if (tick) {
      RedrawWindow(notice.hwnd(), nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
      SaveScreenshot(notice.hwnd(), "notice.bmp");
      RECT window;
      GetWindowRect(notice.hwnd(), &window);
      SendMessageW(notice.hwnd(), WM_NCMOUSEMOVE, HTNOWHERE,
                   MAKELPARAM(window.left + notice.closeButton.left + 5, window.top + 10));
      SaveScreenshot(notice.hwnd(), "notice-close-hovered.bmp");
    }
    SendMessageW(notice.okButton.hwnd(), BM_CLICK, 0, 0);
    EXPECT_EQ(Stored(), tick);
    EXPECT_FALSE(IsWindowVisible(notice.hwnd()));
  }
}

TEST_F(NoticeTest, ClosingThroughTheCaptionStoresNothing) {
  CQuibTitleDlg notice;
  ASSERT_NE(notice.Create(nullptr), nullptr);
  ShowWindow(notice.hwnd(), SW_SHOW);
  RedrawWindow(notice.hwnd(), nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE | RDW_UPDATENOW);
  // The box is ticked before closing, yet the stored value must stay 7.
  Click(notice.doNotShowAgain.hwnd());
  PressAt(notice.hwnd(), {notice.closeButton.left + 5, 10});
  // The close becomes a cancel command that the dialog posts to itself.
  MSG message;
  while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&message);
  EXPECT_FALSE(IsWindowVisible(notice.hwnd()));
  EXPECT_EQ(Stored(), 7);
}

// The ids and the 60 x 20 size match the embedded pictures 130 and 129 checked in the skin images
// test.
TEST_F(NoticeTest, BoundButtonShowsTheDefaultPictures) {
  CQuibTitleDlg notice;
  ASSERT_NE(notice.Create(nullptr), nullptr);
  EXPECT_EQ(notice.okButton.normalId, 130u);
  EXPECT_EQ(notice.okButton.hoverId, 129u);
  EXPECT_EQ(notice.okButton.pictureWidth, 60);
  EXPECT_EQ(notice.okButton.pictureHeight, 20);
  EXPECT_NE(notice.okButton.cursor, nullptr);  // the program's hand cursor
  EXPECT_TRUE(GetWindowLongW(notice.okButton.hwnd(), GWL_STYLE) & BS_OWNERDRAW);
  EXPECT_TRUE(GetWindowLongW(notice.doNotShowAgain.hwnd(), GWL_STYLE) & BS_OWNERDRAW);
  EXPECT_EQ(notice.doNotShowAgain.markColour, COLORREF(0xAAAA00));

  // Held down, the button shows a 2-pixel border in its pressed colour around a smaller face.
  ShowWindow(notice.hwnd(), SW_SHOW);
  // Set directly rather than by a mouse press, then redrawn so the pressed look is painted.
  notice.okButton.pressed = true;
  RedrawWindow(notice.okButton.hwnd(), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
  HDC dc = GetDC(notice.okButton.hwnd());
  // Columns 0 and 1 carry the pressed colour and column 3 does not, so the border is exactly two
  // pixels wide.
  EXPECT_EQ(GetPixel(dc, 0, 5), RGB(0x7D, 0xFF, 0x00));
  EXPECT_EQ(GetPixel(dc, 1, 5), RGB(0x7D, 0xFF, 0x00));
  EXPECT_NE(GetPixel(dc, 3, 5), RGB(0x7D, 0xFF, 0x00));
  ReleaseDC(notice.okButton.hwnd(), dc);
}

TEST(HyperLink, UnderlinedSizedToItsTextWithTooltipAndCapture) {
  INITCOMMONCONTROLSEX controls{sizeof(controls), ICC_WIN95_CLASSES};
  InitCommonControlsEx(&controls);
  TestDialog dialog;
  ASSERT_NE(dialog.Create(nullptr), nullptr);
  ShowWindow(dialog.hwnd(), SW_SHOW);
  // The static control 1001 of the test dialog, given a short text before it is bound.
  HWND control = GetDlgItem(dialog.hwnd(), 1001);
  SetWindowTextW(control, L"全选");
  CHyperLink link;
  link.Bind(dialog.hwnd(), 1001);
  link.SetLinkText(L"全选所有项");

  wchar_t text[32] = {};
  GetWindowTextW(control, text, 32);
  EXPECT_STREQ(text, L"全选");  // shows its window text, the link text is the tip
  LOGFONTW font{};
  GetObjectW(reinterpret_cast<HFONT>(SendMessageW(control, WM_GETFONT, 0, 0)), sizeof(font), &font);
  EXPECT_TRUE(font.lfUnderline);
  // SS_NOTIFY lets the static control receive the mouse messages sent below.
  EXPECT_TRUE(GetWindowLongW(control, GWL_STYLE) & SS_NOTIFY);
  HDC dc = GetDC(control);
  const HGDIOBJ old = SelectObject(dc, link.linkFont.Get());
  SIZE extent{};
  // The extent of the two characters of the window text, measured with the link's own font; the
  // control's client area must match it.
  GetTextExtentPoint32W(dc, L"全选", 2, &extent);
  SelectObject(dc, old);
  ReleaseDC(control, dc);
  const RECT client = Client(control);
  EXPECT_EQ(client.right, extent.cx);
  EXPECT_EQ(client.bottom, extent.cy);
  wchar_t tip[64] = {};
  TOOLINFOW tool{};
  tool.cbSize = sizeof(tool);
  tool.hwnd = control;
  // The tool is looked up by the control's window and id 1; the tip must hold the link text, not
  // the window text.
  tool.uId = 1;
  tool.lpszText = tip;
  SendMessageW(link.tooltip, TTM_GETTEXTW, 64, reinterpret_cast<LPARAM>(&tool));
  EXPECT_STREQ(tip, L"全选所有项");
  EXPECT_NE(link.cursor, nullptr);

  // A move inside the control starts hovering and takes the mouse capture, so the move to
  // (500,500) outside still reaches it and ends both.
  SendMessageW(control, WM_MOUSEMOVE, 0, MAKELPARAM(1, 1));
  EXPECT_TRUE(link.hovering);
  EXPECT_EQ(GetCapture(), control);
  SendMessageW(control, WM_MOUSEMOVE, 0, MAKELPARAM(500, 500));
  EXPECT_FALSE(link.hovering);
  EXPECT_NE(GetCapture(), control);
}
