// Owners of GDI objects, window device contexts and selections, so that no exit path of
// a painting function leaks one or leaves an object selected. (The skin pictures lend
// memory DCs from a pool of their own: see CImage::LendDC.)
#pragma once

#include <windows.h>

#include "platform/win32/unique_handle.h"

template <typename Object>
struct GdiObjectTraits {
  using Handle = Object;
  static Object Invalid() { return nullptr; }
  static void Close(Object object) { DeleteObject(object); }
};
using ScopedBrush = platform::win32::UniqueHandle<GdiObjectTraits<HBRUSH>>;
using ScopedPen = platform::win32::UniqueHandle<GdiObjectTraits<HPEN>>;
using ScopedFont = platform::win32::UniqueHandle<GdiObjectTraits<HFONT>>;
using ScopedBitmap = platform::win32::UniqueHandle<GdiObjectTraits<HBITMAP>>;
using ScopedRegion = platform::win32::UniqueHandle<GdiObjectTraits<HRGN>>;

// A window's DC, of its client area or of the whole window (the screen's for null).
class ScopedWindowDc {
 public:
  enum Area { kClient, kWholeWindow };
  explicit ScopedWindowDc(HWND window, Area area = kClient)
      : window_(window), dc_(area == kWholeWindow ? GetWindowDC(window) : GetDC(window)) {}
  ~ScopedWindowDc() {
    if (dc_) ReleaseDC(window_, dc_);
  }
  ScopedWindowDc(const ScopedWindowDc&) = delete;
  ScopedWindowDc& operator=(const ScopedWindowDc&) = delete;

  HDC Get() const { return dc_; }
  explicit operator bool() const { return dc_ != nullptr; }

 private:
  HWND window_;
  HDC dc_;
};

// Selects an object into a DC for the scope, then selects back the one it replaced.
// Declare it after the owner of the object, so that the object is deselected first.
class ScopedSelect {
 public:
  ScopedSelect(HDC dc, HGDIOBJ object) : dc_(dc), previous_(SelectObject(dc, object)) {}
  ~ScopedSelect() {
    if (previous_) SelectObject(dc_, previous_);
  }
  ScopedSelect(const ScopedSelect&) = delete;
  ScopedSelect& operator=(const ScopedSelect&) = delete;

 private:
  HDC dc_;
  HGDIOBJ previous_;
};
