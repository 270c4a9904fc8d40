// The skin pictures every skinned window and control draws from: a file of the skin
// folder when one decodes, otherwise the bitmap embedded under the same id.
#pragma once

#include <windows.h>

#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "skin/gdi_scope.h"

// One picture, as a device-independent bitmap.
class CImage {
 public:
  CImage() = default;
  ~CImage();
  CImage(const CImage&) = delete;
  CImage& operator=(const CImage&) = delete;

  bool IsNull() const { return !bitmap; }
  // A memory device context with the bitmap selected, lent until the matching return.
  HDC LendDC();
  void ReturnDC();
  // Opaque copies: at natural size, or stretched over a rectangle.
  void Draw(HDC target, int x, int y);
  void DrawStretched(HDC target, const RECT& rect);

  ScopedBitmap bitmap;
  void* pixels = nullptr;
  int pitch = 0;
  int width = 0;
  int height = 0;
  int bitsPerPixel = 0;
  bool isDib = false;
  bool hasAlpha = false;
  COLORREF transparentColour = CLR_INVALID;  // none; never changed

 private:
  HDC lentDc_ = nullptr;
  int lendCount_ = 0;
  HGDIOBJ previousBitmap_ = nullptr;
};

class CSkinImageCache {
 public:
  // The process-wide cache, whose skin folder is "绿色" beside the program.
  static CSkinImageCache& Instance();
  // A cache over another skin folder (with its trailing backslash), for tests.
  explicit CSkinImageCache(std::wstring skinFolder);
  CSkinImageCache(const CSkinImageCache&) = delete;
  CSkinImageCache& operator=(const CSkinImageCache&) = delete;

  // Loads every catalogued picture once; later calls do nothing.
  void InitSkinImages();
  // The picture of an id, or null when there is none. Owned by the cache.
  CImage* GetSkinImage(uint32_t id);
  // White, the background of skinned dialogs, static text and buttons.
  HBRUSH DialogBrush() const { return dialogBrush_.Get(); }
  const std::wstring& SkinFolder() const { return skinFolder_; }

 private:
  CImage* Load(uint32_t id, const std::wstring* fileName);

  std::map<uint32_t, std::unique_ptr<CImage>> images_;
  std::map<uint32_t, std::wstring> names_;
  bool initialised_ = false;
  std::wstring skinFolder_;
  ScopedBrush dialogBrush_;
};
