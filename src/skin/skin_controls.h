// Owner-drawn controls of the skinned dialogs: a picture button and a drawn check box.
// Each takes over an existing control of a dialog template.
#pragma once

#include <windows.h>

#include <string>

#include "skin/gdi_scope.h"
#include "skin/window_hook.h"

// A control window taken over by an object: its messages reach OnWindowMessage first, and the
// owning skinned dialog hands it its WM_DRAWITEM.
class CSkinControl : public CWindowHook {
 public:
  // Takes over control id of the dialog.
  void Bind(HWND dialog, int id);
  // Owner-drawn controls draw themselves here.
  virtual void DrawItem(const DRAWITEMSTRUCT&) {}
  // The control bound to a window, or null.
  static CSkinControl* FromWindow(HWND hwnd);

 protected:
  CSkinControl() = default;
  virtual void OnBind() {}
  bool PointerInside() const;
  void RepaintNow();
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
  ScopedBrush pressedBorderBrush;
  bool trackingRequested = false;
  UINT normalId = 0;
  UINT hoverId = 0;

 protected:
  void OnBind() override;
  bool OnWindowMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override;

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
  bool OnWindowMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override;
};

// The main window's hidden promotional text: a static control bound for completeness.
class CSkinStatic : public CSkinControl {
 protected:
  bool OnWindowMessage(UINT, WPARAM, LPARAM, LRESULT&) override { return false; }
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
  ScopedFont linkFont;
  HCURSOR cursor = nullptr;
  HWND tooltip = nullptr;

 protected:
  void OnBind() override;
  bool OnWindowMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override;

 private:
  void FitToText();
};
