// A program run as a whole process, as a user runs it, its output thrown away: how long it
// took from the start to its end, and the most memory it held (sampled while it ran).
#pragma once

#include <windows.h>

#include <psapi.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>

namespace bench {

struct ProcessRun {
  bool started = false;
  DWORD exitCode = 0;
  double seconds = 0;
  size_t peakBytes = 0;
};

// A program named on the host's command line: a Unix path as Wine sees it (on Z:), a Windows
// path as it is.
inline std::filesystem::path FromUnix(std::string path) {
  if (path.empty() || path[0] != '/') return std::filesystem::path(path);
  for (char& c : path)
    if (c == '/') c = '\\';
  return std::filesystem::path("Z:" + path);
}

inline size_t PeakMemory(HANDLE process) {
  PROCESS_MEMORY_COUNTERS counters{};
  counters.cb = sizeof(counters);
  return GetProcessMemoryInfo(process, &counters, sizeof(counters)) ? counters.PeakWorkingSetSize : 0;
}

// Runs the program with these arguments in its own folder, standard output and error to NUL.
inline ProcessRun RunProcess(const std::filesystem::path& exe, const std::wstring& arguments) {
  SECURITY_ATTRIBUTES inherit{sizeof(inherit), nullptr, TRUE};
  HANDLE nul = CreateFileW(L"NUL", GENERIC_WRITE, FILE_SHARE_WRITE, &inherit, OPEN_EXISTING, 0, nullptr);
  STARTUPINFOW startup{};
  startup.cb = sizeof(startup);
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdOutput = startup.hStdError = nul;
  std::wstring commandLine = L"\"" + exe.wstring() + L"\" " + arguments;
  PROCESS_INFORMATION process{};
  ProcessRun run;
  const auto start = std::chrono::steady_clock::now();
  if (CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, TRUE, 0, nullptr, exe.parent_path().c_str(),
                     &startup, &process)) {
    run.started = true;
    while (WaitForSingleObject(process.hProcess, 50) == WAIT_TIMEOUT)
      run.peakBytes = std::max(run.peakBytes, PeakMemory(process.hProcess));
    run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    run.peakBytes = std::max(run.peakBytes, PeakMemory(process.hProcess));
    GetExitCodeProcess(process.hProcess, &run.exitCode);
    CloseHandle(process.hProcess);
    CloseHandle(process.hThread);
  }
  CloseHandle(nul);
  return run;
}

}  // namespace bench
