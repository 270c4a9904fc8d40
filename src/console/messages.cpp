/*
 * Keeps the chosen language in one atomic flag that Say and SizeWords read on every call. Say
 * picks the English or Chinese text and fills its numbered marks from the arguments.
 */
#include "console/messages.h"

#include <atomic>
#include <vector>

#include "engine/result_text.h"
#include "platform/text.h"

namespace {
std::atomic<bool> chinese{false};
}  // namespace

void SpeakChinese(bool speak) { chinese = speak; }

bool SpeaksChinese() { return chinese; }

std::string Say(const Words& words, std::initializer_list<std::string> args) {
  const std::string text = chinese ? words.chinese : words.english;
  const std::vector<std::string> given(args);
  std::string said;
  said.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    // A mark is a single digit from 1 to 9 in braces. A mark with no argument, such as {3} with
    // two arguments given, is copied as it stands.
    if (text[i] == '{' && i + 2 < text.size() && text[i + 1] >= '1' && text[i + 1] <= '9' && text[i + 2] == '}') {
      const size_t which = size_t(text[i + 1] - '1');
      if (which < given.size()) {
        said += given[which];
        i += 2;
        continue;
      }
    }
    said += text[i];
  }
  return said;
}

std::string SizeWords(uint64_t bytes) {
  // The window's size text but for its smallest unit, which it writes in Chinese.
  if (!chinese && bytes <= 1024) return std::to_string(bytes) + (bytes == 1 ? " byte" : " bytes");
  return platform::ToUtf8(FormatSize(bytes));
}
