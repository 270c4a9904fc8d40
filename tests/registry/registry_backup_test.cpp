// The backup of registry deletions: written before anything is deleted, whole, and
// nothing deleted that it does not hold.
#include "registry/registry_backup.h"

#include "registry/registry_data.h"
#include "registry/registry_items.h"
#include "registry/registry_restore.h"
#include "support/engine_fixture.h"
#include "support/reg_file.h"

using platform::RegistryRoot;

namespace {

constexpr RegistryRoot kUser = RegistryRoot::CurrentUser;
constexpr RegistryRoot kMachine = RegistryRoot::LocalMachine;
const std::wstring kTypedUrls = L"Software\\Microsoft\\Internet Explorer\\TypedURLs";
const std::wstring kUninstall = L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall";
const std::wstring kStale = kUninstall + L"\\QuibGone";

class RegistryBackupTest : public EngineTest {
 protected:
  // Every kind of value among the typed addresses, whose values are deleted one by one,
  // and in a stale uninstall entry and its subkeys, which go as a whole.
  void SetUp() override {
    EngineTest::SetUp();
    for (const RegFileValue& v : EveryKindOfValue()) {
      reg.SetValue(kUser, kTypedUrls, v.name, v.type, v.data);
      reg.SetValue(kMachine, kStale, v.name, v.type, v.data);
      reg.SetValue(kMachine, kStale + L"\\Nested\\Deeper", v.name, v.type, v.data);
    }
    reg.SetString(kMachine, kStale, L"UninstallString", L"C:\\QuibGone\\uninst.exe");
    reg.SetString(kMachine, kUninstall + L"\\Present", L"UninstallString", L"C:\\App\\uninst.exe");
    fs.AddFile(L"C:\\App\\uninst.exe");
  }
  std::unique_ptr<CRegistryData> Scanned(const wchar_t* settingsKey, IRegistryBackup* backup) {
    const RegistryItemRules& rules = *FindRegistryItem(settingsKey);
    CleanerItemDesc desc;
    desc.rootKey = rules.root;
    desc.registryScan = rules.scan;
    desc.registryClean = rules.clean;
    auto item = std::make_unique<CRegistryData>(desc, rules.locations.data(), rules.locations.size());
    g_run.registryBackup = backup;
    item->run = &g_run;
    item->Scan();
    return item;
  }
  // Both items' areas, whatever order their values are in.
  std::vector<std::wstring> Dump() {
    std::vector<std::wstring> lines = RegistryDump(kUser, kTypedUrls);
    for (const std::wstring& line : RegistryDump(kMachine, kUninstall)) lines.push_back(line);
    return lines;
  }
  // Cleans both items, backed up by backup.
  void CleanBoth(IRegistryBackup* backup) {
    Scanned(L"ScanSeAddressHistory", backup)->Clean(nullptr);
    Scanned(L"ScanInvalUninstall", backup)->Clean(nullptr);
  }

  platform::memory::MemoryRegistry& reg = memory.registry;
};

}  // namespace

TEST_F(RegistryBackupTest, ACleanIsUndoneExactlyByItsBackup) {
  const std::vector<std::wstring> before = Dump();
  auto urls = Scanned(L"ScanSeAddressHistory", &registryBackup);
  auto uninstall = Scanned(L"ScanInvalUninstall", &registryBackup);
  ASSERT_EQ(urls->findings.size(), EveryKindOfValue().size() - 1);  // not the default value
  ASSERT_EQ(uninstall->findings.size(), 1u);
  urls->Clean(nullptr);
  uninstall->Clean(nullptr);
  EXPECT_EQ(reg.ValueNames(kUser, kTypedUrls), std::vector<std::wstring>{L""});
  EXPECT_FALSE(reg.KeyExists(kMachine, kStale));
  EXPECT_EQ(urls->cleaned.left + uninstall->cleaned.left, 0u);
  EXPECT_FALSE(registryBackup.Failed());

  EXPECT_EQ(registryBackup.Path(), std::wstring(kBackupFolder) + L"20261213-093005.reg");
  const RegFileParse parsed = ParseRegFile(fs.FileBytes(registryBackup.Path()));
  ASSERT_EQ(parsed.error, L"");
  // The typed addresses share one section; the stale entry comes with each of its subkeys.
  std::vector<std::wstring> sections;
  for (const RegFileKey& key : parsed.keys) sections.push_back(key.path);
  EXPECT_EQ(sections,
            (std::vector<std::wstring>{kTypedUrls, kStale, kStale + L"\\Nested", kStale + L"\\Nested\\Deeper"}));

  const RegistryRestore restored = ImportRegFileKeys(parsed.keys);
  EXPECT_TRUE(restored.failed.empty());
  EXPECT_EQ(restored.keys, 4u);
  EXPECT_EQ(Dump(), before);
}

