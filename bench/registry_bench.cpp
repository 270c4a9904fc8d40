// What writing the backup first costs a registry clean: the registry items scan
// and clean the real registry extracts under Wine, alternately backed up as every run
// is and deleting with no backup at all, and the clean times are compared.
//
//   registry_bench.exe EXTRACTS_FOLDER BACKUP_FOLDER [REPEATS]
//
// Both folders are Windows paths ending in a backslash. The extracts are imported again
// (through the program's own import) before every clean, and are left in the registry
// as the last clean leaves them.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/own_files.h"
#include "platform/text.h"
#include "platform/win32/win32_platform.h"
#include "registry/reg_file.h"
#include "registry/registry_backup.h"
#include "registry/registry_data.h"
#include "registry/registry_items.h"
#include "registry/registry_restore.h"

namespace {

// Deletes with nothing written first: the floor the backup is measured against. A whole
// key's clean deletes what it was told the key held, so its names are walked.
class NoBackup : public IRegistryBackup {
 public:
  Saved Save(Finding& finding) override {
    if (finding.IsWholeKey()) Walk(finding.root, finding.path, finding.registry->backedUp);
    return Saved::Held;
  }
  bool Commit() override { return true; }

 private:
  static void Walk(platform::RegistryRoot root, const std::wstring& path, std::vector<BackedUpKey>& keys) {
    auto key = platform::Registry().OpenKey(root, path, platform::kKeyRead);
    if (!key) return;
    keys.push_back({path, {}});
    std::wstring name;
    for (uint32_t i = 0; key->EnumValue(i, name); ++i) keys.back().valueNames.push_back(name);
    std::vector<std::wstring> subkeys;
    for (uint32_t i = 0; key->EnumKey(i, name); ++i) subkeys.push_back(name);
    for (const std::wstring& subkey : subkeys) Walk(root, path + L"\\" + subkey, keys);
  }
};

std::vector<RegFileKey> LoadExtracts(const std::wstring& folder) {
  std::vector<RegFileKey> keys;
  auto find = platform::Files().FindFirst(folder + L"*.reg");
  for (bool more = find != nullptr; more; more = find->Next()) {
    const RegFileParse parsed = ReadRegFileAt(find->Entry().fullPath).value_or(RegFileParse{{}, L"unreadable"});
    if (!parsed.error.empty()) {
      std::fprintf(stderr, "%s: %s\n", platform::ToUtf8(find->Entry().fullPath).c_str(),
                   platform::ToUtf8(parsed.error).c_str());
      continue;
    }
    keys.insert(keys.end(), parsed.keys.begin(), parsed.keys.end());
  }
  return keys;
}

struct CleanRun {
  double seconds = 0;
  uint32_t deleted = 0;
};

// Scans the registry items, then times their cleans.
CleanRun ScanAndClean(IRegistryBackup& backup) {
  std::vector<std::unique_ptr<CRegistryData>> items;
  RunContext context;
  context.registryBackup = &backup;
  for (const RegistryItemRules& rules : RegistryItems()) {
    CleanerItemDesc desc;
    desc.rootKey = rules.root;
    desc.registryScan = rules.scan;
    desc.registryClean = rules.clean;
    items.push_back(std::make_unique<CRegistryData>(desc, rules.locations.data(), rules.locations.size()));
    items.back()->run = &context;
    items.back()->Scan();
  }
  CleanRun run;
  const auto start = std::chrono::steady_clock::now();
  for (auto& item : items) item->Clean(nullptr);
  run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  for (auto& item : items) run.deleted += item->cleaned.registry;
  return run;
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: registry_bench EXTRACTS_FOLDER BACKUP_FOLDER [REPEATS]\n");
    return 2;
  }
  platform::win32::Win32Platform system;
  const std::wstring extracts = platform::FromUtf8(argv[1]), backups = platform::FromUtf8(argv[2]);
  const int repeats = argc > 3 ? std::max(1, std::atoi(argv[3])) : 7;
  const std::vector<RegFileKey> keys = LoadExtracts(extracts);
  size_t values = 0;
  for (const RegFileKey& key : keys) values += key.values.size();
  std::printf("extracts: %zu key sections, %zu values\n", keys.size(), values);

  std::vector<double> with, without;
  uint32_t deletedWith = 0, deletedWithout = 0;
  for (int i = 0; i < repeats; ++i) {
    ImportRegFileKeys(keys);
    NoBackup none;
    const CleanRun bare = ScanAndClean(none);
    without.push_back(bare.seconds);
    deletedWithout = bare.deleted;

    ImportRegFileKeys(keys);
    CRegistryBackupFile file(backups, platform::System().Now().value_or(platform::LocalTime{}));
    const CleanRun backed = ScanAndClean(file);
    with.push_back(backed.seconds);
    deletedWith = backed.deleted;
    if (file.Failed()) std::fprintf(stderr, "the backup could not be written in %s\n", argv[2]);
  }
  for (const RegistryBackupInfo& made : ListRegistryBackups(backups)) platform::RemoveOwnFile(made.path);
  const double medianWith = Median(with), medianWithout = Median(without);
  std::printf("registry entries deleted per clean: %u with the backup, %u without\n", deletedWith, deletedWithout);
  std::printf("clean, median of %d: %.1f ms with the backup, %.1f ms without, ratio %.2f\n", repeats, medianWith * 1000,
              medianWithout * 1000, medianWith / medianWithout);
  return deletedWith == deletedWithout ? 0 : 1;
}
