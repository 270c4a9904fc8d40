// Where quibclean's text goes, and what one command writes on its way there.
#pragma once

#include <cstdint>
#include <cstdio>
#include <mutex>
#include <ostream>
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
class CommandOutput : public ConsoleOutput {
 public:
  explicit CommandOutput(ConsoleOutput& output) : output_(output) {}
  void Out(const std::string& text) override {
    std::lock_guard lock(mutex_);
    ClearProgressLocked();
    const std::string& written = asciiJson ? AsciiEscaped(text) : text;
    if (report)
      report->write(written.data(), std::streamsize(written.size()));
    else
      output_.Out(written);
  }
  void Err(const std::string& text) override {
    std::lock_guard lock(mutex_);
    ClearProgressLocked();
    output_.Err(text);
  }
  bool ErrIsTerminal() override { return output_.ErrIsTerminal(); }
  void WriteUtf8WhenRedirected(bool utf8) override { output_.WriteUtf8WhenRedirected(utf8); }
  void ShowProgress(const std::string& line) {
    std::lock_guard lock(mutex_);
    ClearProgressLocked();
    output_.Err("\r" + line);
    progressWidth_ = line.size();
  }
  void ClearProgress() {
    std::lock_guard lock(mutex_);
    ClearProgressLocked();
  }

  // The report is JSON to be written in ASCII (see AsciiEscaped).
  bool asciiJson = false;
  // Where the report goes instead of standard output (--out); none: standard output.
  std::ostream* report = nullptr;

 private:
  void ClearProgressLocked() {
    if (progressWidth_ == 0) return;
    output_.Err("\r" + std::string(progressWidth_, ' ') + "\r");
    progressWidth_ = 0;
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
};