TEST_F(RegistryBackupTest, NothingIsDeletedThatTheBackupDoesNotHold) {
  const std::vector<std::wstring> before = Dump();
  const platform::LocalTime start{2026, 12, 13, 10, 0, 0};

  CleanBoth(nullptr);  // no backup at all
  EXPECT_EQ(Dump(), before);

  fs.AddFile(L"C:\\QuibSafe\\RegistryBackup");  // the folder cannot be made
  CRegistryBackupFile noFolder(kBackupFolder, start);
  CleanBoth(&noFolder);
  EXPECT_EQ(Dump(), before);
  EXPECT_TRUE(noFolder.Failed());
  EXPECT_EQ(noFolder.Path(), L"");
  fs.Remove(L"C:\\QuibSafe\\RegistryBackup");

  fs.spaceLeft = 0;  // a full disk
  CRegistryBackupFile fullDisk(kBackupFolder, start);
  CleanBoth(&fullDisk);
  EXPECT_EQ(Dump(), before);
  EXPECT_TRUE(fullDisk.Failed());
  EXPECT_TRUE(ListRegistryBackups(kBackupFolder).empty());  // no empty file left to look like one
  fs.spaceLeft.reset();

  // A subkey that cannot be read: the key is not backed up whole, so it stays; the
  // typed addresses go. The file was written, so the run did not fail.
  reg.DenyAccess(kMachine, kStale + L"\\Nested");
  CRegistryBackupFile partly(kBackupFolder, start);
  CleanBoth(&partly);
  EXPECT_TRUE(reg.KeyExists(kMachine, kStale));
  EXPECT_EQ(reg.ValueNames(kUser, kTypedUrls), std::vector<std::wstring>{L""});
  EXPECT_FALSE(partly.Failed());
  EXPECT_EQ(ParseRegFile(fs.FileBytes(partly.Path())).keys.size(), 1u);
}

// A disk that fills during a run: what the earlier cleans backed up stays whole and
// restorable; nothing of the clean that could not be written is deleted.
TEST_F(RegistryBackupTest, ADiskThatFillsMidRunKeepsTheBackupWhole) {
  const std::vector<std::wstring> before = Dump();
  Scanned(L"ScanSeAddressHistory", &registryBackup)->Clean(nullptr);
  fs.spaceLeft = 100;
  auto uninstall = Scanned(L"ScanInvalUninstall", &registryBackup);
  uninstall->Clean(nullptr);
  EXPECT_TRUE(registryBackup.Failed());
  EXPECT_TRUE(reg.KeyExists(kMachine, kStale));
  EXPECT_EQ(uninstall->cleaned.left, 1u);

  const RegFileParse parsed = ParseRegFile(fs.FileBytes(registryBackup.Path()));
  ASSERT_EQ(parsed.error, L"");
  ASSERT_EQ(parsed.keys.size(), 1u);
  EXPECT_EQ(parsed.keys[0].path, kTypedUrls);
  fs.spaceLeft.reset();
  EXPECT_TRUE(ImportRegFileKeys(parsed.keys).failed.empty());
  EXPECT_EQ(Dump(), before);
}

