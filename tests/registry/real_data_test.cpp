// The registry rules on extracts from real machines: data that nobody here wrote.
#include <filesystem>

#include "registry/registry_data.h"
#include "registry/registry_items.h"
#include "registry/registry_restore.h"
#include "registry/scan_rules.h"
#include "support/engine_fixture.h"
#include "support/reg_file.h"

using platform::RegistryRoot;

namespace {

// Which item's rules each extract is for, by the start of its file name.
struct Area {
  const char* prefix;
  const wchar_t* settingsKey;
};

const Area kAreas[] = {
    {"typedurls__", L"ScanSeAddressHistory"},
    {"recentdocs__", L"ScanFileOpen"},
    {"paint__", L"ScanMsPaintHistory"},
    {"winrar__", L"ScanWinArcHistory"},
};

class RealDataTest : public EngineTest {
 protected:
  std::unique_ptr<CRegistryData> Item(const wchar_t* settingsKey) {
    const RegistryItemRules& rules = *FindRegistryItem(settingsKey);
    CleanerItemDesc desc;
    desc.rootKey = rules.root;
    desc.registryScan = rules.scan;
    desc.registryClean = rules.clean;
    auto item = std::make_unique<CRegistryData>(desc, rules.locations.data(), rules.locations.size());
    g_run.registryBackup = &registryBackup;
    item->run = &g_run;
    return item;
  }
  // Loads one extract into a platform of its own, scans and cleans it.
  void CheckArea(const RegistryItemRules& area, const std::string& path);
};

bool IsOrderValue(const std::wstring& name) { return name == L"MRUListEx" || name == L"MRUList"; }

}  // namespace

// Every history value of every extract is listed once and cleaned, and nothing else:
// the expectation comes from the file itself.
TEST_F(RealDataTest, HistoriesListEveryEntryAndCleanLeavesOnlyOrderValues) {
  int files = 0;
  for (const auto& file : std::filesystem::directory_iterator(RealDataFolder())) {
    const std::string name = file.path().filename().string();
    for (const Area& area : kAreas) {
      if (name.rfind(area.prefix, 0) != 0) continue;
      SCOPED_TRACE(name);
      ++files;
      CheckArea(*FindRegistryItem(area.settingsKey), file.path().string());
      memory.Install();  // the fixture's platform again, after the file's own
    }
  }
  EXPECT_GE(files, 20);
}

void RealDataTest::CheckArea(const RegistryItemRules& area, const std::string& path) {
  {
    {
      platform::memory::MemoryPlatform fresh;
      fresh.files.AddFolder(L"C:\\QuibSafe");
      std::vector<RegFileKey> keys = ReadRegFile(path);
      LoadRegFile(path, fresh.registry);
      std::vector<std::vector<std::wstring>> before;
      for (const wchar_t* location : area.locations) before.push_back(RegistryDump(area.root, location));
      std::vector<RegFileValue> values;
      for (const RegFileKey& key : keys) values.insert(values.end(), key.values.begin(), key.values.end());
      size_t expected = 0, kept = 0;
      for (const RegFileValue& v : values) {
        const bool empty = platform::FromUtf16Le(v.data.data(), v.data.size()).empty();
        const bool listed = area.scan == ScanRecentDocs        ? !IsOrderValue(v.name)
                            : area.scan == ScanArchiverHistory ? !empty
                            : area.scan == ScanTypedUrls       ? !v.name.empty()
                                                               : true;
        listed ? ++expected : ++kept;
      }
      g_reports.clear();
      auto item = Item(area.settingsKey);
      CRegistryBackupFile backup(kBackupFolder, {2026, 12, 13, 9, 30, 5});
      g_run.registryBackup = &backup;
      item->Scan();
      EXPECT_EQ(item->findings.size(), expected);
      EXPECT_EQ(ReportedTexts(NotifyEntryFound).size(), expected);
      EXPECT_GT(expected, 0u);
      item->Clean(nullptr);
      size_t remaining = 0;
      for (const wchar_t* location : area.locations) {
        for (const std::wstring& value : fresh.registry.ValueNames(area.root, location)) {
          ++remaining;
          if (area.scan == ScanRecentDocs) {
            EXPECT_TRUE(IsOrderValue(value)) << platform::ToUtf8(value);
          }
        }
        for (const std::wstring& sub : fresh.registry.SubkeyNames(area.root, location))
          for (const std::wstring& value : fresh.registry.ValueNames(area.root, std::wstring(location) + L"\\" + sub)) {
            ++remaining;
            EXPECT_TRUE(IsOrderValue(value)) << platform::ToUtf8(value);
          }
      }
      EXPECT_EQ(remaining, kept);

      // The run's backup puts back exactly what was there.
      ASSERT_FALSE(backup.Path().empty());
      const RegFileParse parsed = ParseRegFile(fresh.files.FileBytes(backup.Path()));
      ASSERT_EQ(parsed.error, L"");
      EXPECT_TRUE(ImportRegFileKeys(parsed.keys).failed.empty());
      for (size_t i = 0; i < area.locations.size(); ++i)
        EXPECT_EQ(RegistryDump(area.root, area.locations[i]), before[i]);
    }
  }
}

TEST_F(RealDataTest, LongTypedAddressIsShownWhole) {
  LoadRegFile(RealDataFolder() + "/typedurls__notatin_win7_ntuser.reg", memory.registry);
  auto item = Item(L"ScanSeAddressHistory");
  item->Scan();
  const auto found = ReportedTexts(NotifyEntryFound);
  ASSERT_EQ(found.size(), 6u);
  const std::wstring& url3 = found[2];
  EXPECT_NE(url3.find(L":url3\\http"), std::wstring::npos);
  EXPECT_GT(url3.size() - url3.find(L"\\http") - 1, 130u);  // longer than a 260-byte buffer holds
}

// The uninstall list of a real machine, on a disk where one of its programs is still
// installed: only entries whose program is gone are stale.
TEST_F(RealDataTest, UninstallEntriesOfARealMachine) {
  LoadRegFile(RealDataFolder() + "/uninstall__regipy_ntuser_software_partial.reg", memory.registry);
  fs.AddFile(L"C:\\Users\\tony\\Anaconda3\\Uninstall-Anaconda3.exe");
  fs.AddFile(L"C:\\Users\\tony\\Anaconda3\\Removedistorm3.exe");
  const std::wstring loc = L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall";
  auto item = Item(L"ScanInvalUninstall");
  item->Scan();
  const auto all = memory.registry.SubkeyNames(RegistryRoot::LocalMachine, loc);
  ASSERT_EQ(all.size(), 5u);
  // The two Anaconda entries point at programs that exist (one behind an argument with
  // a backslash of its own); the other three programs are gone.
  EXPECT_EQ(item->findings.size(), 3u);
  for (const Finding& stale : item->findings) {
    EXPECT_TRUE(stale.IsWholeKey());
    EXPECT_EQ(stale.path.find(L"naconda"), std::wstring::npos) << platform::ToUtf8(stale.path);
  }
  item->Clean(nullptr);
  EXPECT_EQ(memory.registry.SubkeyNames(RegistryRoot::LocalMachine, loc).size(), 2u);
}
