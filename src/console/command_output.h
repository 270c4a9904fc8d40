// Where quibclean's text goes, and what one command writes on its way there.
#pragma once

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>

// Where the program's UTF-8 text goes.
class ConsoleOutput {
 public:
  virtual ~ConsoleOutput() = default;
  virtual void Out(const std::string& text) = 0;
  virtual void Err(const std::string& text) = 0;
  // Whether standard error is a terminal, where a run shows its progress.
  virtual bool ErrIsTerminal() { return false; }
  // How text written to a file or a pipe is encoded: in the console's code page, which
  // the programs reading it expect (Windows PowerShell 5.1, type), or as UTF-8 bytes.
  // A console is written in Unicode either way.
  virtual void WriteUtf8WhenRedirected(bool /*utf8*/) {}
};

// The output of one command: what it writes goes to the caller's output, and on a
// terminal the progress line is taken away before anything else is written, so that the
// two never share a line; the next tick draws it again. The report is written from the
// worker thread, the progress from the waiting one.
//
// The report is written in blocks, not line by line: each write to a console or a pipe is
// a system call or two (under Wine, round trips to its server), as many as a scan's own
// work if made per finding. A block goes out when it is full, when the command calls
// Flush (the end of each item), at FlushIfDue's tick once its first line has waited
// 100 ms, and before an error, the progress line or the end of the command.
class CommandOutput : public ConsoleOutput {
 public:
  explicit CommandOutput(ConsoleOutput& output) : output_(output) {}
  ~CommandOutput() override { Flush(); }
  CommandOutput(const CommandOutput&) = delete;
  CommandOutput& operator=(const CommandOutput&) = delete;

  void Out(const std::string& text) override {
    std::lock_guard lock(mutex_);
    if (pending_.empty()) pendingSince_ = std::chrono::steady_clock::now();
    pending_ += asciiJson ? AsciiEscaped(text) : text;
    if (pending_.size() >= kBlockBytes) FlushLocked();
  }
  void Err(const std::string& text) override {
    std::lock_guard lock(mutex_);
    FlushLocked();
    ClearProgressLocked();
    output_.Err(text);
  }
  bool ErrIsTerminal() override { return output_.ErrIsTerminal(); }
  void WriteUtf8WhenRedirected(bool utf8) override { output_.WriteUtf8WhenRedirected(utf8); }
  void ShowProgress(const std::string& line) {
    std::lock_guard lock(mutex_);
    FlushLocked();
    ClearProgressLocked();
    output_.Err("\r" + line);
    progressWidth_ = ColumnsOf(line);
  }
  void ClearProgress() {
    std::lock_guard lock(mutex_);
    FlushLocked();
    ClearProgressLocked();
  }
  // Writes what the report holds back.
  void Flush() {
    std::lock_guard lock(mutex_);
    FlushLocked();
  }
  // Writes what the report holds back once its first line has waited long enough.
  void FlushIfDue() {
    std::lock_guard lock(mutex_);
    if (!pending_.empty() && std::chrono::steady_clock::now() - pendingSince_ >= kLongestWait) FlushLocked();
  }
  // Sends the report to this file instead of standard output (--out), with the UTF-8 mark
  // when it is text; false when it cannot be written.
  bool OpenReport(const std::filesystem::path& path, bool withMark) {
    std::lock_guard lock(mutex_);
    report_.open(path, std::ios::binary | std::ios::trunc);
    if (report_ && withMark) report_ << "\xEF\xBB\xBF";
    return bool(report_);
  }

  // The report is JSON to be written in ASCII (see AsciiEscaped).
  bool asciiJson = false;

 private:
  static constexpr size_t kBlockBytes = 16 << 10;  // well within what one console write takes
  static constexpr std::chrono::milliseconds kLongestWait{100};

  void FlushLocked() {
    if (pending_.empty()) return;
    if (report_.is_open()) {
      report_.write(pending_.data(), std::streamsize(pending_.size()));
      report_.flush();
    } else {
      ClearProgressLocked();
      output_.Out(pending_);
    }
    pending_.clear();
  }
  void ClearProgressLocked() {
    if (progressWidth_ == 0) return;
    output_.Err("\r" + std::string(progressWidth_, ' ') + "\r");
    progressWidth_ = 0;
  }

  // The terminal columns UTF-8 text takes: two for a wide (East Asian) character, one
  // for any other, so that the line rubbed out is as wide as the one drawn.
  static size_t ColumnsOf(const std::string& utf8) {
    size_t columns = 0;
    for (size_t i = 0; i < utf8.size();) {
      const unsigned char lead = static_cast<unsigned char>(utf8[i]);
      const size_t length = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
      uint32_t code = length == 1 ? lead : lead & (length == 4 ? 0x07 : length == 3 ? 0x0F : 0x1F);
      for (size_t k = 1; k < length && i + k < utf8.size(); ++k)
        code = (code << 6) | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
      i += length;
      const bool wide = (code >= 0x1100 && code <= 0x115F) || (code >= 0x2E80 && code <= 0xA4CF) ||
                        (code >= 0xAC00 && code <= 0xD7A3) || (code >= 0xF900 && code <= 0xFAFF) ||
                        (code >= 0xFE30 && code <= 0xFE4F) || (code >= 0xFF00 && code <= 0xFF60) ||
                        (code >= 0xFFE0 && code <= 0xFFE6) || (code >= 0x20000 && code <= 0x3FFFD);
      columns += wide ? 2 : 1;
    }
    return columns;
  }

  // JSON text with every character beyond ASCII written as a \uXXXX escape (a pair of them
  // beyond the basic plane): the same document, read intact whatever code page a
  // reader assumes. Outside strings a JSON text is ASCII already.
  static std::string AsciiEscaped(const std::string& utf8) {
    std::string ascii;
    ascii.reserve(utf8.size());
    for (size_t i = 0; i < utf8.size();) {
      const auto lead = static_cast<unsigned char>(utf8[i]);
      if (lead < 0x80) {
        ascii += char(lead);
        ++i;
        continue;
      }
      const size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
      uint32_t code = lead & (length == 4 ? 0x07 : length == 3 ? 0x0F : 0x1F);
      for (size_t k = 1; k < length && i + k < utf8.size(); ++k)
        code = (code << 6) | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
      i += length;
      auto escape = [&](uint16_t unit) {
        char text[8];
        std::snprintf(text, sizeof(text), "\\u%04x", unsigned(unit));
        ascii += text;
      };
      if (code >= 0x10000) {
        escape(0xD800 + ((code - 0x10000) >> 10));
        escape(0xDC00 + ((code - 0x10000) & 0x3FF));
      } else {
        escape(code);
      }
    }
    return ascii;
  }

  ConsoleOutput& output_;
  std::mutex mutex_;
  size_t progressWidth_ = 0;  // the progress line on the terminal; 0 when none is shown
  std::string pending_;       // the report held back, in the form it is written
  std::chrono::steady_clock::time_point pendingSince_;
  std::ofstream report_;  // --out's file; closed: standard output
};
