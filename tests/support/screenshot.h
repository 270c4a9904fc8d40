// Screenshots of windows under test, written as 24-bit BMP files under the build
// folder for people to look at.
#pragma once

#include <windows.h>

#include <fstream>
#include <string>

// The window as drawn, frame included. A window of another process is read from the
// screen, where it must be on top.
inline void SaveScreenshot(HWND hwnd, const std::string& path) {
  RECT window;
  GetWindowRect(hwnd, &window);
  const int w = window.right - window.left, h = window.bottom - window.top;
  DWORD processId = 0;
  GetWindowThreadProcessId(hwnd, &processId);
  const bool own = processId == GetCurrentProcessId();
  HWND source = own ? hwnd : nullptr;
  HDC sourceDc = own ? GetWindowDC(hwnd) : GetDC(nullptr);
  const int x = own ? 0 : window.left, y = own ? 0 : window.top;
  HDC memory = CreateCompatibleDC(sourceDc);
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = w;
  info.bmiHeader.biHeight = h;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 24;
  void* bits = nullptr;
  HBITMAP shot = CreateDIBSection(sourceDc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  HGDIOBJ old = SelectObject(memory, shot);
  BitBlt(memory, 0, 0, w, h, sourceDc, x, y, SRCCOPY);
  GdiFlush();
  const DWORD stride = DWORD(((w * 24 + 31) / 32) * 4), size = stride * DWORD(h);
  BITMAPFILEHEADER file{0x4D42, DWORD(sizeof(BITMAPFILEHEADER) + sizeof(BITMAPINFOHEADER) + size), 0, 0,
                        DWORD(sizeof(BITMAPFILEHEADER) + sizeof(BITMAPINFOHEADER))};
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(&file), sizeof(file));
  out.write(reinterpret_cast<const char*>(&info.bmiHeader), sizeof(BITMAPINFOHEADER));
  out.write(static_cast<const char*>(bits), size);
  SelectObject(memory, old);
  DeleteObject(shot);
  DeleteDC(memory);
  ReleaseDC(source, sourceDc);
}
