// The cookie stores through SQLite, on copies of stores of the browsers' own schemas:
// natively on Linux files, under Wine through SQLite's Windows code.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>

#include "platform/memory/memory_platform.h"
#include "platform/sqlite/sqlite_cookie_stores.h"
#include "platform/text.h"

namespace {

namespace fs = std::filesystem;
using platform::CookieHost;
using platform::StoreRefusal;

class SqliteCookieStoresTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = fs::temp_directory_path() /
              ("quib-cookie-stores-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    fs::remove_all(folder_);
    fs::create_directories(folder_);
  }
  void TearDown() override {
    std::error_code ignored;
    fs::remove_all(folder_, ignored);
  }
  // A copy of a fixture store ("chromium" or "firefox") of this test's own.
  std::wstring Copy(const char* schema) {
    const fs::path to = folder_ / (std::string(schema) + std::to_string(++copies_) + ".sqlite");
    fs::copy_file(fs::path(QUIB_COOKIE_FIXTURES) / (std::string(schema) + ".sqlite"), to);
    return to.wstring();
  }
  static std::map<std::wstring, uint32_t> Hosts(const platform::CookieStoreRead& read) {
    std::map<std::wstring, uint32_t> hosts;
    for (const CookieHost& host : read.hosts) hosts[host.host] = host.cookies;
    return hosts;
  }
  static std::string Bytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  }
  // Every byte the store keeps, its journal and write-ahead log included.
  static std::string StoreBytes(const std::wstring& path) {
    std::string bytes = Bytes(path);
    for (const char* beside : {"-wal", "-journal"})
      if (fs::exists(path + platform::FromUtf8(beside))) bytes += Bytes(path + platform::FromUtf8(beside));
    return bytes;
  }
  // What SQLite itself says of the store's soundness.
  static std::string IntegrityCheck(const std::wstring& path) {
    sqlite3* db = nullptr;
    sqlite3_open_v2(platform::ToUtf8(path).c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    std::string verdict = "cannot be opened";
    sqlite3_stmt* check = nullptr;
    if (sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &check, nullptr) == SQLITE_OK &&
        sqlite3_step(check) == SQLITE_ROW)
      verdict = reinterpret_cast<const char*>(sqlite3_column_text(check, 0));
    sqlite3_finalize(check);
    sqlite3_close_v2(db);
    return verdict;
  }

  fs::path folder_;
  int copies_ = 0;
  platform::SqliteCookieStores stores_;
};

