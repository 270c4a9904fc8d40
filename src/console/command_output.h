// Where quibclean's text goes, and what one command writes on its way there.
#pragma once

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
    output_.Out(text);
  }
  void Err(const std::string& text) override {
    std::lock_guard lock(mutex_);
    ClearProgressLocked();
    output_.Err(text);
  }
  bool ErrIsTerminal() override { return output_.ErrIsTerminal(); }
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

 private:
  void ClearProgressLocked() {
    if (progressWidth_ == 0) return;
    output_.Err("\r" + std::string(progressWidth_, ' ') + "\r");
    progressWidth_ = 0;
  }

  ConsoleOutput& output_;
  std::mutex mutex_;
  size_t progressWidth_ = 0;  // the progress line on the terminal; 0 when none is shown
};
