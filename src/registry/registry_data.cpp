#include "registry/registry_data.h"

#include <algorithm>

#include "platform/platform.h"
#include "platform/text.h"
#include "registry/registry_backup.h"

using platform::RegistryRoot;

CRegistryData::CRegistryData(const CleanerItemDesc& desc, const wchar_t* const* keyPaths, size_t keyPathCount) {
  TakeItemDescription(desc);
  rootKey = desc.rootKey;
  registryScan = desc.registryScan;
  registryClean = desc.registryClean;
  registryCount = 0;
  countsFiles = false;
  for (size_t i = 0; i < keyPathCount; ++i) locations.push_back(keyPaths[i]);
}

void CRegistryData::Scan() {
  if (!registryScan) return;
  for (const std::wstring& location : locations) registryScan(rootKey, location, this);
}

void CRegistryData::Clean(IItemTree* tree) {
  if (!registryClean) return;
  CleanListed(tree, [&](const std::vector<size_t>& ticked) { CleanFindings(ticked); });
}

void CRegistryData::CleanFindings(const std::vector<size_t>& chosen) {
  if (chosen.empty()) return;
  registryClean(this, chosen);
  for (const size_t index : chosen)
    if (findings[index].IsDeleted()) cleaned.registry += findings[index].weight;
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
  platform::ReplaceAll(text, L"%" + name + L"%", *value);
}

namespace {

bool Exists(const std::wstring& path) { return !path.empty() && platform::Files().PathExists(path); }

}  // namespace

int ResolveCommandPath(const std::wstring& original) {
  if (original.size() < 3) return 1;
  std::wstring text = original;
  platform::ReplaceAll(text, L"\"", L"");
  platform::ReplaceAll(text, L"\\\\?\\", L"");
  platform::ReplaceAll(text, L"\\??\\", L"");
  ExpandLeadingEnvVar(text);
  if (Exists(text)) return 1;
  // Not a drive path, or nothing left after the expansion: nothing to judge, and a
  // record is only ever deleted for a file known to be missing.
  if (text.size() < 2 || text[1] != L':') return 1;

  // Every cut below is by position: a folder name that appears again further down the
  // path (C:\Foo\Foo\app.exe) must not be cut out there too, or a present file
  // would be judged missing.

  // A command line with arguments: the final component cut at its first space (or
  // dropped, so that the folder alone is tested).
  const std::wstring saved = text;
  const size_t lastSlash = text.rfind(L'\\');
  const size_t nameStart = lastSlash == std::wstring::npos ? 0 : lastSlash + 1;
  const std::wstring component = text.substr(nameStart);
  text.resize(nameStart);
  const size_t space = component.find(L' ');
  if (space != std::wstring::npos) text += component.substr(0, space);
  if (Exists(text)) return 1;

  // An unquoted path with spaces: walk down the folders that exist, then try the rest
  // one character at a time.
  text = saved;
  const size_t firstSlash = text.find(L'\\');
  const std::wstring driveRoot = firstSlash == std::wstring::npos ? text : text.substr(0, firstSlash + 1);
  if (!Exists(driveRoot)) return 0;
  std::wstring remainder = text.substr(driveRoot.size());
  std::wstring current = driveRoot, segment, rest;
  for (;;) {
    if (!Exists(current)) {
      current.resize(current.size() - segment.size());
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
    remainder.erase(0, slash + 1);
  }
  for (wchar_t c : rest) {
    current += c;
    if (Exists(current)) return 1;
  }
  return 0;
}

namespace {

// Deletes what the backup of a whole key holds, values first, then each key bottom-up
// once it is empty, never through a registry link. What was written to the key since it
// was backed up stays, and with it the key: the finding is then left, not deleted.
bool DeleteBackedUpKey(const Finding& finding) {
  platform::IRegistry& registry = platform::Registry();
  if (!finding.registry) return false;
  const std::vector<BackedUpKey>& backedUp = finding.registry->backedUp;
  for (auto saved = backedUp.rbegin(); saved != backedUp.rend(); ++saved) {
    if (registry.IsLink(finding.root, saved->path)) return false;
    if (auto key = registry.OpenKey(finding.root, saved->path, platform::kKeyAllAccess))
      for (const std::wstring& name : saved->valueNames) key->DeleteValue(name);
    registry.DeleteEmptyKey(finding.root, saved->path);
  }
  return !backedUp.empty() && !registry.OpenKey(finding.root, finding.path, platform::kKeyRead);
}

}  // namespace

void DeleteFoundEntries(ICleanerBase* cleaner, const std::vector<size_t>& chosen) {
  // Every chosen finding is first written to the run's backup, and the backup through
  // to the disk; only then are the findings it holds deleted. Nothing is deleted that
  // could not be backed up.
  IRegistryBackup* backup = cleaner->run ? cleaner->run->registryBackup : nullptr;
  if (!backup) return;
  std::vector<Finding*> saved;
  for (const size_t index : chosen) {
    Finding& finding = cleaner->findings[index];
    if (backup->Save(finding) == IRegistryBackup::Saved::Held)
      saved.push_back(&finding);
    else
      finding.outcome = FindingOutcome::Failed;
  }
  if (saved.empty()) return;
  if (!backup->Commit()) {
    for (Finding* finding : saved) finding->outcome = FindingOutcome::Failed;
    return;
  }
  // Findings of one key come one after another: the key is opened once for them.
  std::unique_ptr<platform::IRegistryKey> key;
  const Finding* keyOf = nullptr;
  for (Finding* saving : saved) {
    Finding& finding = *saving;
    bool deleted = false;
    if (finding.IsWholeKey()) {
      deleted = DeleteBackedUpKey(finding);
    } else {
      if (!keyOf || keyOf->root != finding.root || keyOf->path != finding.path) {
        // A value is deleted in the key the scan read, never through a link put there since.
        key = platform::Registry().IsLink(finding.root, finding.path)
                  ? nullptr
                  : platform::Registry().OpenKey(finding.root, finding.path, platform::kKeyAllAccess);
        keyOf = &finding;
      }
      deleted = key && key->DeleteValue(finding.ValueName());
    }
    finding.outcome = deleted ? FindingOutcome::Deleted : FindingOutcome::Failed;
  }
}