TEST_F(SqliteCookieStoresTest, ReadsTheHostsOfBothSchemasAndDeletesExactlyTheOnesAsked) {
  struct Case {
    const char* schema;
    std::map<std::wstring, uint32_t> before, after;
  } cases[] = {
      {"chromium",
       {{L".example.com", 2}, {L"www.example.com", 1}, {L".notexample.com", 1}, {L"mail.bank.cn", 2}},
       {{L".notexample.com", 1}, {L"mail.bank.cn", 2}}},
      // Firefox's store is in write-ahead-log mode; a container's cookies are the site's too.
      {"firefox", {{L".example.com", 2}, {L"www.example.com", 1}, {L"mail.bank.cn", 1}}, {{L"mail.bank.cn", 1}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.schema);
    const std::wstring store = Copy(c.schema);
    const platform::CookieStoreRead read = stores_.ReadHosts(store);
    ASSERT_EQ(read.refusal, StoreRefusal::None);
    EXPECT_EQ(Hosts(read), c.before);
    EXPECT_TRUE(Bytes(store) == Bytes(fs::path(QUIB_COOKIE_FIXTURES) / (std::string(c.schema) + ".sqlite")))
        << "reading changes nothing";

    const platform::CookieStoreClean clean = stores_.DeleteHosts(store, {L".example.com", L"www.example.com"});
    ASSERT_EQ(clean.refusal, StoreRefusal::None);
    EXPECT_EQ(clean.deleted, c.before.at(L".example.com") + c.before.at(L"www.example.com"));
    EXPECT_EQ(Hosts(stores_.ReadHosts(store)), c.after);
    EXPECT_EQ(IntegrityCheck(store), "ok") << "the browser can go on using it";
    // Nothing of the deleted cookies is left anywhere in the file or beside it, and the
    // look-alike site and the others are whole.
    const std::string bytes = StoreBytes(store);
    EXPECT_EQ(bytes.find("value-of-example-"), std::string::npos);
    EXPECT_NE(bytes.find("value-of-bank-1"), std::string::npos);
    EXPECT_FALSE(fs::exists(store + L"-wal") && fs::file_size(store + L"-wal") > 0) << "the log is emptied";
  }
}

TEST_F(SqliteCookieStoresTest, AStoreLeftByACrashWithItsLogIsCleanedThroughTheLog) {
  // A browser that ended without closing its store leaves cookies in the write-ahead log
  // only: they are read, and deleted from there too.
  const std::wstring store = Copy("firefox");
  sqlite3* browser = nullptr;
  ASSERT_EQ(sqlite3_open_v2(platform::ToUtf8(store).c_str(), &browser, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
  sqlite3_exec(browser, "PRAGMA wal_autocheckpoint=0", nullptr, nullptr, nullptr);
  ASSERT_EQ(sqlite3_exec(browser,
                         "INSERT INTO moz_cookies(name, value, host, path) VALUES('late', 'value-of-example-late', "
                         "'.example.com', '/')",
                         nullptr, nullptr, nullptr),
            SQLITE_OK);
  // The crash: the files as they are now, taken while the browser still has them open.
  const std::wstring crashed = (folder_ / "crashed.sqlite").wstring();
  fs::copy_file(store, crashed);
  fs::copy_file(store + L"-wal", crashed + L"-wal");
  sqlite3_close_v2(browser);
  ASSERT_GT(fs::file_size(crashed + L"-wal"), 0u);
  ASSERT_EQ(Bytes(crashed).find("value-of-example-late"), std::string::npos) << "in the log only";

  EXPECT_EQ(Hosts(stores_.ReadHosts(crashed))[L".example.com"], 3u);
  const platform::CookieStoreClean clean = stores_.DeleteHosts(crashed, {L".example.com"});
  ASSERT_EQ(clean.refusal, StoreRefusal::None);
  EXPECT_EQ(clean.deleted, 3u);
  const std::string bytes = StoreBytes(crashed);
  for (const char* gone : {"value-of-example-1", "value-of-example-4", "value-of-example-late"})
    EXPECT_EQ(bytes.find(gone), std::string::npos) << gone;
  EXPECT_NE(bytes.find("value-of-example-3"), std::string::npos) << "www.example.com's own is another host's";
  EXPECT_EQ(IntegrityCheck(crashed), "ok");
}

TEST_F(SqliteCookieStoresTest, AStoreInUseDamagedOrOfAnUnknownSchemaIsLeftAsItIs) {
  // In use: the browser holds it locked for as long as it runs.
  const std::wstring used = Copy("chromium");
  sqlite3* browser = nullptr;
  ASSERT_EQ(sqlite3_open_v2(platform::ToUtf8(used).c_str(), &browser, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(browser, "PRAGMA locking_mode=EXCLUSIVE; BEGIN EXCLUSIVE", nullptr, nullptr, nullptr),
            SQLITE_OK);
  const std::string usedBefore = Bytes(used);
  EXPECT_EQ(stores_.ReadHosts(used).refusal, StoreRefusal::InUse);
  const platform::CookieStoreClean inUse = stores_.DeleteHosts(used, {L".example.com"});
  EXPECT_EQ(inUse.refusal, StoreRefusal::InUse);
  EXPECT_EQ(inUse.deleted, 0u);
  sqlite3_exec(browser, "ROLLBACK", nullptr, nullptr, nullptr);
  sqlite3_close_v2(browser);
  EXPECT_TRUE(Bytes(used) == usedBefore) << "unchanged";

  // Damaged: the head of every page but the first overwritten, as a bad sector might.
  const std::wstring damaged = Copy("chromium");
  {
    const uintmax_t size = fs::file_size(damaged);
    std::fstream file(fs::path(damaged), std::ios::binary | std::ios::in | std::ios::out);
    const std::string noise(8, '\x5A');
    for (uintmax_t page = 4096; page < size; page += 4096) {
      file.seekp(std::streamoff(page));
      file.write(noise.data(), std::streamsize(noise.size()));
    }
  }
  const std::string damagedBefore = Bytes(damaged);
  EXPECT_EQ(stores_.DeleteHosts(damaged, {L".example.com"}).refusal, StoreRefusal::Damaged);
  EXPECT_TRUE(Bytes(damaged) == damagedBefore) << "unchanged";

  // Not a store this program knows: some other database of the same name.
  const std::wstring other = (folder_ / "Cookies").wstring();
  sqlite3* db = nullptr;
  sqlite3_open_v2(platform::ToUtf8(other).c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  sqlite3_exec(db, "CREATE TABLE cookie_jar(site TEXT); INSERT INTO cookie_jar VALUES('example.com')", nullptr, nullptr,
               nullptr);
  sqlite3_close_v2(db);
  const std::string otherBefore = Bytes(other);
  EXPECT_EQ(stores_.ReadHosts(other).refusal, StoreRefusal::UnknownSchema);
  EXPECT_EQ(stores_.DeleteHosts(other, {L"example.com"}).refusal, StoreRefusal::UnknownSchema);
  EXPECT_TRUE(Bytes(other) == otherBefore) << "unchanged";

  // Not there: nothing is made by looking.
  const std::wstring missing = (folder_ / "missing.sqlite").wstring();
  EXPECT_EQ(stores_.ReadHosts(missing).refusal, StoreRefusal::CannotOpen);
  EXPECT_EQ(stores_.DeleteHosts(missing, {L"example.com"}).refusal, StoreRefusal::CannotOpen);
  EXPECT_FALSE(fs::exists(missing));
}

// The in-memory stores behave as the real ones in what the engine relies on.
TEST(MemoryCookieStores, ReadDeleteAndRefuseAsTheRealStoresDo) {
  platform::memory::MemoryPlatform memory;
  const std::wstring store = L"C:\\Profile\\Network\\Cookies";
  memory.cookieStores.AddStore(store, {{L".example.com", 2}, {L"mail.bank.cn", 1}});
  EXPECT_TRUE(memory.files.PathExists(store));
  const platform::CookieStoreClean clean = memory.cookieStores.DeleteHosts(store, {L".example.com", L"gone.org"});
  EXPECT_EQ(clean.deleted, 2u);
  EXPECT_EQ(memory.cookieStores.Hosts(store), (std::map<std::wstring, uint32_t>{{L"mail.bank.cn", 1}}));
  memory.cookieStores.Refuse(store, StoreRefusal::InUse);
  EXPECT_EQ(memory.cookieStores.ReadHosts(store).refusal, StoreRefusal::InUse);
  EXPECT_EQ(memory.cookieStores.DeleteHosts(store, {L"mail.bank.cn"}).deleted, 0u);
  EXPECT_EQ(memory.cookieStores.Hosts(store).size(), 1u);
}

}  // namespace