TEST_F(RegistryBackupTest, BackupsAreListedNewestFirstAndTheOldestPruned) {
  const std::wstring folder = kBackupFolder;
  fs.AddFolder(folder);
  for (const wchar_t* name :
       {L"20261213-093005.reg", L"20261213-093005_2.reg", L"20261213-093005_10.reg", L"20251231-235959.reg",
        L"20261101-000000.reg", L"notes.reg", L"2026121-093005.reg", L"20261213-093005_x.reg", L"readme.txt"})
    fs.AddFile(folder + name);
  fs.AddFolder(folder + L"20270101-000000.reg");

  std::vector<std::wstring> names;
  for (const RegistryBackupInfo& backup : ListRegistryBackups(folder)) names.push_back(backup.name);
  EXPECT_EQ(names, (std::vector<std::wstring>{L"20261213-093005_10.reg", L"20261213-093005_2.reg",
                                              L"20261213-093005.reg", L"20261101-000000.reg", L"20251231-235959.reg"}));
  EXPECT_EQ(ListRegistryBackups(folder)[3].time.month, 11);

  PruneRegistryBackups(folder, 2, folder + L"20261213-093005_10.reg");
  names.clear();
  for (const RegistryBackupInfo& backup : ListRegistryBackups(folder)) names.push_back(backup.name);
  EXPECT_EQ(names, (std::vector<std::wstring>{L"20261213-093005_10.reg", L"20261213-093005_2.reg"}));
  for (const wchar_t* other : {L"notes.reg", L"readme.txt", L"20261213-093005_x.reg", L"20270101-000000.reg"})
    EXPECT_TRUE(fs.PathExists(folder + other)) << platform::ToUtf8(other);

  // A clock that was once ahead: backups dated later than this run are neither counted
  // nor removed, so this run's backup and the one before it stay.
  for (int year = 2030; year < 2033; ++year) fs.AddFile(folder + platform::FormatText(L"%d0101-000000.reg", year));
  fs.AddFile(folder + L"20261214-000000.reg");
  PruneRegistryBackups(folder, 2, folder + L"20261213-093005_2.reg");
  names.clear();
  for (const RegistryBackupInfo& backup : ListRegistryBackups(folder)) names.push_back(backup.name);
  EXPECT_EQ(names,
            (std::vector<std::wstring>{L"20320101-000000.reg", L"20310101-000000.reg", L"20300101-000000.reg",
                                       L"20261214-000000.reg", L"20261213-093005_10.reg", L"20261213-093005_2.reg"}));

  // A run in a second that already has backups is named after them.
  CRegistryBackupFile backup(folder, {2026, 12, 13, 9, 30, 5});
  CleanBoth(&backup);
  EXPECT_EQ(backup.Path(), folder + L"20261213-093005_11.reg");
}

// The backup folder is beside the program, in the user's folder: a link planted there
// in its place is never written through, and the bound never deletes through it nor
// through a backup-named link to a file elsewhere.
TEST_F(RegistryBackupTest, LinksPlantedAmongTheBackupsAreNeverFollowed) {
  const std::wstring elsewhere = L"C:\\Users\\user\\Documents\\Taxes\\";
  for (int day = 1; day <= 3; ++day) fs.AddFile(elsewhere + platform::FormatText(L"202001%02d-000001.reg", day));
  fs.AddFolder(L"C:\\QuibSafe");
  fs.AddFolderLink(L"C:\\QuibSafe\\RegistryBackup", elsewhere.substr(0, elsewhere.size() - 1));
  const std::vector<std::wstring> before = Dump();
  CRegistryBackupFile linked(kBackupFolder, {2026, 12, 13, 9, 30, 5});
  CleanBoth(&linked);
  EXPECT_TRUE(linked.Failed());
  EXPECT_EQ(Dump(), before);  // nothing deleted without its backup
  PruneRegistryBackups(kBackupFolder, 1, std::wstring(kBackupFolder) + L"20261213-093005.reg");
  for (int day = 1; day <= 3; ++day)
    EXPECT_TRUE(fs.PathExists(elsewhere + platform::FormatText(L"202001%02d-000001.reg", day)));

  fs.Remove(L"C:\\QuibSafe\\RegistryBackup");
  fs.AddFolder(kBackupFolder);
  const std::wstring letter = L"C:\\Users\\user\\Documents\\letter.txt";
  fs.SetFileBytes(letter, "dear user");
  fs.AddFileLink(std::wstring(kBackupFolder) + L"20200101-000001.reg", letter);
  fs.AddFile(std::wstring(kBackupFolder) + L"20200102-000001.reg");
  PruneRegistryBackups(kBackupFolder, 0, std::wstring(kBackupFolder) + L"20261213-093005.reg");
  EXPECT_EQ(fs.FileBytes(letter), "dear user");
  EXPECT_TRUE(fs.PathExists(std::wstring(kBackupFolder) + L"20200101-000001.reg"));  // the link is left alone
  EXPECT_FALSE(fs.PathExists(std::wstring(kBackupFolder) + L"20200102-000001.reg"));
}

