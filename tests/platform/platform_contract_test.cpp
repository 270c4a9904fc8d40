// The behaviours the engine relies on, stated once and held against both the
// in-memory platform and the real Win32 calls (the latter under Wine, on the Wine
// drive): what passes here natively can be trusted about Windows.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <set>

#include "platform/memory/memory_platform.h"
#include "platform/text.h"
#include "support/reg_file.h"

#ifdef _WIN32
#include <windows.h>

#include <shellapi.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "platform/win32/unique_handle.h"
#include "platform/win32/win32_platform.h"
#include "support/registry_link.h"
#endif

using platform::FindEntry;

namespace {

// Sets up files for one test and lets another "program" hold one open.
class ContractFixture {
 public:
  // Virtual so that PlatformContract, which holds a fixture through unique_ptr<ContractFixture>,
  // runs the derived destructor; for Win32 that destructor removes the test's keys and folder.
  virtual ~ContractFixture() = default;
  // Each fixture hands out its own implementation of the four interfaces, so every contract test
  // runs unchanged against either backend.
  virtual platform::IFileSystem& Files() = 0;
  virtual platform::IIniFiles& Ini() = 0;
  virtual platform::IRecycleBin& Bin() = 0;
  virtual platform::IRegistry& Registry() = 0;
  virtual std::wstring Root() = 0;  // an empty folder of this test's own
  // A registry key of this test's own below the root, removed afterwards.
  virtual std::wstring TestKey(platform::RegistryRoot root) = 0;
  // A setup helper outside the interfaces under test, so a read test does not lean on the write
  // paths that other tests check.
  virtual void SetRegValue(platform::RegistryRoot root, const std::wstring& path, const std::wstring& name,
                           uint32_t type, const std::vector<uint8_t>& data) = 0;
  // Makes a file of exactly size bytes; on Win32 it refuses a file that is already there.
  virtual void MakeFile(const std::wstring& path, uint32_t size) = 0;
  virtual void MakeFolder(const std::wstring& path) = 0;
  virtual void SetReadOnly(const std::wstring& path) = 0;
  // Another holder opens the file for reading and writing, sharing only reading.
  virtual std::function<void()> HoldOpen(const std::wstring& path) = 0;
  // Makes root\path a registry link to root\target; the function removes the link.
  virtual std::function<void()> MakeKeyLink(platform::RegistryRoot root, const std::wstring& path,
                                            const std::wstring& target) = 0;
  // Only the Win32 fixture overrides this, answering false when running under Wine.
  virtual bool ReadOnlyBlocksWriting() { return true; }
  virtual void WriteBytes(const std::wstring& path, const std::string& bytes) = 0;
  virtual std::string ReadBytes(const std::wstring& path) = 0;
  // Deletes the file into the recycle bin.
  virtual void Trash(const std::wstring& path) = 0;
};

// Backs every interface with one MemoryPlatform, so a file made by MakeFile is the same file that
// Files(), Ini() and the bin see.
class MemoryFixture : public ContractFixture {
 public:
  platform::IFileSystem& Files() override { return memory_.files; }
  platform::IIniFiles& Ini() override { return memory_.ini; }
  platform::IRecycleBin& Bin() override { return memory_.recycleBin; }
  platform::IRegistry& Registry() override { return memory_.registry; }
  // Also sets WINDIR, which the expansion check in ValuesReadWithTheirTypeAndSizeOrNotAtAll needs
  // to come out as C:\windows. Both roots get the same fixed path.
  std::wstring TestKey(platform::RegistryRoot root) override {
    memory_.system.environment[L"WINDIR"] = L"C:\\windows";
    memory_.registry.CreateKey(root, L"Software\\QuibCleanerTest");
    return L"Software\\QuibCleanerTest";
  }
  void SetRegValue(platform::RegistryRoot root, const std::wstring& path, const std::wstring& name, uint32_t type,
                   const std::vector<uint8_t>& data) override {
    memory_.registry.SetValue(root, path, name, type, data);
  }
  void WriteBytes(const std::wstring& path, const std::string& bytes) override {
    memory_.files.SetFileBytes(path, bytes);
  }
  std::string ReadBytes(const std::wstring& path) override { return memory_.files.FileBytes(path); }
  // Imitates a move to the bin. The entry's size is read before Delete and added to the bin's byte
  // count with one more item, so Query sees 3 + 2045 = 2048 after two files are trashed.
  void Trash(const std::wstring& path) override {
    auto entry = memory_.files.OpenEntry(path, platform::EntryKind::File, platform::OpenMode::Deleting);
    ASSERT_NE(entry, nullptr);
    ++memory_.recycleBin.items;
    memory_.recycleBin.bytes += entry->Size();
    ASSERT_TRUE(entry->Delete());
  }
  // A fixed path is enough because each test builds a fresh MemoryFixture.
  std::wstring Root() override {
    memory_.files.AddFolder(L"C:\\contract");
    return L"C:\\contract";
  }
  void MakeFile(const std::wstring& path, uint32_t size) override { memory_.files.AddFile(path, size); }
  void MakeFolder(const std::wstring& path) override { memory_.files.AddFolder(path); }
  void SetReadOnly(const std::wstring& path) override { memory_.files.SetAttributes(path, platform::kAttrReadOnly); }
  // The lambda captures this, so the returned function must run while the fixture still exists.
  std::function<void()> HoldOpen(const std::wstring& path) override {
    const int hold = memory_.files.HoldOpen(path);
    return [this, hold] { memory_.files.Release(hold); };
  }
  // The link is removed through DeleteKeyTree on the link's own path.
  std::function<void()> MakeKeyLink(platform::RegistryRoot root, const std::wstring& path,
                                    const std::wstring& target) override {
    memory_.registry.AddKeyLink(root, path, root, target);
    return [this, root, path] { memory_.registry.DeleteKeyTree(root, path); };
  }

