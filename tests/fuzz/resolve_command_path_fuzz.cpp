// Registry text is written by other programs: whatever it holds, the command-path
// test must neither crash nor read out of bounds nor change the caller's text.
#include <cstdlib>
#include <string>

#include "platform/memory/memory_platform.h"
#include "registry/registry_data.h"

namespace {

platform::memory::MemoryPlatform& Platform() {
  static platform::memory::MemoryPlatform* memory = [] {
    auto* p = new platform::memory::MemoryPlatform;
    p->files.AddFile(L"C:\\Program Files\\App\\uninst.exe");
    p->files.AddFile(L"C:\\Windows\\System32\\rundll32.exe");
    p->files.AddFolder(L"D:\\Data Files");
    p->system.environment = {
        {L"ProgramFiles", L"C:\\Program Files"}, {L"SystemRoot", L"C:\\Windows"}, {L"LONG", std::wstring(300, L'x')}};
    return p;
  }();
  return *memory;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Platform();
  // The input as UTF-16 code units, embedded zeros included.
  std::wstring text;
  for (size_t i = 0; i + 1 < size; i += 2) text += wchar_t(data[i] | (data[i + 1] << 8));
  const std::wstring before = text;
  const int present = ResolveCommandPath(text);
  if ((present != 0 && present != 1) || text != before) std::abort();
  return 0;
}
