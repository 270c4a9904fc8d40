// quibclean.exe: the console front end on Windows.
#include <windows.h>

#include <string>
#include <vector>

#include "console/quibclean.h"
#include "platform/text.h"
#include "platform/win32/win32_platform.h"

namespace {

// Real Unicode on a console; UTF-8 bytes when redirected to a file or a pipe.
class Win32ConsoleOutput : public ConsoleOutput {
 public:
  void Out(const std::string& text) override { Write(GetStdHandle(STD_OUTPUT_HANDLE), text); }
  void Err(const std::string& text) override { Write(GetStdHandle(STD_ERROR_HANDLE), text); }
  bool ErrIsTerminal() override {
    DWORD mode = 0;
    return GetConsoleMode(GetStdHandle(STD_ERROR_HANDLE), &mode) != 0;
  }

 private:
  static void Write(HANDLE handle, const std::string& text) {
    DWORD mode = 0, written = 0;
    if (GetConsoleMode(handle, &mode)) {
      const std::wstring wide = platform::FromUtf8(text);
      WriteConsoleW(handle, wide.data(), DWORD(wide.size()), &written, nullptr);
    } else {
      WriteFile(handle, text.data(), DWORD(text.size()), &written, nullptr);
    }
  }
};

}  // namespace

int wmain(int argc, wchar_t** argv) {
  std::vector<std::string> args;
  for (int i = 1; i < argc; ++i) args.push_back(platform::ToUtf8(argv[i]));
  platform::win32::Win32Platform system;
  Win32ConsoleOutput output;
  return RunQuibClean(args, output);
}
