// Loads a regedit export ("Windows Registry Editor Version 5.00", UTF-16LE) into the
// in-memory registry, so that tests run on the same files that Wine's regedit imports.
#pragma once

#include <string>
#include <vector>

#include "platform/memory/memory_platform.h"
#include "registry/reg_file.h"

// The keys of the file with their values, in file order; throws when the file cannot be
// read or is no well-formed export.
std::vector<RegFileKey> ReadRegFile(const std::string& path);
void LoadRegFile(const std::string& path, platform::memory::MemoryRegistry& registry);
// Every key below root\path (itself included) and every value with its type and data,
// one sorted line each, read through the installed registry: two dumps are equal when
// the trees hold the same, whatever order their values were set in.
std::vector<std::wstring> RegistryDump(platform::RegistryRoot root, const std::wstring& path);
std::vector<uint8_t> Bytes(std::initializer_list<int> values);
// Text as the registry stores it: UTF-16LE with its terminating zero.
std::vector<uint8_t> TextBytes(std::wstring_view text);
// Every kind of value a registry can hold, with the names and data that need care:
// every type, the default value, empty and unterminated text, line breaks, quotes,
// backslashes, Chinese, and data longer than any fixed read buffer.
std::vector<RegFileValue> EveryKindOfValue();
// The folder of the real registry extracts, beside the repository.
std::string RealDataFolder();