// A backup cut short anywhere (a kill during a later clean's write, a full disk): what
// a restore reads of it is exactly the sections written whole before the cut, and never
// a value of a section the cut went through, which would replace a live value with a
// fragment of the one backed up.
TEST_F(RegistryBackupTest, ABackupCutAnywhereGivesOnlyItsWholeSections) {
  CleanBoth(&registryBackup);
  const std::string bytes = fs.FileBytes(registryBackup.Path());
  const RegBackupRead whole = ReadRegBackup(bytes);
  ASSERT_TRUE(whole.isBackup);
  ASSERT_EQ(whole.parse.error, L"");
  ASSERT_EQ(whole.incomplete, L"");
  ASSERT_EQ(whole.parse.keys.size(), 4u);
  // The first section (the typed addresses) ends where its mark does.
  const std::string firstEnd = RegBackupSectionEnd(0).substr(0, 20);
  const size_t firstSection = bytes.find(firstEnd);
  ASSERT_NE(firstSection, std::string::npos);

  auto same = [](const RegFileKey& a, const RegFileKey& b) {
    if (a.root != b.root || a.path != b.path || a.values.size() != b.values.size()) return false;
    for (size_t i = 0; i < a.values.size(); ++i)
      if (a.values[i].name != b.values[i].name || a.values[i].type != b.values[i].type ||
          a.values[i].data != b.values[i].data)
        return false;
    return true;
  };
  size_t withFirst = 0;
  for (size_t cut = RegBackupStart().size(); cut < bytes.size(); cut += cut < firstSection + 200 ? 7 : 4099) {
    const RegBackupRead read = ReadRegBackup(bytes.substr(0, cut));
    ASSERT_EQ(read.parse.error, L"") << cut;
    ASSERT_TRUE(read.parse.keys.empty() || read.parse.keys.size() == 1) << cut;
    if (read.parse.keys.empty()) continue;
    ++withFirst;
    EXPECT_TRUE(same(read.parse.keys[0], whole.parse.keys[0])) << cut;
    // A cut that left more than line breaks of the next section names it.
    if (cut > firstSection + 200) {
      EXPECT_EQ(read.incomplete, L"HKEY_LOCAL_MACHINE\\" + kStale) << cut;
    }
  }
  EXPECT_GT(withFirst, 0u);
}

// A restore reads a backup up to a bound: the clean never deletes what would take its
// backup past it, so every backup it writes can be put back.
TEST_F(RegistryBackupTest, NothingIsDeletedThatWouldTakeTheBackupPastWhatARestoreReads) {
  reg.DeleteKeyTree(kUser, kTypedUrls);
  const std::vector<uint8_t> nineMegabytes(9 << 20, 0x5A);  // 60 MB as export text
  reg.SetValue(kUser, kTypedUrls, L"url1", platform::kRegBinary, nineMegabytes);
  reg.SetValue(kUser, kTypedUrls, L"url2", platform::kRegBinary, nineMegabytes);
  reg.SetString(kUser, kTypedUrls, L"url3", L"http://small.example/");
  auto urls = Scanned(L"ScanSeAddressHistory", &registryBackup);
  urls->Clean(nullptr);
  EXPECT_EQ(reg.ValueNames(kUser, kTypedUrls), std::vector<std::wstring>{L"url2"});
  EXPECT_EQ(urls->cleaned.left, 1u);
  EXPECT_FALSE(registryBackup.Failed());
  const std::string bytes = fs.FileBytes(registryBackup.Path());
  EXPECT_LE(bytes.size(), kLargestRegFileBytes);
  EXPECT_GT(bytes.size(), kLargestRegFileBytes * 8 / 10);
  const std::optional<RegFileParse> read = ReadRegFileAt(registryBackup.Path());
  ASSERT_TRUE(read.has_value());
  ASSERT_EQ(read->keys.size(), 1u);
  EXPECT_EQ(read->keys[0].values.size(), 2u);
}