 private:
  platform::memory::MemoryPlatform memory_;
};

#ifdef _WIN32
// Works on the real system: a temporary folder and real registry keys, both recorded so that the
// destructor can remove them.
class Win32Fixture : public ContractFixture {
 public:
  ~Win32Fixture() override {
    // Removes every key that TestKey made, whatever state the test left it in.
    for (const auto& [root, path] : keys_) registry_.DeleteKeyTree(root, path);
    if (!root_.empty()) {
      // Read-only files left by SetReadOnly would stop remove_all, so every entry's attributes are
      // reset first.
      for (const auto& entry : std::filesystem::recursive_directory_iterator(root_))
        SetFileAttributesW(entry.path().c_str(), FILE_ATTRIBUTE_NORMAL);
      std::error_code ignored;
      // The error_code form keeps a failed removal from throwing out of a destructor.
      std::filesystem::remove_all(root_, ignored);
    }
  }
  platform::IFileSystem& Files() override { return files_; }
  platform::IIniFiles& Ini() override { return ini_; }
  platform::IRecycleBin& Bin() override { return bin_; }
  platform::IRegistry& Registry() override { return registry_; }
  std::wstring TestKey(platform::RegistryRoot root) override {
    // The process id keeps test processes running side by side from sharing a key. Calling this
    // again for the same root gives the same path.
    const std::wstring path = L"Software\\QuibCleanerTest-" + std::to_wstring(GetCurrentProcessId());
    keys_.push_back({root, path});
    HKEY key = nullptr;
    // Only two roots exist; anything that is not LocalMachine maps to HKEY_CURRENT_USER.
    // RegCreateKeyExW also creates every missing key on the way.
    EXPECT_EQ(RegCreateKeyExW(root == platform::RegistryRoot::LocalMachine ? HKEY_LOCAL_MACHINE : HKEY_CURRENT_USER,
                              path.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    RegCloseKey(key);
    return path;
  }
  void SetRegValue(platform::RegistryRoot root, const std::wstring& path, const std::wstring& name, uint32_t type,
                   const std::vector<uint8_t>& data) override {
    HKEY key = nullptr;
    // Creates the key if needed, so a value can be set under a subkey path that does not exist
    // yet, as base + L"\\App\\Deep" is later.
    ASSERT_EQ(RegCreateKeyExW(root == platform::RegistryRoot::LocalMachine ? HKEY_LOCAL_MACHINE : HKEY_CURRENT_USER,
                              path.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    // The size is in bytes, so UTF-16 text passes its full byte length.
    EXPECT_EQ(RegSetValueExW(key, name.c_str(), 0, type, data.data(), DWORD(data.size())), ERROR_SUCCESS);
    RegCloseKey(key);
  }
  void WriteBytes(const std::wstring& path, const std::string& bytes) override {
    // CREATE_ALWAYS replaces any existing contents. The handle closes when file leaves scope,
    // after which the bytes can be read elsewhere.
    platform::win32::UniqueFile file(
        CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    ASSERT_TRUE(file);
    DWORD written = 0;
    ASSERT_TRUE(WriteFile(file.Get(), bytes.data(), DWORD(bytes.size()), &written, nullptr));
  }
  std::string ReadBytes(const std::wstring& path) override {
    std::ifstream in(std::filesystem::path(path), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  void Trash(const std::wstring& path) override {
    // std::wstring adds its own terminator after the appended L'\0', giving the double terminator
    // that pFrom needs.
    const std::wstring from = path + L'\0';  // a list of paths, ended by an empty one
    SHFILEOPSTRUCTW operation = {};
    operation.wFunc = FO_DELETE;
    operation.pFrom = from.c_str();
    // FOF_ALLOWUNDO sends the file to the recycle bin rather than erasing it; the other flags keep
    // any dialog from waiting for a user.
    operation.fFlags = FOF_ALLOWUNDO | FOF_NOCONFIRMATION | FOF_SILENT | FOF_NOERRORUI;
    ASSERT_EQ(SHFileOperationW(&operation), 0);
  }
  std::wstring Root() override {
    // The static counter gives each root made in one process a different name; root_ is kept for
    // the destructor.
    static int counter = 0;
    wchar_t temp[MAX_PATH + 1];
    GetTempPathW(MAX_PATH + 1, temp);
    root_ = std::wstring(temp) + L"quib-contract-" + std::to_wstring(GetCurrentProcessId()) + L"-" +
            std::to_wstring(++counter);
    EXPECT_TRUE(CreateDirectoryW(root_.c_str(), nullptr));
    return root_;
  }
  // CREATE_NEW fails if the file exists. With size 0 the write is empty and the file stays empty.
  void MakeFile(const std::wstring& path, uint32_t size) override {
    platform::win32::UniqueFile file(
        CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr));
    ASSERT_TRUE(file);
    const std::string bytes(size, 'q');
    DWORD written = 0;
    ASSERT_TRUE(WriteFile(file.Get(), bytes.data(), size, &written, nullptr));
  }
  void MakeFolder(const std::wstring& path) override { ASSERT_TRUE(CreateDirectoryW(path.c_str(), nullptr)); }
  void SetReadOnly(const std::wstring& path) override {
    // This sets the attributes to read-only alone, not read-only added to what was there.
    ASSERT_TRUE(SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_READONLY));
  }
  // Wine maps the read-only attribute onto the Unix write permission, which root
  // ignores: run by root (as CI is), Wine opens a read-only file for writing.
  bool ReadOnlyBlocksWriting() override {
    // The wine_get_version export exists in ntdll only under Wine; on Windows the lookup gives
    // null and read-only counts as blocking.
    return GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "wine_get_version") == nullptr;
  }
  std::function<void()> HoldOpen(const std::wstring& path) override {
    // Sharing only reading lets others read the file but not open it for writing or deletion,
    // which is what the probe, delete and MoveOver checks rely on.
    auto file = std::make_shared<platform::win32::UniqueFile>(
        CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr));
    EXPECT_TRUE(*file);
    // The shared_ptr keeps the handle alive inside the copyable std::function until the returned
    // function runs Reset.
    return [file] { file->Reset(); };
  }
  std::function<void()> MakeKeyLink(platform::RegistryRoot root, const std::wstring& path,
                                    const std::wstring& target) override {
    // MakeRegistryLink takes only a path and makes the link under HKLM, so any other root would
    // make the test wrong.
    EXPECT_EQ(root, platform::RegistryRoot::LocalMachine);  // the links are made under HKLM
    EXPECT_TRUE(MakeRegistryLink(path, target));
    return [path] { EXPECT_TRUE(RemoveRegistryLink(path)); };
  }

 private:
  platform::win32::Win32FileSystem files_;
  platform::win32::Win32IniFiles ini_;
  platform::win32::Win32RecycleBin bin_;
  platform::win32::Win32Registry registry_;
  std::vector<std::pair<platform::RegistryRoot, std::wstring>> keys_;
  std::wstring root_;
};
#endif

// The name becomes the test-name suffix, and make builds a fresh fixture for each test.
struct FixtureKind {
  const char* name;
  std::function<std::unique_ptr<ContractFixture>()> make;
};

class PlatformContract : public ::testing::TestWithParam<FixtureKind> {
 protected:
  // Every test, registry ones included, gets a new fixture and calls Root once; root is the folder
  // all the file checks work in.
  void SetUp() override {
    fixture = GetParam().make();
    root = fixture->Root();
  }
  platform::IFileSystem& files() { return fixture->Files(); }

  // Names (not paths) that a find lists, with a trailing backslash on folders.
  std::set<std::wstring> Listed(const std::wstring& pattern) {
    std::set<std::wstring> names;
    // A null find means nothing matched or the folder is missing, and gives an empty set.
    auto find = files().FindFirst(pattern);
    if (!find) return names;
    do {
      const FindEntry& e = find->Entry();
      // The folder part is the pattern up to and including its last backslash; each full path must
      // start with it exactly, letter case included.
      const std::wstring_view folder = std::wstring_view(pattern).substr(0, pattern.rfind(L'\\') + 1);
      EXPECT_EQ(std::wstring_view(e.fullPath).substr(0, folder.size()), folder);
      // Folders get a trailing backslash, so "sub\\" and a file named sub would differ; the set
      // ignores the order of listing.
      names.insert(std::wstring(platform::FileNamePart(e.fullPath)) + (e.isFolder ? L"\\" : L""));
    } while (find->Next());
    return names;
  }

  std::unique_ptr<ContractFixture> fixture;
  std::wstring root;
};

TEST_P(PlatformContract, FindListsEntriesWithTheirKindAndSize) {
  fixture->MakeFile(root + L"\\a.tmp", 3);
  fixture->MakeFile(root + L"\\B.Tmp", 0);
  fixture->MakeFile(root + L"\\c.log", 5);
  fixture->MakeFolder(root + L"\\sub");

  // *.* lists . and .. as folders too, and names keep their stored letter case.
  EXPECT_EQ(Listed(root + L"\\*.*"), (std::set<std::wstring>{L".\\", L"..\\", L"a.tmp", L"B.Tmp", L"c.log", L"sub\\"}));
  // Patterns match whatever their letter case: *.TMP finds both a.tmp and B.Tmp.
  EXPECT_EQ(Listed(root + L"\\*.TMP"), (std::set<std::wstring>{L"a.tmp", L"B.Tmp"}));
  EXPECT_EQ(Listed(root + L"\\C.LOG"), (std::set<std::wstring>{L"c.log"}));
  // A pattern with no match and a missing folder both give null, not an empty find.
  EXPECT_EQ(files().FindFirst(root + L"\\*.none"), nullptr);
  EXPECT_EQ(files().FindFirst(root + L"\\missing\\*.*"), nullptr);

  auto find = files().FindFirst(root + L"\\a.tmp");
  ASSERT_NE(find, nullptr);
  EXPECT_EQ(find->Entry().fullPath, root + L"\\a.tmp");
  EXPECT_EQ(find->Entry().size, 3u);
  EXPECT_FALSE(find->Entry().isFolder || find->Entry().isDots || find->Entry().isReparsePoint);
  EXPECT_FALSE(find->Next());

  // The first entry of a plain * find is expected to be a dots entry, marked as a folder as well.
  auto dots = files().FindFirst(root + L"\\*");
  ASSERT_NE(dots, nullptr);
  EXPECT_TRUE(dots->Entry().isDots && dots->Entry().isFolder);
}

TEST_P(PlatformContract, WriteProbeFailsForHeldReadOnlyAndMissingFilesAndFolders) {
  using platform::EntryKind;
  using platform::OpenMode;
  const std::wstring file = root + L"\\probe.tmp";
  fixture->MakeFile(file, 7);
  fixture->MakeFolder(root + L"\\sub");
  // A probing-write open of a free file succeeds and reports its size, 7 bytes.
  auto probe = files().OpenEntry(file, EntryKind::File, OpenMode::ProbingWrite);
  ASSERT_NE(probe, nullptr);
  EXPECT_EQ(probe->Size(), 7u);
  // Closed first, because the hold shares only reading and could not open beside a handle that has
  // write access.
  probe.reset();

  auto release = fixture->HoldOpen(file);
  // While another holder keeps the file, both probing and deleting opens fail.
  EXPECT_EQ(files().OpenEntry(file, EntryKind::File, OpenMode::ProbingWrite), nullptr);
  EXPECT_EQ(files().OpenEntry(file, EntryKind::File, OpenMode::Deleting), nullptr);
  release();
  EXPECT_NE(files().OpenEntry(file, EntryKind::File, OpenMode::ProbingWrite), nullptr);

  fixture->SetReadOnly(file);
  // The probe must fail on a read-only file only where read-only really blocks writing; under Wine
  // as root it does not.
  if (fixture->ReadOnlyBlocksWriting()) {
    EXPECT_EQ(files().OpenEntry(file, EntryKind::File, OpenMode::ProbingWrite), nullptr);
  }
  {
    // A deleting open of a read-only file still succeeds, but Delete through it fails until the
    // attribute is cleared.
    auto entry = files().OpenEntry(file, EntryKind::File, OpenMode::Deleting);
    ASSERT_NE(entry, nullptr);
    EXPECT_FALSE(entry->Delete());
    EXPECT_TRUE(entry->Attributes() & platform::kAttrReadOnly);
    EXPECT_TRUE(entry->SetAttributes(platform::kAttrNormal));
    EXPECT_FALSE(entry->Attributes() & platform::kAttrReadOnly);
  }
  // The cleared attribute outlasts the handle and can be seen by a fresh GetAttributes.
  EXPECT_FALSE(*files().GetAttributes(file) & platform::kAttrReadOnly);
  EXPECT_NE(files().OpenEntry(file, EntryKind::File, OpenMode::ProbingWrite), nullptr);

  // Opening a folder or a missing path as a File gives null in either mode.
  EXPECT_EQ(files().OpenEntry(root + L"\\sub", EntryKind::File, OpenMode::ProbingWrite), nullptr);
  EXPECT_EQ(files().OpenEntry(root + L"\\sub", EntryKind::File, OpenMode::Deleting), nullptr);
  EXPECT_EQ(files().OpenEntry(root + L"\\missing.tmp", EntryKind::File, OpenMode::ProbingWrite), nullptr);
  EXPECT_EQ(files().OpenEntry(root + L"\\missing", EntryKind::Folder, OpenMode::Deleting), nullptr);
}

TEST_P(PlatformContract, DeletionThroughAHandleTakesFilesAndEmptyFoldersOnly) {
  using platform::EntryKind;
  using platform::OpenMode;
  fixture->MakeFolder(root + L"\\full");
  fixture->MakeFile(root + L"\\full\\f.tmp", 1);
  fixture->MakeFolder(root + L"\\empty");
  const auto open = [&](const std::wstring& name, EntryKind kind) {
    return files().OpenEntry(root + L"\\" + name, kind, OpenMode::Deleting);
  };

  // A folder that still holds a file cannot be deleted through its handle.
  EXPECT_FALSE(open(L"full", EntryKind::Folder)->Delete());
  {
    // Opened as a folder, a file shows what it is.
    auto asFolder = open(L"full\\f.tmp", EntryKind::Folder);
    ASSERT_NE(asFolder, nullptr);
    EXPECT_FALSE(asFolder->Attributes() & platform::kAttrDirectory);
  }
  EXPECT_TRUE(open(L"full\\f.tmp", EntryKind::File)->Delete());
  EXPECT_FALSE(files().PathExists(root + L"\\full\\f.tmp"));
  // Once f.tmp is gone the folder is empty, and it reports the directory bit and no reparse-point
  // bit.
  auto full = open(L"full", EntryKind::Folder);
  ASSERT_NE(full, nullptr);
  const uint32_t attributes = full->Attributes();
  EXPECT_TRUE(attributes & platform::kAttrDirectory);
  EXPECT_FALSE(attributes & platform::kAttrReparsePoint);
  EXPECT_TRUE(full->Delete());
  // The deletion is checked only after the handle is closed.
  full.reset();
  // Paths are found whatever their letter case, so EMPTY opens the folder made as empty.
  EXPECT_TRUE(open(L"EMPTY", EntryKind::Folder)->Delete());
  EXPECT_FALSE(files().PathExists(root + L"\\full"));
  EXPECT_FALSE(files().PathExists(root + L"\\empty"));
  // Deleting the children leaves root and its directory bit untouched.
  EXPECT_TRUE(files().PathExists(root));
  EXPECT_TRUE(*files().GetAttributes(root) & platform::kAttrDirectory);
}

// A deletion checks what it opened by its final path, built on the final path of the
// scanned folder: both must name the same place the same way, in stored letter case.
TEST_P(PlatformContract, FinalPathsNameWhatWasOpened) {
  using platform::EntryKind;
  using platform::OpenMode;
  fixture->MakeFolder(root + L"\\Sub");
  fixture->MakeFile(root + L"\\Sub\\File.tmp", 1);
  // Expectations are built on base, not on root, since the final path may spell root differently.
  const std::wstring base = files().FinalPath(root);
  ASSERT_FALSE(base.empty());
  // A final path takes the stored letter case, drops a trailing backslash, and is empty for a
  // missing path.
  EXPECT_EQ(files().FinalPath(root + L"\\SUB"), base + L"\\Sub");
  EXPECT_EQ(files().FinalPath(root + L"\\sub\\"), base + L"\\Sub");
  EXPECT_EQ(files().FinalPath(root + L"\\missing"), L"");

  // The entry's final path is checked in both modes and for folders, always in the stored letter
  // case whatever case was used to open it.
  auto file = files().OpenEntry(root + L"\\SUB\\file.TMP", EntryKind::File, OpenMode::Deleting);
  ASSERT_NE(file, nullptr);
  EXPECT_EQ(file->FinalPath(), base + L"\\Sub\\File.tmp");
  file.reset();
  auto probe = files().OpenEntry(root + L"\\sub\\file.tmp", EntryKind::File, OpenMode::ProbingWrite);
  ASSERT_NE(probe, nullptr);
  EXPECT_EQ(probe->FinalPath(), base + L"\\Sub\\File.tmp");
  auto folder = files().OpenEntry(root + L"\\sub", EntryKind::Folder, OpenMode::Deleting);
  ASSERT_NE(folder, nullptr);
  EXPECT_EQ(folder->FinalPath(), base + L"\\Sub");
}

TEST_P(PlatformContract, AppendFileIsCreatedSizedTruncatedAndAppendedTo) {
  const std::wstring path = root + L"\\log";
  {
    // A missing file is created and starts empty.
    auto log = files().OpenForAppend(path);
    ASSERT_NE(log, nullptr);
    EXPECT_EQ(log->Size(), 0u);
    log->Write("abc", 3);
  }
  // Reopening keeps what was written; the size is 3.
  auto log = files().OpenForAppend(path);
  ASSERT_NE(log, nullptr);
  EXPECT_EQ(log->Size(), 3u);
  // Two writers at once (two programs cleaning): each write lands whole at the end.
  auto other = files().OpenForAppend(path);
  ASSERT_NE(other, nullptr);
  log->Write("de", 2);
  other->Write("FG", 2);
  log->Write("h", 1);
  // Both handles add at the end: 3 + 2 + 2 + 1 = 8 bytes, in the order of the writes.
  EXPECT_EQ(log->Size(), 8u);
  other.reset();
  log.reset();
  EXPECT_EQ(fixture->ReadBytes(path), "abcdeFGh");
  log = files().OpenForAppend(path);
  // Truncate empties the file through an open handle, and later writes start from 0.
  log->Truncate();
  EXPECT_EQ(log->Size(), 0u);
  log->Write("x", 1);
  EXPECT_EQ(log->Size(), 1u);
  log.reset();
  EXPECT_EQ(fixture->ReadBytes(path), "x");
  // A missing parent folder is not created, and the open gives null.
  EXPECT_EQ(files().OpenForAppend(root + L"\\missing\\log"), nullptr);
}

// How a registry backup is made and read back.
TEST_P(PlatformContract, FoldersAndNewFilesAreMadeAndFilesReadWhole) {
  const std::wstring folder = root + L"\\RegistryBackup", file = folder + L"\\a.reg";
  // Creating succeeds when the folder is already there, even with a trailing backslash, but it
  // makes no missing parent and fails where a file has the name.
  EXPECT_TRUE(files().CreateFolder(folder));
  EXPECT_TRUE(files().CreateFolder(folder + L"\\"));  // there already
  EXPECT_FALSE(files().CreateFolder(root + L"\\missing\\deeper"));
  fixture->MakeFile(root + L"\\plain", 0);
  EXPECT_FALSE(files().CreateFolder(root + L"\\plain"));

  auto made = files().CreateForAppend(file);
  ASSERT_NE(made, nullptr);
  EXPECT_TRUE(made->Write("ab", 2));
  EXPECT_TRUE(made->Write("cd", 2));
  EXPECT_TRUE(made->Flush());
  EXPECT_EQ(files().CreateForAppend(file), nullptr);  // never over a file that is there
  made.reset();
  // ReadWhole succeeds when the file is at most the limit: 4 bytes within 4 is fine, within 3
  // gives nullopt, as do a folder and a missing path.
  EXPECT_EQ(files().ReadWhole(file, 4), std::optional<std::string>("abcd"));
  EXPECT_EQ(files().ReadWhole(file, 3), std::nullopt);  // longer than allowed
  EXPECT_EQ(files().ReadWhole(folder, 100), std::nullopt);
  EXPECT_EQ(files().ReadWhole(root + L"\\missing", 100), std::nullopt);
  EXPECT_EQ(files().CreateForAppend(root + L"\\missing\\a.reg"), nullptr);
}

// How config.ini is replaced: a copy beside it, written through, moved over it.
TEST_P(PlatformContract, AFileIsReplacedByACopyMovedOverIt) {
  const std::wstring file = root + L"\\config.ini", copy = root + L"\\config.ini.new";
  fixture->WriteBytes(file, "old");
  // CopyWhole makes the copy and FlushFile writes it through before the move.
  ASSERT_TRUE(files().CopyWhole(file, copy));
  EXPECT_EQ(fixture->ReadBytes(copy), "old");
  fixture->WriteBytes(copy, "new!");
  EXPECT_TRUE(files().FlushFile(copy));
  {
    auto release = fixture->HoldOpen(file);  // read by another program, not shared for deletion
    // While another program holds the file without sharing deletion, MoveOver fails and the old
    // contents stay.
    EXPECT_FALSE(files().MoveOver(copy, file));
    release();
  }
  EXPECT_EQ(fixture->ReadBytes(file), "old");
  // Once free, MoveOver replaces the file and the copy no longer exists.
  EXPECT_TRUE(files().MoveOver(copy, file));
  EXPECT_EQ(fixture->ReadBytes(file), "new!");
  EXPECT_FALSE(files().PathExists(copy));
  EXPECT_FALSE(files().CopyWhole(root + L"\\missing", copy));
  EXPECT_FALSE(files().FlushFile(root + L"\\missing"));
}

TEST_P(PlatformContract, IniFilesReadWhatWasWrittenAndDefaultsOtherwise) {
  platform::IIniFiles& ini = fixture->Ini();
  const std::wstring path = root + L"\\config.ini";
  const std::wstring key = L"ScanUserTempFile", missing = L"Missing";
  // With no file yet, each read gives its default; a null key pointer asks for the section's key
  // names.
  EXPECT_EQ(ini.ReadString(path, L"Contribution", &key, L"dflt", 260), L"dflt");
  EXPECT_EQ(ini.ReadInt(path, L"Contribution", key, 5), 5);
  EXPECT_EQ(ini.ReadString(path, L"Contribution", nullptr, L"", 260), L"");

  // The first write creates the file.
  ASSERT_TRUE(ini.WriteString(path, L"Contribution", key, L"2"));
  EXPECT_TRUE(files().PathExists(path));
  ASSERT_TRUE(ini.WriteString(path, L"Contribution", L"用户临时文件", L"清理 完成"));
  ASSERT_TRUE(ini.WriteString(path, L"Other", key, L"1"));
  // Section and key names ignore letter case, so this write replaces the value written first, and
  // the read at 940 gives "1".
  ASSERT_TRUE(ini.WriteString(path, L"contribution", L"SCANUSERTEMPFILE", L"1"));  // names ignore case

  EXPECT_EQ(ini.ReadString(path, L"CONTRIBUTION", &key, L"", 260), L"1");
  EXPECT_EQ(ini.ReadInt(path, L"Other", key, 0), 1);
  const std::wstring chinese = L"用户临时文件";
  EXPECT_EQ(ini.ReadString(path, L"Contribution", &chinese, L"", 260), L"清理 完成");
  EXPECT_EQ(ini.ReadString(path, L"Contribution", &missing, L"", 260), L"");
  // Asked with a null key, a section with keys gives a non-empty list; a missing section gives
  // empty text.
  EXPECT_NE(ini.ReadString(path, L"Contribution", nullptr, L"", 260), L"");
  EXPECT_EQ(ini.ReadString(path, L"Nowhere", nullptr, L"", 260), L"");

  ASSERT_TRUE(ini.WriteString(path, L"Contribution", key, std::wstring(300, L'7')));
  // The 260-character buffer holds 259 characters and the terminator, so a 300-character value is
  // cut to 259.
  EXPECT_EQ(ini.ReadString(path, L"Contribution", &key, L"", 260), std::wstring(259, L'7'));
}

TEST_P(PlatformContract, IniIntegersReadLikeGetPrivateProfileInt) {
  platform::IIniFiles& ini = fixture->Ini();
  const std::wstring path = root + L"\\numbers.ini";
  fixture->WriteBytes(path,
                      "[N]\r\nplain=12\r\nnegative=-5\r\n spaced = 7x \r\nword=abc\r\nempty=\r\n"
                      "quoted=\"text\"\r\n");
  struct Case {
    const wchar_t* key;
    int32_t expected;
  } cases[] = {{L"plain", 12}, {L"negative", -5}, {L"spaced", 7}, {L"word", 0}, {L"empty", 99}, {L"absent", 99}};
  for (const Case& c : cases) EXPECT_EQ(ini.ReadInt(path, L"N", c.key, 99), c.expected) << platform::ToUtf8(c.key);
  const std::wstring quoted = L"quoted", spaced = L"spaced";
  // String reads strip surrounding quotes and spaces.
  EXPECT_EQ(ini.ReadString(path, L"N", &quoted, L"", 260), L"text");
  EXPECT_EQ(ini.ReadString(path, L"N", &spaced, L"", 260), L"7x");
}

TEST_P(PlatformContract, IniFileThatIsNotAnIniGivesDefaultsAndStillTakesWrites) {
  platform::IIniFiles& ini = fixture->Ini();
  const std::wstring path = root + L"\\junk.ini";
  // Lines that are not sections or key=value pairs are ignored, so every read falls back to its
  // default.
  fixture->WriteBytes(path, "this is not an ini file\r\n=== ]]] [\r\nShowScanTitle\r\n");
  const std::wstring key = L"ShowScanTitle";
  EXPECT_EQ(ini.ReadInt(path, L"Contribution", key, 0), 0);
  EXPECT_EQ(ini.ReadString(path, L"Contribution", &key, L"none", 260), L"none");
  // A write still works on such a file and can be read back.
  ASSERT_TRUE(ini.WriteString(path, L"Contribution", key, L"1"));
  EXPECT_EQ(ini.ReadInt(path, L"Contribution", key, 0), 1);
  // A write into a missing folder fails rather than creating it.
  EXPECT_FALSE(ini.WriteString(root + L"\\missing\\config.ini", L"Contribution", key, L"1"));
}

TEST_P(PlatformContract, RecycleBinCountsTrashedFilesUntilEmptied) {
  platform::IRecycleBin& bin = fixture->Bin();
  // Emptied first so that counts left by earlier runs on the real bin do not count here.
  bin.Empty(7);  // whatever an earlier run left behind
  // Set to 1 so the zero checks show that Query really wrote both outputs.
  uint64_t bytes = 1, items = 1;
  ASSERT_TRUE(bin.Query(&bytes, &items));
  EXPECT_EQ(items, 0u);
  EXPECT_EQ(bytes, 0u);

  fixture->MakeFile(root + L"\\a.tmp", 3);
  fixture->MakeFile(root + L"\\b.tmp", 2045);
  fixture->Trash(root + L"\\a.tmp");
  fixture->Trash(root + L"\\b.tmp");
  EXPECT_FALSE(files().PathExists(root + L"\\a.tmp"));
  ASSERT_TRUE(bin.Query(&bytes, &items));
  EXPECT_EQ(items, 2u);
  // 3 + 2045 = 2048 bytes in 2 items.
  EXPECT_EQ(bytes, 2048u);

  EXPECT_TRUE(bin.Empty(3));
  ASSERT_TRUE(bin.Query(&bytes, &items));
  EXPECT_EQ(items, 0u);
  EXPECT_EQ(bytes, 0u);
}

// A separate suite that reuses the fixture set and adds the two enumeration helpers.
class RegistryContract : public PlatformContract {
 protected:
  std::vector<std::wstring> ValueNames(platform::IRegistryKey& key) {
    std::vector<std::wstring> names;
    std::wstring name;
    // Enumeration goes by index until the call fails; the vector keeps the platform's order and
    // any repeat.
    for (uint32_t i = 0; key.EnumValue(i, name); ++i) names.push_back(name);
    return names;
  }
  std::set<std::wstring> SubkeyNames(platform::IRegistryKey& key) {
    std::set<std::wstring> names;
    std::wstring name;
    for (uint32_t i = 0; key.EnumKey(i, name); ++i) names.insert(name);
    return names;
  }
};

using platform::RegistryRoot;
using platform::ToUtf16Le;

TEST_P(RegistryContract, KeysEnumerateTheirValuesAndSubkeys) {
  for (RegistryRoot root : {RegistryRoot::CurrentUser, RegistryRoot::LocalMachine}) {
    const std::wstring base = fixture->TestKey(root);
    // 16383 characters is the longest value name the registry allows, which is what this name
    // tests.
    const std::wstring longName(300, L'n'), longerName(16383, L'm');
    fixture->SetRegValue(root, base, L"zeta", platform::kRegSz, ToUtf16Le(L"1"));
    fixture->SetRegValue(root, base, L"MRUListEx", platform::kRegBinary, {1, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF});
    fixture->SetRegValue(root, base, L"alpha", platform::kRegDword, {7, 0, 0, 0});
    fixture->SetRegValue(root, base, longName, platform::kRegSz, ToUtf16Le(L"long"));
    fixture->SetRegValue(root, base, longerName, platform::kRegSz, ToUtf16Le(L"the longest a name can be"));
    // Values under subkeys are set through paths whose keys do not exist yet, so this also creates
    // the subkeys txt and 文档.
    fixture->SetRegValue(root, base + L"\\txt", L"0", platform::kRegBinary, {1, 2, 3});
    fixture->SetRegValue(root, base + L"\\文档", L"名", platform::kRegSz, ToUtf16Le(L"值"));

    auto key = fixture->Registry().OpenKey(root, base, platform::kKeyAllAccess);
    ASSERT_NE(key, nullptr);
    // The order is the platform's (Windows: as created, Wine: by name). A name longer
    // than MAX_PATH is read whole and the walk goes on past it.
    const auto all = ValueNames(*key);
    // Compared as multisets because Windows and Wine list in different orders.
    EXPECT_EQ(std::multiset<std::wstring>(all.begin(), all.end()),
              (std::multiset<std::wstring>{L"zeta", L"MRUListEx", L"alpha", longName, longerName}));
    EXPECT_EQ(SubkeyNames(*key), (std::set<std::wstring>{L"txt", L"文档"}));
    EXPECT_EQ(fixture->Registry().OpenKey(root, base + L"\\missing", platform::kKeyAllAccess), nullptr);
    // Subkeys open whatever their letter case, so TXT finds txt.
    EXPECT_NE(fixture->Registry().OpenKey(root, base + L"\\TXT", platform::kKeyAllAccess), nullptr);
  }
}

TEST_P(RegistryContract, ValuesReadWithTheirTypeAndSizeOrNotAtAll) {
  const RegistryRoot root = RegistryRoot::CurrentUser;
  const std::wstring base = fixture->TestKey(root);
  fixture->SetRegValue(root, base, L"text", platform::kRegSz, ToUtf16Le(L"C:\\文件.exe"));
  fixture->SetRegValue(root, base, L"path", platform::kRegExpandSz, ToUtf16Le(L"%WINDIR%\\x.exe"));
  fixture->SetRegValue(root, base, L"big", platform::kRegSz, ToUtf16Le(std::wstring(200, L'b')));
  auto key = fixture->Registry().OpenKey(root, base, platform::kKeyAllAccess);
  ASSERT_NE(key, nullptr);

  uint8_t data[260] = {};
  uint32_t type = 0, size = sizeof(data);
  // Value names match whatever their letter case; size goes in as the buffer size and comes back
  // as the data size.
  ASSERT_TRUE(key->QueryValue(L"TEXT", &type, data, &size));
  EXPECT_EQ(type, platform::kRegSz);
  EXPECT_EQ(std::vector<uint8_t>(data, data + size), ToUtf16Le(L"C:\\文件.exe"));
  size = sizeof(data);
  // 200 characters plus the terminator are 402 bytes in UTF-16, more than the 260-byte buffer, so
  // the query fails rather than cutting the text.
  EXPECT_FALSE(key->QueryValue(L"big", &type, data, &size));  // 402 bytes do not fit
  size = sizeof(data);
  EXPECT_FALSE(key->QueryValue(L"missing", &type, data, &size));

  // The default value of a subkey; a subkey without one reads as empty text.
  fixture->SetRegValue(root, base + L"\\shell\\open\\command", L"", platform::kRegSz,
                       ToUtf16Le(L"\"C:\\a b\\x.exe\" \"%1\""));
  fixture->SetRegValue(root, base + L"\\shell\\empty", L"other", platform::kRegSz, ToUtf16Le(L"x"));
  auto shell = fixture->Registry().OpenKey(root, base + L"\\shell", platform::kKeyRead);
  ASSERT_NE(shell, nullptr);
  size = sizeof(data);
  // The subkey path is relative to shell, and the empty name is the key's default value.
  ASSERT_TRUE(shell->QueryDefaultValue(L"open\\command", data, &size));
  EXPECT_EQ(platform::FromUtf16Le(data, sizeof(data)), L"\"C:\\a b\\x.exe\" \"%1\"");
  size = sizeof(data);
  // A subkey that has other values but no default reads as empty text, not as a failure.
  ASSERT_TRUE(shell->QueryDefaultValue(L"empty", data, &size));
  EXPECT_EQ(platform::FromUtf16Le(data, sizeof(data)), L"");
  size = sizeof(data);
  EXPECT_FALSE(shell->QueryDefaultValue(L"missing", data, &size));

  // Read in one call, expandable text comes back expanded.
  size = sizeof(data);
  // GetValue opens and reads in one call, expands REG_EXPAND_SZ, and reports the type as kRegSz.
  ASSERT_TRUE(fixture->Registry().GetValue(root, base, L"path", &type, data, &size));
  EXPECT_EQ(type, platform::kRegSz);
  // Text up to its terminating zero: Wine gives the size of the unexpanded text.
  const std::wstring text = platform::FromUtf16Le(data, sizeof(data));
  // Compared ignoring case because the Windows folder's letter case can differ between Windows and
  // Wine.
  EXPECT_TRUE(platform::EqualsNoCase(text, L"C:\\windows\\x.exe")) << platform::ToUtf8(text);
  size = sizeof(data);
  EXPECT_FALSE(fixture->Registry().GetValue(root, base + L"\\none", L"path", &type, data, &size));
}

// What a restore relies on: keys made with the keys on the way, and every kind of value
// set and read back whole, whatever its type, size or name.
TEST_P(RegistryContract, KeysAreCreatedAndValuesSetAndReadBackExactly) {
  const RegistryRoot root = RegistryRoot::CurrentUser;
  const std::wstring base = fixture->TestKey(root);
  // Both missing keys, New and Deeper, are created at once.
  auto created = fixture->Registry().CreateKey(root, base + L"\\New\\Deeper");
  ASSERT_NE(created, nullptr);
  const std::vector<RegFileValue> values = EveryKindOfValue();
  for (const RegFileValue& value : values)
    EXPECT_TRUE(created->SetValue(value.name, value.type, value.data)) << platform::ToUtf8(value.name);

  auto key = fixture->Registry().OpenKey(root, base + L"\\New\\Deeper", platform::kKeyRead);
  ASSERT_NE(key, nullptr);
  for (const RegFileValue& value : values) {
    uint32_t type = 0;
    // Starting with three bytes shows that ReadValue replaces the buffer's contents instead of
    // adding to them.
    std::vector<uint8_t> data(3, 0xEE);
    ASSERT_TRUE(key->ReadValue(value.name, type, data)) << platform::ToUtf8(value.name);
    EXPECT_EQ(type, value.type) << platform::ToUtf8(value.name);
    EXPECT_EQ(data, value.data) << platform::ToUtf8(value.name);
  }
  uint32_t type = 0;
  std::vector<uint8_t> data;
  EXPECT_FALSE(key->ReadValue(L"missing", type, data));

  // Set again, a value is replaced; created again, a key is opened as it is.
  EXPECT_TRUE(created->SetValue(L"none", platform::kRegDword, Bytes({1, 0, 0, 0})));
  // Creating an existing key opens it with its values.
  auto again = fixture->Registry().CreateKey(root, base + L"\\New\\Deeper");
  ASSERT_NE(again, nullptr);
  ASSERT_TRUE(again->ReadValue(L"none", type, data));
  EXPECT_EQ(type, platform::kRegDword);
  EXPECT_EQ(data, Bytes({1, 0, 0, 0}));
  // For the count to stay at values.size(), EveryKindOfValue must already hold a value named none,
  // which the set at 1117 replaced.
  EXPECT_EQ(ValueNames(*again).size(), values.size());
}

TEST_P(RegistryContract, DeletionTakesValuesAndWholeSubtrees) {
  const RegistryRoot root = RegistryRoot::LocalMachine;
  const std::wstring base = fixture->TestKey(root);
  fixture->SetRegValue(root, base, L"keep", platform::kRegSz, ToUtf16Le(L"k"));
  fixture->SetRegValue(root, base, L"drop", platform::kRegSz, ToUtf16Le(L"d"));
  fixture->SetRegValue(root, base + L"\\App\\Deep", L"v", platform::kRegSz, ToUtf16Le(L"v"));
  auto key = fixture->Registry().OpenKey(root, base, platform::kKeyAllAccess);
  ASSERT_NE(key, nullptr);
  EXPECT_TRUE(key->DeleteValue(L"drop"));
  // Deleting a value that is already gone fails.
  EXPECT_FALSE(key->DeleteValue(L"drop"));
  EXPECT_EQ(ValueNames(*key), std::vector<std::wstring>{L"keep"});

  // The whole subtree goes, Deep included; a second delete fails because App is gone.
  EXPECT_TRUE(fixture->Registry().DeleteKeyTree(root, base + L"\\App"));
  EXPECT_EQ(fixture->Registry().OpenKey(root, base + L"\\App\\Deep", platform::kKeyAllAccess), nullptr);
  EXPECT_FALSE(fixture->Registry().DeleteKeyTree(root, base + L"\\App"));
  EXPECT_TRUE(SubkeyNames(*key).empty());
}

// Registry links (made by REG_OPTION_CREATE_LINK): opening one lands in its target, and
// the clean of a whole key asks whether a key is one and deletes only keys that are
// empty, never a link nor through one.
TEST_P(RegistryContract, LinksAreToldAndOnlyEmptyKeysAreDeleted) {
  const RegistryRoot root = RegistryRoot::LocalMachine;
  const std::wstring base = fixture->TestKey(root);
  fixture->SetRegValue(root, base + L"\\Target", L"v", platform::kRegSz, ToUtf16Le(L"target's"));
  fixture->SetRegValue(root, base + L"\\Full", L"v", platform::kRegSz, ToUtf16Le(L"v"));
  fixture->SetRegValue(root, base + L"\\Parent\\Child", L"v", platform::kRegSz, ToUtf16Le(L"v"));
  auto empty = fixture->Registry().CreateKey(root, base + L"\\Empty");
  ASSERT_NE(empty, nullptr);
  empty.reset();
  const auto removeLink = fixture->MakeKeyLink(root, base + L"\\Link", base + L"\\Target");
  platform::IRegistry& registry = fixture->Registry();

  // Only a real link is told as one; its target and a missing key are not.
  EXPECT_TRUE(registry.IsLink(root, base + L"\\Link"));
  EXPECT_FALSE(registry.IsLink(root, base + L"\\Target"));
  EXPECT_FALSE(registry.IsLink(root, base + L"\\Missing"));
  // Opening the link lands in Target, whose single value v is read through it.
  auto through = registry.OpenKey(root, base + L"\\Link", platform::kKeyRead);
  ASSERT_NE(through, nullptr);
  EXPECT_EQ(ValueNames(*through), std::vector<std::wstring>{L"v"});
  through.reset();

  // Each refusal leaves its key as it was: a link, a key with a value, a key with a subkey, a
  // missing key.
  EXPECT_FALSE(registry.DeleteEmptyKey(root, base + L"\\Link"));
  EXPECT_FALSE(registry.DeleteEmptyKey(root, base + L"\\Full"));
  EXPECT_FALSE(registry.DeleteEmptyKey(root, base + L"\\Parent"));
  EXPECT_FALSE(registry.DeleteEmptyKey(root, base + L"\\Missing"));
  EXPECT_TRUE(registry.DeleteEmptyKey(root, base + L"\\Empty"));
  EXPECT_EQ(registry.OpenKey(root, base + L"\\Empty", platform::kKeyRead), nullptr);
  // Target keeps its value, so nothing was deleted through the link.
  auto target = registry.OpenKey(root, base + L"\\Target", platform::kKeyRead);
  ASSERT_NE(target, nullptr);
  EXPECT_EQ(ValueNames(*target), std::vector<std::wstring>{L"v"});
  removeLink();
}

std::vector<FixtureKind> Fixtures() {
  // The memory fixture always runs; the Win32 one only in builds for Windows, which here means
  // under Wine.
  std::vector<FixtureKind> kinds = {{"Memory", [] { return std::make_unique<MemoryFixture>(); }}};
#ifdef _WIN32
  kinds.push_back({"Win32", [] { return std::make_unique<Win32Fixture>(); }});
#endif
  return kinds;
}

// The name lambda gives each test a /Memory or /Win32 suffix.
INSTANTIATE_TEST_SUITE_P(Platforms, PlatformContract, ::testing::ValuesIn(Fixtures()),
                         [](const auto& info) { return std::string(info.param.name); });
INSTANTIATE_TEST_SUITE_P(Platforms, RegistryContract, ::testing::ValuesIn(Fixtures()),
                         [](const auto& info) { return std::string(info.param.name); });

#ifdef _WIN32
// What only the real system can show: its code page and its process list.
TEST(Win32System, AnsiTextUsesTheChineseCodePage) {
  // Asserted first because the expected bytes below hold only for code page 936.
  ASSERT_EQ(GetACP(), 936u) << "the tests run with the zh_CN locale";
  platform::win32::Win32System system;
  EXPECT_EQ(system.ToAnsi(L"文件 a"), "\xCE\xC4\xBC\xFE a");
  // Empty text converts to an empty string.
  EXPECT_EQ(system.ToAnsi(L""), "");
}

TEST(Win32System, ProcessSnapshotListsThisProgram) {
  platform::win32::Win32Processes processes;
  std::vector<std::wstring> names;
  ASSERT_TRUE(processes.RunningNames(names));
  platform::win32::Win32System system;
  // The program's own name is the file name of its module path, matched against the snapshot
  // ignoring letter case.
  const std::wstring self(platform::FileNamePart(system.ModulePath()));
  EXPECT_TRUE(std::any_of(names.begin(), names.end(), [&](const auto& n) { return platform::EqualsNoCase(n, self); }));
}

TEST(Win32System, FoldersAndTimeAreAvailable) {
  platform::win32::Win32System system;
  // The temp path ends with a backslash; Win32Fixture::Root appends to it directly.
  EXPECT_EQ(system.TempPath().back(), L'\\');
  EXPECT_TRUE(platform::EqualsNoCase(system.WindowsFolder(), L"C:\\windows"));
  EXPECT_FALSE(system.KnownFolderPath(platform::KnownFolder::LocalAppData).empty());
  EXPECT_TRUE(system.EnvironmentVariable(L"WINDIR").has_value());
  EXPECT_FALSE(system.EnvironmentVariable(L"QUIB_SURELY_UNSET").has_value());
  const auto now = system.Now();
  ASSERT_TRUE(now.has_value());
  // A plausibility check on the year that the clock reports.
  EXPECT_GE(now->year, 2024);
}
#endif

}  // namespace
