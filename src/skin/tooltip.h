// The tooltips of the program's windows: each tooltip window holds one tool.
#pragma once

#include <windows.h>

#include <commctrl.h>

// A tooltip window owned by a window; extraStyle and extendedStyle add to WS_POPUP.
HWND CreateTooltip(HWND owner, DWORD extraStyle = 0, DWORD extendedStyle = 0);

// Which tool: a window's client area (its tooltip's only tool, id 1), or a child window
// named by its handle among its parent's tools.
struct TooltipTool {
  HWND window;
  UINT_PTR id;
  UINT flags;
  static TooltipTool ClientArea(HWND window) { return {window, 1, 0}; }
  static TooltipTool ChildWindow(HWND parent, HWND child) {
    return {parent, reinterpret_cast<UINT_PTR>(child), TTF_IDISHWND};
  }
};

// The text is copied by the tooltip.
void AddTooltipTool(HWND tooltip, const TooltipTool& tool, const wchar_t* text);
void SetTooltipText(HWND tooltip, const TooltipTool& tool, const wchar_t* text);