// Without transactions, a stale key can gain values while its clean runs (the program
// it belonged to is being installed again): only what the backup holds is deleted, and
// a key that is not empty then stays, counted as left.
TEST_F(RegistryBackupTest, WhatAppearsInAKeyWhileItIsCleanedStays) {
  class WritesMeanwhile : public IRegistryBackup {
   public:
    explicit WritesMeanwhile(IRegistryBackup& backup) : backup_(backup) {}
    Saved Save(Finding& finding) override { return backup_.Save(finding); }
    bool Commit() override {
      memory_->registry.SetString(kMachine, kStale + L"\\Nested", L"InstallDate", L"20261213");
      return backup_.Commit();
    }
    IRegistryBackup& backup_;
    platform::memory::MemoryPlatform* memory_ = nullptr;
  } meanwhile(registryBackup);
  meanwhile.memory_ = &memory;
  auto uninstall = Scanned(L"ScanInvalUninstall", &meanwhile);
  uninstall->Clean(nullptr);
  EXPECT_EQ(uninstall->cleaned.left, 1u);
  std::vector<std::wstring> left = {
      L"[" + kStale + L"]", L"[" + kStale + L"\\Nested]",
      L"[" + kStale + L"\\Nested] \"InstallDate\" type 1: 32 00 30 00 32 00 36 00 31 00 32 00 31 00 33 00 00 00"};
  std::sort(left.begin(), left.end());
  EXPECT_EQ(RegistryDump(kMachine, kStale), left);
}

// A registry link among the uninstall entries, or in an entry's tree, is another key's:
// it is not listed, not backed up, and nothing is deleted through it.
TEST_F(RegistryBackupTest, RegistryLinksAreNeitherListedNorDeletedThrough) {
  const std::wstring precious = L"SOFTWARE\\Precious";
  reg.SetString(kMachine, precious, L"UninstallString", L"C:\\Gone\\uninst.exe");
  reg.SetString(kMachine, precious + L"\\Settings", L"Keep", L"me");
  reg.AddKeyLink(kMachine, kUninstall + L"\\Linked", kMachine, precious);
  reg.SetString(kMachine, kUninstall + L"\\StaleWithLink", L"UninstallString", L"C:\\Gone\\other.exe");
  reg.AddKeyLink(kMachine, kUninstall + L"\\StaleWithLink\\Inside", kMachine, precious);
  const std::vector<std::wstring> preciousBefore = RegistryDump(kMachine, precious);

  auto uninstall = Scanned(L"ScanInvalUninstall", &registryBackup);
  std::vector<std::wstring> listed;
  for (const Finding& finding : uninstall->findings) listed.push_back(finding.path);
  EXPECT_EQ(listed, (std::vector<std::wstring>{kStale, kUninstall + L"\\StaleWithLink"}));
  uninstall->Clean(nullptr);
  EXPECT_FALSE(reg.KeyExists(kMachine, kStale));
  EXPECT_TRUE(reg.IsLink(kMachine, kUninstall + L"\\Linked"));
  EXPECT_TRUE(reg.IsLink(kMachine, kUninstall + L"\\StaleWithLink\\Inside"));
  EXPECT_EQ(uninstall->cleaned.left, 1u);
  EXPECT_EQ(RegistryDump(kMachine, precious), preciousBefore);
}
