// quibclean.exe: the console front end on Windows.
#include <windows.h>

#include <string>
#include <vector>

#include "console/quibclean.h"
#include "platform/text.h"
#include "platform/win32/win32_platform.h"

namespace {

// Real Unicode on a console. Redirected to a file or a pipe, text in the console's output
// code page (the system's ANSI code page when there is no console), which is what Windows
// PowerShell 5.1 and type decode a program's output with; or UTF-8 bytes when asked.
class Win32ConsoleOutput : public ConsoleOutput {
 public:
  void Out(const std::string& text) override { Write(GetStdHandle(STD_OUTPUT_HANDLE), text); }
  void Err(const std::string& text) override { Write(GetStdHandle(STD_ERROR_HANDLE), text); }
  bool ErrIsTerminal() override {
    DWORD mode = 0;
    return GetConsoleMode(GetStdHandle(STD_ERROR_HANDLE), &mode) != 0;
  }
  void WriteUtf8WhenRedirected(bool utf8) override { utf8_ = utf8; }

 private:
  void Write(HANDLE handle, const std::string& text) const {
    DWORD mode = 0, written = 0;
    if (GetConsoleMode(handle, &mode)) {
      const std::wstring wide = platform::FromUtf8(text);
      WriteConsoleW(handle, wide.data(), DWORD(wide.size()), &written, nullptr);
      return;
    }
    if (utf8_) {
      WriteFile(handle, text.data(), DWORD(text.size()), &written, nullptr);
      return;
    }
    const UINT codePage = GetConsoleOutputCP() ? GetConsoleOutputCP() : GetACP();
    const std::wstring wide = platform::FromUtf8(text);
    const int size = WideCharToMultiByte(codePage, 0, wide.data(), int(wide.size()), nullptr, 0, nullptr, nullptr);
    std::string bytes(size_t(size > 0 ? size : 0), '\0');
    if (size > 0) WideCharToMultiByte(codePage, 0, wide.data(), int(wide.size()), bytes.data(), size, nullptr, nullptr);
    WriteFile(handle, bytes.data(), DWORD(bytes.size()), &written, nullptr);
  }

  bool utf8_ = false;
};

// Ctrl+C and Ctrl+Break stop a run as the window's stop button does, so no deletion or
// registry backup is cut off half-way. With no run in progress, and for the console
// closing or the user logging off, the system's handling: the process ends.
BOOL WINAPI OnConsoleControl(DWORD event) {
  return (event == CTRL_C_EVENT || event == CTRL_BREAK_EVENT) && StopQuibCleanRun();
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  std::vector<std::string> args;
  for (int i = 1; i < argc; ++i) args.push_back(platform::ToUtf8(argv[i]));
  platform::win32::Win32Platform system;
  Win32ConsoleOutput output;
  SetConsoleCtrlHandler(OnConsoleControl, TRUE);
  return RunQuibClean(args, output);
}
