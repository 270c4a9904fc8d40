// Owner-drawn controls of the skinned dialogs: a picture button and a drawn check box.
// Each takes over an existing control of a dialog template.
#pragma once

#include <windows.h>

#include <string>

// A control window taken over by an object: its messages reach OnMessage first, and the
// owning skinned dialog hands it its WM_DRAWITEM.
class CSkinControl {
 public:
  virtual ~CSkinControl();
  CSkinControl(const CSkinControl&) = delete;
  CSkinControl& operator=(const CSkinControl&) = delete;

  // Takes over control id of the dialog.
  void Bind(HWND dialog, int id);
  HWND hwnd() const { return hwnd_; }
  // Owner-drawn controls draw themselves here.
  virtual void DrawItem(const DRAWITEMSTRUCT&) {}
  // The control bound to a window, or null.
  static CSkinControl* FromWindow(HWND hwnd);

 protected:
  CSkinControl() = default;
  virtual void OnBind() {}
  // Return true when handled, with the result in result.
  virtual bool OnMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) = 0;
  LRESULT Default(UINT message, WPARAM wParam, LPARAM lParam);
  bool PointerInside() const;
  void RepaintNow();

  HWND hwnd_ = nullptr;

 private:
  static LRESULT CALLBACK ControlProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
  WNDPROC platformProc_ = nullptr;
};

class CSkinButton : public CSkinControl {
 public:
  CSkinButton();
  ~CSkinButton() override;
  // The normal and hovered pictures (skin image ids).
  void SetSkin(UINT normalId, UINT hoverId);
  void DrawItem(const DRAWITEMSTRUCT& item) override;

  bool pressed = false;
  bool hot = false;
  bool captured = false;
  int pictureWidth = 0;
  int pictureHeight = 0;
  HWND tooltip = nullptr;
  HCURSOR cursor = nullptr;
  HBRUSH pressedBorderBrush = nullptr;
  bool trackingRequested = false;
  UINT normalId = 0;
  UINT hoverId = 0;

 protected:
  void OnBind() override;
  bool OnMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override;

 private:
  void DrawFace(HDC dc, RECT rect, UINT state);
  void ReleasePointer();
};

class CSkinCheck : public CSkinControl {
 public:
  void DrawItem(const DRAWITEMSTRUCT& item) override;

  int checkState = 0;
  bool pressed = false;
  int checkShownWhilePressed = 0;
  COLORREF boxColour = RGB(0, 0, 0);
  COLORREF markColour = RGB(0, 0, 0);
  bool hot = false;

 protected:
  void OnBind() override;
  bool OnMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override;
};

// The main window's hidden promotional text: a static control bound for completeness.
class CSkinStatic : public CSkinControl {
 protected:
  bool OnMessage(UINT, WPARAM, LPARAM, LRESULT&) override { return false; }
};

// A clickable text: underlined, sized to its text, a hand cursor and a tooltip; clicks
// reach the parent as static-control commands.
class CHyperLink : public CSkinControl {
 public:
  ~CHyperLink() override;
  void SetLinkText(const std::wstring& text);

  bool hovering = false;
  bool underline = true;
  bool fitToText = true;
  std::wstring linkText;
  HFONT linkFont = nullptr;
  HCURSOR cursor = nullptr;
  HWND tooltip = nullptr;

 protected:
  void OnBind() override;
  bool OnMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override;

 private:
  void FitToText();
};
