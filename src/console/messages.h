// quibclean's own texts (help, messages, progress, a text report's own lines) in the
// user's language: Chinese when the user's display language is Chinese, English
// otherwise. What a report names (item titles, labels, summaries) reads as the window
// shows it, and the JSON reports' keys and values are the same in both.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>

struct Words {
  const char* english;
  const char* chinese;
};

// Chooses the language of what follows; a command line chooses it once, first.
void SpeakChinese(bool chinese);
bool SpeaksChinese();
// The words in the chosen language, each {1}, {2}, ... (up to {9}) replaced by that
// argument. Only the words are searched for the marks, never an argument put in.
std::string Say(const Words& words, std::initializer_list<std::string> args = {});
// A size in bytes as the window writes one, in the chosen language.
std::string SizeWords(uint64_t bytes);
