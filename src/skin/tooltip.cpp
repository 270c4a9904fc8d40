/*
 * Builds tooltip windows and fills in the one TOOLINFOW that AddTooltipTool and SetTooltipText
 * both send, so a tool is named the same way when it is added and when its text changes.
 */
#include "skin/tooltip.h"

namespace {

TOOLINFOW ToolInfo(const TooltipTool& tool, const wchar_t* text) {
  TOOLINFOW info{};
  info.cbSize = sizeof(info);
  info.uFlags = tool.flags;
  info.hwnd = tool.window;
  info.uId = tool.id;
  info.lpszText = const_cast<wchar_t*>(text);
  return info;
}

}  // namespace

HWND CreateTooltip(HWND owner, DWORD extraStyle, DWORD extendedStyle) {
  return CreateWindowExW(extendedStyle, TOOLTIPS_CLASSW, nullptr, WS_POPUP | extraStyle, CW_USEDEFAULT, CW_USEDEFAULT,
                         CW_USEDEFAULT, CW_USEDEFAULT, owner, nullptr, GetModuleHandleW(nullptr), nullptr);
}

void AddTooltipTool(HWND tooltip, const TooltipTool& tool, const wchar_t* text) {
  TOOLINFOW info = ToolInfo(tool, text);
  // A client-area tool needs its rectangle to know where hovering counts, taken once here; a
  // TTF_IDISHWND tool covers its child window's own area, so no rectangle is set.
  if (!(tool.flags & TTF_IDISHWND)) GetClientRect(tool.window, &info.rect);
  SendMessageW(tooltip, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&info));
}

void SetTooltipText(HWND tooltip, const TooltipTool& tool, const wchar_t* text) {
  TOOLINFOW info = ToolInfo(tool, text);
  SendMessageW(tooltip, TTM_UPDATETIPTEXTW, 0, reinterpret_cast<LPARAM>(&info));
}
