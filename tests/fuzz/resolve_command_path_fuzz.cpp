// Registry text is written by other programs: whatever it holds, the command-path
// test must neither crash nor read out of bounds nor change the caller's text, and a
// program that is there, followed by arguments, must never be judged missing (its
// record would be deleted).
#include <cstdlib>
#include <string>

#include "platform/memory/memory_platform.h"
#include "registry/registry_data.h"

namespace {

// The programs of the model machine, named by command lines the fuzzer builds on.
const wchar_t* const kPrograms[] = {L"C:\\Program Files\\App\\uninst.exe", L"C:\\Program Files\\Foo\\Foo\\un ins.exe",
                                    L"C:\\App\\app\\app", L"C:\\Windows\\System32\\rundll32.exe"};

// The text names one of the programs, perhaps quoted, followed by a space and arguments
// (none of the prefixes the test strips anywhere in the text).
bool NamesAProgramWithArguments(std::wstring text) {
  if (text.find(L"\\\\?\\") != std::wstring::npos || text.find(L"\\??\\") != std::wstring::npos) return false;
  std::erase(text, L'"');
  for (const wchar_t* program : kPrograms)
    if (text.rfind(std::wstring(program) + L" ", 0) == 0) return true;
  return false;
}

platform::memory::MemoryPlatform& Platform() {
  static platform::memory::MemoryPlatform* memory = [] {
    auto* p = new platform::memory::MemoryPlatform;
    for (const wchar_t* program : kPrograms) p->files.AddFile(program);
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
  if (!present && NamesAProgramWithArguments(text)) std::abort();
  return 0;
}
