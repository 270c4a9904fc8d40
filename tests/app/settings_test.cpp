#include <thread>

#include "support/engine_fixture.h"

namespace {

const std::wstring kSuite = L"C:\\Program Files\\QuibSafe";
const std::wstring kConfig = kSuite + L"\\config.ini";

class SettingsTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    memory.system.modulePath = kSuite + L"\\QuibCleaner.exe";
    fs.AddFolder(kSuite);
  }
};

}  // namespace

TEST(SuiteFolderTest, ProgramFolderOrTheQuibSafeFolderAboveIt) {
  struct Case {
    const wchar_t* module;
    const wchar_t* suite;
  } cases[] = {
      {L"C:\\QuibSafe\\QuibCleaner.exe", L"C:\\QuibSafe\\"},
      {L"D:\\quibSAFE\\tools\\QuibCleaner.exe", L"D:\\quibSAFE\\"},
      {L"D:\\QuibSafe\\a\\b\\QuibCleaner.exe", L"D:\\QuibSafe\\"},
      {L"C:\\QuibSafe\\x\\QuibSafe\\QuibCleaner.exe", L"C:\\QuibSafe\\x\\QuibSafe\\"},
      {L"C:\\Program Files\\Quib\\QuibCleaner.exe", L"C:\\Program Files\\Quib\\"},
      {L"C:\\QuibSafeOld\\QuibCleaner.exe", L"C:\\QuibSafeOld\\"},
      {L"E:\\绿色\\QuibSafe\\工具\\QuibCleaner.exe", L"E:\\绿色\\QuibSafe\\"},
  };
  for (const Case& c : cases) EXPECT_EQ(SuiteFolder(c.module), c.suite) << platform::ToUtf8(c.module);
}

TEST_F(SettingsTest, BindingCreatesAMissingFileBesideTheSuite) {
  memory.system.modulePath = kSuite + L"\\tools\\QuibCleaner.exe";
  ASSERT_TRUE(BindSettings());
  EXPECT_EQ(Settings.path(), kConfig);
  EXPECT_TRUE(fs.PathExists(kConfig));
  EXPECT_EQ(fs.FileBytes(kConfig), "");
  EXPECT_FALSE(Settings.HasSection(kSettingsSection));
  EXPECT_TRUE(Settings.WriteInt(kSettingsSection, L"ScanUserTempFile", 2));
  EXPECT_TRUE(Settings.HasSection(kSettingsSection));
  EXPECT_EQ(Settings.GetInt(kSettingsSection, L"ScanUserTempFile", 0), 2);
  EXPECT_EQ(Settings.GetInt(kSettingsSection, L"ScanRecycleBin", 7), 7);
}

TEST_F(SettingsTest, UnusableFileReadsEmptyAndDropsWrites) {
  memory.system.modulePath = L"Q:\\gone\\QuibCleaner.exe";  // a folder that cannot hold the file
  EXPECT_FALSE(BindSettings());
  EXPECT_FALSE(Settings.usable());
  EXPECT_EQ(Settings.GetInt(kSettingsSection, L"ShowScanTitle", 5), 0);
  EXPECT_EQ(Settings.GetString(kSettingsSection, L"x", L"default"), L"");
  EXPECT_FALSE(Settings.WriteInt(kSettingsSection, L"ShowScanTitle", 1));
  EXPECT_FALSE(SetClearedCount(3));
  EXPECT_EQ(GetClearedCount(), 0);
  EXPECT_TRUE(AddToClearedCounters(3, 10.0));  // no counters kept, so none lost
  EXPECT_FALSE(fs.PathExists(L"Q:\\gone\\config.ini"));

  CIniFile onFolder;
  EXPECT_FALSE(onFolder.SetPath(kSuite));  // a folder cannot be created as a file
  EXPECT_FALSE(onFolder.usable());
}

TEST_F(SettingsTest, EscapeFlagTurnsEqualSignsIntoStars) {
  std::wstring key = L"a=b=c";
  EXPECT_EQ(CIniFile::EscapeKey(key), 2);
  EXPECT_EQ(key, L"a*b*c");
  CIniFile ini(kConfig);
  ASSERT_TRUE(ini.WriteString(L"S", L"k=1", L"v", KeyForm::EqualsAsStar));
  EXPECT_EQ(ini.GetString(L"S", L"k*1", L""), L"v");
  EXPECT_EQ(ini.GetString(L"S", L"k=1", L"", KeyForm::EqualsAsStar), L"v");
  ASSERT_TRUE(ini.WriteInt(L"S", L"n", -12));
  EXPECT_EQ(ini.GetInt(L"S", L"n", 0), -12);
}

TEST_F(SettingsTest, CountersParseLikeSignedDecimalAndAddRuns) {
  ASSERT_TRUE(BindSettings());
  struct Case {
    const wchar_t* stored;
    int64_t read;
  } cases[] = {
      {L"100", 100},
      {L" 42", 42},
      {L"-7", -7},
      {L"12abc", 12},
      {L"", 0},
      {L"abc", 0},
      {L"9223372036854775807", INT64_MAX},
      {L"99999999999999999999", INT64_MAX},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(Settings.WriteString(kSettingsSection, L"JunkFilesClearedCount", c.stored));
    EXPECT_EQ(GetClearedCount(), c.read) << platform::ToUtf8(c.stored);
  }

  ASSERT_TRUE(SetClearedCount(100));
  ASSERT_TRUE(Settings.WriteString(kSettingsSection, L"JunkFilesClearedSize", L"not a number"));
  EXPECT_TRUE(AddToClearedCounters(5, 4096.9));
  EXPECT_EQ(GetClearedCount(), 105);
  EXPECT_EQ(GetClearedSize(), 4096);
  EXPECT_EQ(Settings.GetString(kSettingsSection, L"JunkFilesClearedCount", L""), L"105");

  ASSERT_TRUE(SetClearedCount(INT64_MAX));
  EXPECT_TRUE(AddToClearedCounters(1, 0));  // stays at the end of the range instead of wrapping
  EXPECT_EQ(GetClearedCount(), INT64_MAX);
}

