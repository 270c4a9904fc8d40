// The cleaning log "QuibDeleteFile" beside the program: a time line per cleaning run
// and a line per deleted entry, in the system's ANSI code page.
#pragma once

#include <memory>
#include <string>

#include "platform/platform.h"

inline constexpr uint32_t kCleanLogTrimSize = 10485760;  // above this the log is emptied at start-up
inline constexpr size_t kLogLineMaxBytes = 510;

class CCleanLog {
 public:
  static std::wstring Path();
  // Opens or creates the log (at Path(), or at the path given) for appending, and empties
  // it when it has grown above 10 MiB. False, and no log, when it cannot be opened or its
  // name is a link to another file.
  bool Open() { return Open(Path()); }
  bool Open(const std::wstring& path);
  void Close() { file_.reset(); }
  // False when the log could not be opened: every write is then silently lost.
  bool IsOpen() const { return file_ != nullptr; }
  // "\r\n清理时间:2026年12月13日 9时5分7秒\r\n".
  void AppendCleaningTimeLine();
  // Appends the text in the ANSI code page. A text whose ANSI form exceeds 510 bytes is
  // cut at a character boundary and keeps its closing line break.
  void Write(const std::wstring& text);

 private:
  std::unique_ptr<platform::IAppendFile> file_;
};
