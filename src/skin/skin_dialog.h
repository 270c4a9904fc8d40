// The base of every dialog of the program: a frame painted from the skin pictures in
// place of the platform's, with a caption, the window title and three caption buttons.
#pragma once

#include <windows.h>

#include "skin/window_hook.h"

// The window's own messages reach its frame first (the hook paints and sizes the skinned
// frame); what the platform dialog then hands the dialog procedure goes to the virtuals
// below: commands, notifications and timers each to their own, the rest to
// OnMessage.
class CSkinDialog : public CWindowHook {
 public:
  explicit CSkinDialog(UINT templateId);
  ~CSkinDialog() override;

  INT_PTR DoModal(HWND parent);
  // A modeless window of the template, for windows that live beside others.
  HWND Create(HWND parent);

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

  // The parts of the frame, each drawn from its own picture.
  enum FramePart {
    kTopLeft,
    kTop,
    kTopRight,
    kLeft,
    kRight,
    kBottomLeft,
    kBottomRight,
    kBottom,
    kCaptionButtons,
    kCaptionClose,
    kCaptionMinimise,
    kCaptionMaximise,
    kFramePartCount
  };

 protected:
  // After the window has been resized to its skinned frame.
  virtual BOOL OnInitDialog() { return TRUE; }
  // Each returns true when handled: a WM_COMMAND, a WM_NOTIFY (its result in result),
  // a WM_TIMER, and any other message of the dialog procedure (its result in result).
  virtual bool OnCommand(int /*id*/, int /*code*/) { return false; }
  virtual bool OnNotify(const NMHDR& /*header*/, LRESULT& /*result*/) { return false; }
  virtual bool OnTimer(UINT_PTR /*id*/) { return false; }
  virtual bool OnMessage(UINT /*message*/, WPARAM, LPARAM, LRESULT& /*result*/) { return false; }
  virtual void OnCaptionClose();
  virtual void OnCaptionMaxRestore();
  virtual void OnCaptionMinimize();

 private:
  static INT_PTR CALLBACK DialogProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
  bool RouteDialogMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result);
  // The frame's messages, before the platform dialog handles them.
  bool OnWindowMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override;
  void MeasureFrame();
  void ResizeToSkinnedFrame();
  void PaintFrame();
  void HighlightCaptionButton(POINT point);
  UINT FramePicture(FramePart part) const;

  UINT templateId_;
};
