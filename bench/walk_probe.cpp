// The single-threaded floor as a program of its own: walks a folder's tree and write-probes
// every file, as the scan must, with nothing else; scan_bench --process times
// quibclean.exe scan against it, each as a whole process.
// Usage: walk_probe FOLDER
#include <cstdio>
#include <string>

#include "bare_walk.h"
#include "platform/win32/win32_platform.h"

int wmain(int argc, wchar_t** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: walk_probe FOLDER\n");
    return 2;
  }
  platform::win32::Win32Platform system;
  std::printf("%zu entries\n", bench::BareWalk(std::wstring(argv[1]) + L"\\*.*", true));
  return 0;
}
