// The base of every dialog of the program: a frame painted from the skin pictures in
// place of the platform's, with a caption, the window title and three caption buttons.
#pragma once

#include <windows.h>

class CSkinDialog {
 public:
  explicit CSkinDialog(UINT templateId);
  virtual ~CSkinDialog();
  CSkinDialog(const CSkinDialog&) = delete;
  CSkinDialog& operator=(const CSkinDialog&) = delete;

  INT_PTR DoModal(HWND parent);
  // A modeless window of the template, for windows that live beside others.
  HWND Create(HWND parent);
  HWND hwnd() const { return hwnd_; }

  RECT captionStrip{};
  RECT minimiseButton{};
  RECT maximiseButton{};
  RECT closeButton{};
  bool showTitle = true;
  bool canMinimise = true;
  bool canMaximise = true;
  bool hasCaptionButtons = true;
  bool skinned = true;
  int captionHeight = 0;
  int leftBorderWidth = 0;
  int rightBorderWidth = 0;
  int bottomBorderHeight = 0;
  bool smallFrame = false;

 protected:
  // After the window has been resized to its skinned frame.
  virtual BOOL OnInitDialog() { return TRUE; }
  // Messages of the derived dialog; return true when handled, with the result in result.
  virtual bool OnMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result);
  virtual void OnCaptionClose();
  virtual void OnCaptionMaxRestore();
  virtual void OnCaptionMinimize();
  // The platform dialog's own handling of a message.
  LRESULT Default(UINT message, WPARAM wParam, LPARAM lParam);

 private:
  static INT_PTR CALLBACK DialogProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
  static LRESULT CALLBACK FrameProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
  void Attach(HWND hwnd);
  void MeasureFrame();
  void ResizeToSkinnedFrame();
  void PaintFrame();
  void HighlightCaptionButton(POINT point);
  LRESULT HandleFrameMessage(UINT message, WPARAM wParam, LPARAM lParam, bool& handled);
  UINT SkinId(UINT normal, UINT small) const { return smallFrame ? small : normal; }

  UINT templateId_;
  HWND hwnd_ = nullptr;
  WNDPROC platformProc_ = nullptr;
};
