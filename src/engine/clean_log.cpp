#include "engine/clean_log.h"

#include "platform/own_files.h"
#include "platform/text.h"

namespace {

// The longest prefix of the text whose ANSI form, with the text's own closing line
// break, fits in a log line. Cutting the wide text (not the bytes) keeps double-byte
// characters whole.
std::string FitLogLine(std::wstring_view text) {
  platform::ISystem& system = platform::System();
  std::string_view ending;
  if (text.size() >= 2 && text.substr(text.size() - 2) == L"\r\n") {
    ending = "\r\n";
    text.remove_suffix(2);
  }
  size_t low = 0, high = text.size();
  while (low < high) {
    const size_t middle = (low + high + 1) / 2;
    if (system.ToAnsi(std::wstring(text.substr(0, middle))).size() + ending.size() <= kLogLineMaxBytes)
      low = middle;
    else
      high = middle - 1;
  }
  if (sizeof(wchar_t) == 2 && low > 0 && text[low - 1] >= 0xD800 && text[low - 1] <= 0xDBFF) --low;
  std::string bytes = system.ToAnsi(std::wstring(text.substr(0, low)));
  bytes += ending;
  return bytes;
}

}  // namespace

std::wstring CCleanLog::Path() {
  std::wstring path = platform::System().ModulePath();
  const size_t slash = path.rfind(L'\\');
  path.resize(slash == std::wstring::npos ? 0 : slash + 1);
  return path + L"QuibDeleteFile";
}

bool CCleanLog::Open(const std::wstring& path) {
  file_ = platform::Files().OpenForAppend(path);
  // The program's folder is the user's: a link planted under the log's name would have
  // the lines appended to, and the trim cut, whatever file it points at.
  if (file_ && !platform::ReachesItself(file_->FinalPath(), path)) file_.reset();
  if (!file_) return false;
  if (file_->Size() > kCleanLogTrimSize) file_->Truncate();
  return true;
}

void CCleanLog::AppendCleaningTimeLine() {
  const platform::LocalTime now = platform::System().Now().value_or(platform::LocalTime{0, 0, 0, -1, -1, -1});
  Write(platform::FormatText(L"\r\n清理时间:%d年%d月%d日 %d时%d分%d秒\r\n", now.year, now.month, now.day, now.hour,
                             now.minute, now.second));
}

void CCleanLog::Write(const std::wstring& text) {
  if (!file_) return;
  std::string bytes = platform::System().ToAnsi(text);
  if (bytes.size() > kLogLineMaxBytes) bytes = FitLogLine(text);
  if (const size_t zero = bytes.find('\0'); zero != std::string::npos) bytes.resize(zero);
  file_->Write(bytes.data(), bytes.size());
}