// config.ini is never rewritten in place: a program ended halfway through a change
// leaves the file as it was, whole, and the next change completes.
TEST_F(SettingsTest, AChangeReplacesTheFileWholeOrNotAtAll) {
  fs.SetFileBytes(kConfig, "[Contribution]\r\nScanChrome=2\r\nJunkFilesClearedCount=4\r\n");
  ASSERT_TRUE(BindSettings());
  struct Ended {};
  EXPECT_THROW((void)Settings.Change([] {
    EXPECT_TRUE(Settings.WriteInt(kSettingsSection, L"ScanChrome", 1));
    EXPECT_EQ(Settings.GetInt(kSettingsSection, L"ScanChrome", 0), 1);  // the change reads its own writes
    throw Ended{};
  }),
               Ended);
  EXPECT_EQ(fs.FileBytes(kConfig), "[Contribution]\r\nScanChrome=2\r\nJunkFilesClearedCount=4\r\n");

  EXPECT_TRUE(Settings.Change([] {
    EXPECT_TRUE(Settings.WriteInt(kSettingsSection, L"ScanChrome", 1));
    EXPECT_TRUE(Settings.WriteInt(kSettingsSection, L"ScanCookie", 2));  // joins the change
  }));
  EXPECT_EQ(fs.FileBytes(kConfig), "[Contribution]\r\nScanChrome=1\r\nJunkFilesClearedCount=4\r\nScanCookie=2\r\n");
  EXPECT_FALSE(fs.PathExists(kConfig + L".new"));

  // Held open by another program for good, the file cannot be replaced: the write is
  // reported lost and the file stays as it was, with no draft left beside it.
  for (auto sharing : {platform::memory::MemoryFileSystem::Sharing::Nothing,
                       platform::memory::MemoryFileSystem::Sharing::ReadingAndWriting}) {
    const int hold = fs.HoldOpen(kConfig, sharing);
    EXPECT_FALSE(Settings.WriteInt(kSettingsSection, L"ScanChrome", 2));
    fs.Release(hold);
    EXPECT_EQ(Settings.GetInt(kSettingsSection, L"ScanChrome", 0), 1);
    EXPECT_FALSE(fs.PathExists(kConfig + L".new"));
  }

  // Removed by hand since it was bound, the file is made anew.
  fs.Remove(kConfig);
  EXPECT_TRUE(Settings.WriteInt(kSettingsSection, L"ScanChrome", 2));
  EXPECT_EQ(fs.FileBytes(kConfig), "[Contribution]\r\nScanChrome=2\r\n");
}

// Runs of two programs add to the counters at once: each reads and writes under the
// settings lock, so neither run's counts are lost.
TEST_F(SettingsTest, CountersAddedAtOnceAreAllKept) {
  ASSERT_TRUE(BindSettings());
  auto add = [] {
    for (int i = 0; i < 50; ++i) EXPECT_TRUE(AddToClearedCounters(1, 10.0));
  };
  std::thread other(add);
  add();
  other.join();
  EXPECT_EQ(GetClearedCount(), 100);
  EXPECT_EQ(GetClearedSize(), 1000);
}

// Another program reading config.ini (its ini reader holds the file without delete
// sharing for as long as it reads) refuses the replace for a moment: the change waits
// for it instead of losing a run's counts.
TEST_F(SettingsTest, AReplaceRefusedForAMomentIsTriedAgain) {
  ASSERT_TRUE(BindSettings());
  ASSERT_TRUE(SetClearedCount(7));
  const int hold = fs.HoldOpen(kConfig, platform::memory::MemoryFileSystem::Sharing::ReadingAndWriting);
  std::thread reader([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    fs.Release(hold);
  });
  EXPECT_TRUE(AddToClearedCounters(3, 30.0));
  reader.join();
  EXPECT_EQ(GetClearedCount(), 10);
  EXPECT_EQ(GetClearedSize(), 30);
}

// The program's folder is the user's: a link planted under the draft's name is neither
// written through nor moved over config.ini, and the user's file it points at stays.
TEST_F(SettingsTest, ALinkPlantedAsTheDraftIsNeverWrittenThrough) {
  const std::wstring userFile = L"C:\\Users\\user\\Documents\\letter.txt";
  fs.SetFileBytes(userFile, "dear user");
  fs.SetFileBytes(kConfig, "[Contribution]\r\nScanChrome=2\r\n");
  ASSERT_TRUE(BindSettings());
  for (const wchar_t* draft : {L".new", L".new1"}) fs.AddFileLink(kConfig + draft, userFile);
  EXPECT_TRUE(Settings.WriteInt(kSettingsSection, L"ScanChrome", 1));
  EXPECT_EQ(Settings.GetInt(kSettingsSection, L"ScanChrome", 0), 1);
  EXPECT_EQ(fs.FileBytes(userFile), "dear user");
  EXPECT_EQ(fs.FileBytes(kConfig), "[Contribution]\r\nScanChrome=1\r\n");
}
