#include "registry/registry_data.h"

#include "platform/platform.h"

using platform::RegistryRoot;

CRegistryData::CRegistryData(const CleanerItemDesc& desc, const wchar_t* const* keyPaths, size_t keyPathCount) {
  TakeItemDescription(desc);
  rootKey = desc.rootKey;
  registryScan = desc.registryScan;
  registryClean = desc.registryClean;
  registryCount = 0;
  countsFiles = 0;
  for (size_t i = 0; i < keyPathCount; ++i) locations.push_back(keyPaths[i]);
}

void CRegistryData::Scan() {
  if (!registryScan) return;
  for (const std::wstring& location : locations) registryScan(rootKey, location, this);
}

void CRegistryData::Clean(IItemTree*) {
  if (!registryClean) return;
  registryClean(this);
  foundEntries.clear();
}

std::wstring RootKeyName(RegistryRoot root) {
  switch (root) {
    case RegistryRoot::ClassesRoot:
      return L"HKEY_CLASSES_ROOT";
    case RegistryRoot::CurrentUser:
      return L"HKEY_CURRENT_USER";
    case RegistryRoot::LocalMachine:
      return L"HKEY_LOCAL_MACHINE";
    case RegistryRoot::Users:
      return L"HKEY_USERS";
    case RegistryRoot::CurrentConfig:
      return L"HKEY_CURRENT_CONFIG";
    case RegistryRoot::DynData:
      return L"HKEY_DYN_DATA";
    case RegistryRoot::PerformanceData:
    case RegistryRoot::None:
      break;
  }
  return std::wstring();
}

void ReplaceAll(std::wstring& text, std::wstring_view old, std::wstring_view replacement) {
  if (old.empty()) return;
  for (size_t at = text.find(old); at != std::wstring::npos; at = text.find(old, at + replacement.size()))
    text.replace(at, old.size(), replacement);
}

void ExpandLeadingEnvVar(std::wstring& text) {
  // The value is read into a buffer of this many characters; a longer one is not read.
  constexpr size_t kValueChars = 260;
  if (text.empty() || text[0] != L'%') return;
  const size_t end = text.find(L'%', 1);
  if (end == std::wstring::npos) {
    text.clear();
    return;
  }
  const std::wstring name = text.substr(1, end - 1);
  const auto value = name.empty() ? std::nullopt : platform::System().EnvironmentVariable(name);
  if (!value || value->empty()) {
    text.clear();
    return;
  }
  if (value->size() >= kValueChars) return;
  ReplaceAll(text, L"%" + name + L"%", *value);
}

namespace {

bool Exists(const std::wstring& path) { return !path.empty() && platform::Files().PathExists(path); }

}  // namespace

int ResolveCommandPath(const std::wstring& original) {
  if (original.size() < 3) return 1;
  std::wstring text = original;
  ReplaceAll(text, L"\"", L"");
  ReplaceAll(text, L"\\\\?\\", L"");
  ReplaceAll(text, L"\\??\\", L"");
  ExpandLeadingEnvVar(text);
  if (Exists(text)) return 1;
  // Not a drive path, or nothing left after the expansion: nothing to judge, and a
  // record is only ever deleted for a file known to be missing.
  if (text.size() < 2 || text[1] != L':') return 1;

  // A command line with arguments: the final component cut at its first space (or
  // dropped, so that the folder alone is tested).
  const std::wstring saved = text;
  const size_t lastSlash = text.rfind(L'\\');
  const std::wstring component = lastSlash == std::wstring::npos ? text : text.substr(lastSlash + 1);
  ReplaceAll(text, component, L"");
  const size_t space = component.find(L' ');
  if (space != std::wstring::npos) text += component.substr(0, space);
  if (Exists(text)) return 1;

  // An unquoted path with spaces: walk down the folders that exist, then try the rest
  // one character at a time.
  text = saved;
  const size_t firstSlash = text.find(L'\\');
  const std::wstring driveRoot = firstSlash == std::wstring::npos ? text : text.substr(0, firstSlash + 1);
  if (!Exists(driveRoot)) return 0;
  std::wstring remainder = text;
  ReplaceAll(remainder, driveRoot, L"");
  std::wstring current = driveRoot, segment, rest;
  for (;;) {
    if (!Exists(current)) {
      ReplaceAll(current, segment, L"");
      rest = segment;
      break;
    }
    const size_t slash = remainder.find(L'\\');
    if (slash == std::wstring::npos) {
      rest = remainder;
      break;
    }
    segment = remainder.substr(0, slash + 1);
    current += segment;
    ReplaceAll(remainder, segment, L"");
  }
  for (wchar_t c : rest) {
    current += c;
    if (Exists(current)) return 1;
  }
  return 0;
}

namespace {

using KeyPtr = std::unique_ptr<platform::IRegistryKey>;

KeyPtr Open(RegistryRoot root, const std::wstring& path) {
  return platform::Registry().OpenKey(root, path, platform::kKeyAllAccess);
}

const std::wstring& FirstLocation(const ICleanerBase& cleaner) {
  static const std::wstring kNone;
  return cleaner.locations.empty() ? kNone : cleaner.locations.front();
}

}  // namespace

// Failures to open or delete are ignored here: a record already gone stays gone.

void DeleteValuesInEveryLocation(ICleanerBase* cleaner) {
  for (const std::wstring& location : cleaner->locations) {
    KeyPtr key = Open(cleaner->rootKey, location);
    if (!key) continue;
    for (const std::wstring& name : cleaner->foundEntries) key->DeleteValue(name);
  }
}

void DeleteFoundValues(ICleanerBase* cleaner) {
  if (cleaner->foundEntries.empty()) return;
  KeyPtr key = Open(cleaner->rootKey, FirstLocation(*cleaner));
  if (!key) return;
  for (const std::wstring& name : cleaner->foundEntries) key->DeleteValue(name);
}

void DeleteFoundSubkeys(ICleanerBase* cleaner) {
  for (const std::wstring& subkey : cleaner->foundEntries)
    platform::Registry().DeleteKeyTree(cleaner->rootKey, FirstLocation(*cleaner) + L"\\" + subkey);
}

void DeleteMruEntries(ICleanerBase* cleaner) {
  for (const std::wstring& entry : cleaner->foundEntries) {
    const size_t slash = entry.find(L'\\');
    std::wstring path = FirstLocation(*cleaner);
    if (slash != std::wstring::npos && slash > 0) path += L"\\" + entry.substr(0, slash);
    if (KeyPtr key = Open(cleaner->rootKey, path))
      key->DeleteValue(slash == std::wstring::npos ? entry : entry.substr(slash + 1));
  }
}

void DeleteKeyedValues(ICleanerBase* cleaner) {
  for (const std::wstring& entry : cleaner->foundEntries) {
    const size_t slash = entry.rfind(L'\\');
    if (slash == std::wstring::npos) continue;
    if (KeyPtr key = Open(cleaner->rootKey, entry.substr(0, slash))) key->DeleteValue(entry.substr(slash + 1));
  }
}
