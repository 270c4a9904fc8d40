#include "platform/sqlite/sqlite_cookie_stores.h"

#include <sqlite3.h>

#include <memory>
#include <optional>

#include "platform/text.h"

namespace platform {

namespace {

// How long a store held by another connection is waited for before it counts as in use:
// a browser that runs holds it for as long as it runs.
constexpr int kBusyWaitMs = 500;

struct CloseDatabase {
  void operator()(sqlite3* db) const { sqlite3_close_v2(db); }
};
using Database = std::unique_ptr<sqlite3, CloseDatabase>;

struct FinalizeStatement {
  void operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }
};
using Statement = std::unique_ptr<sqlite3_stmt, FinalizeStatement>;

// Where a schema keeps its cookies and the host of each.
struct Schema {
  const char* table;
  const char* hostColumn;
};
constexpr Schema kChromium{"cookies", "host_key"};  // Chromium's "Cookies", any profile
constexpr Schema kFirefox{"moz_cookies", "host"};   // Firefox's "cookies.sqlite"

struct Refused {
  StoreRefusal refusal;
  std::wstring detail;
};

// What a result code says of the store.
Refused RefusalOf(int code) {
  switch (code & 0xFF) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
      return {StoreRefusal::InUse, {}};
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
      return {StoreRefusal::Damaged, {}};
    case SQLITE_CANTOPEN:
      return {StoreRefusal::CannotOpen, {}};
    case SQLITE_READONLY:
    case SQLITE_PERM:
    case SQLITE_AUTH:
      return {StoreRefusal::ReadOnly, {}};
    case SQLITE_FULL:
      return {StoreRefusal::DiskFull, {}};
    default:
      return {StoreRefusal::Other, platform::FromUtf8(sqlite3_errstr(code))};
  }
}

CookieStoreRead ReadRefused(int code) {
  Refused refused = RefusalOf(code);
  return {{}, refused.refusal, std::move(refused.detail)};
}
CookieStoreClean CleanRefused(int code) {
  Refused refused = RefusalOf(code);
  return {0, refused.refusal, std::move(refused.detail)};
}

Database Open(const std::wstring& path, bool writing, int& code) {
  sqlite3* db = nullptr;
  // Never created: a store that is not there is not made by looking at it.
  const int flags = (writing ? SQLITE_OPEN_READWRITE : SQLITE_OPEN_READONLY) | SQLITE_OPEN_NOMUTEX;
  code = sqlite3_open_v2(platform::ToUtf8(path).c_str(), &db, flags, nullptr);
  Database opened(db);
  if (code != SQLITE_OK) return nullptr;
  sqlite3_busy_timeout(db, kBusyWaitMs);
  sqlite3_extended_result_codes(db, 1);
  return opened;
}

Statement Prepare(sqlite3* db, const std::string& sql, int& code) {
  sqlite3_stmt* statement = nullptr;
  code = sqlite3_prepare_v2(db, sql.c_str(), int(sql.size()), &statement, nullptr);
  return Statement(statement);
}

// Runs SQL that returns no rows we read; its result code.
int Execute(sqlite3* db, const char* sql) { return sqlite3_exec(db, sql, nullptr, nullptr, nullptr); }

// Which schema the store has, by the table and column it keeps hosts in; none for one
// this program does not know, which is then left alone.
std::optional<Schema> SchemaOf(sqlite3* db, int& code) {
  for (const Schema& schema : {kChromium, kFirefox}) {
    Statement columns = Prepare(db, std::string("PRAGMA table_info(") + schema.table + ")", code);
    if (code != SQLITE_OK) return std::nullopt;
    while ((code = sqlite3_step(columns.get())) == SQLITE_ROW) {
      const auto* name = reinterpret_cast<const char*>(sqlite3_column_text(columns.get(), 1));
      if (name && std::string(name) == schema.hostColumn) {
        code = SQLITE_OK;
        return schema;
      }
    }
    if (code != SQLITE_DONE) return std::nullopt;
  }
  code = SQLITE_OK;
  return std::nullopt;
}

}  // namespace

CookieStoreRead SqliteCookieStores::ReadHosts(const std::wstring& path) {
  int code = SQLITE_OK;
  Database db = Open(path, false, code);
  if (!db) return ReadRefused(code);
  const std::optional<Schema> schema = SchemaOf(db.get(), code);
  if (code != SQLITE_OK) return ReadRefused(code);
  if (!schema) return {{}, StoreRefusal::UnknownSchema, {}};
  Statement hosts = Prepare(db.get(),
                            std::string("SELECT ") + schema->hostColumn + ", COUNT(*) FROM " + schema->table +
                                " GROUP BY " + schema->hostColumn + " ORDER BY " + schema->hostColumn,
                            code);
  if (code != SQLITE_OK) return ReadRefused(code);
  CookieStoreRead read;
  while ((code = sqlite3_step(hosts.get())) == SQLITE_ROW) {
    const auto* host = reinterpret_cast<const char*>(sqlite3_column_text(hosts.get(), 0));
    read.hosts.push_back({platform::FromUtf8(host ? host : ""), uint32_t(sqlite3_column_int64(hosts.get(), 1))});
  }
  if (code != SQLITE_DONE) return ReadRefused(code);
  return read;
}

CookieStoreClean SqliteCookieStores::DeleteHosts(const std::wstring& path, const std::vector<std::wstring>& hosts) {
  int code = SQLITE_OK;
  Database db = Open(path, true, code);
  if (!db) return CleanRefused(code);
  // A damaged store is left whole: what a change would do to it cannot be known.
  {
    Statement check = Prepare(db.get(), "PRAGMA quick_check", code);
    if (code != SQLITE_OK) return CleanRefused(code);
    code = sqlite3_step(check.get());
    if (code != SQLITE_ROW) return CleanRefused(code);
    const auto* verdict = reinterpret_cast<const char*>(sqlite3_column_text(check.get(), 0));
    if (!verdict || std::string(verdict) != "ok") return CleanRefused(SQLITE_CORRUPT);
  }
  const std::optional<Schema> schema = SchemaOf(db.get(), code);
  if (code != SQLITE_OK) return CleanRefused(code);
  if (!schema) return {0, StoreRefusal::UnknownSchema, {}};
  // What is deleted is overwritten in place, so no page of the file keeps it even before
  // the file is compacted.
  Execute(db.get(), "PRAGMA secure_delete = ON");
  if ((code = Execute(db.get(), "BEGIN IMMEDIATE")) != SQLITE_OK) return CleanRefused(code);
  Statement remove =
      Prepare(db.get(), std::string("DELETE FROM ") + schema->table + " WHERE " + schema->hostColumn + " = ?1", code);
  if (code != SQLITE_OK) {
    Execute(db.get(), "ROLLBACK");
    return CleanRefused(code);
  }
  uint64_t deleted = 0;
  for (const std::wstring& host : hosts) {
    const std::string utf8 = platform::ToUtf8(host);
    sqlite3_bind_text(remove.get(), 1, utf8.c_str(), int(utf8.size()), SQLITE_TRANSIENT);
    code = sqlite3_step(remove.get());
    sqlite3_reset(remove.get());
    if (code != SQLITE_DONE) {
      Execute(db.get(), "ROLLBACK");
      return CleanRefused(code);
    }
    deleted += uint64_t(sqlite3_changes(db.get()));
  }
  remove.reset();
  if ((code = Execute(db.get(), "COMMIT")) != SQLITE_OK) {
    Execute(db.get(), "ROLLBACK");
    return CleanRefused(code);
  }
  // The cookies are gone. Compacting the file and emptying a write-ahead log into it are
  // for its size and tidiness; should either fail, the file stays as valid as the commit
  // left it.
  Execute(db.get(), "VACUUM");
  Execute(db.get(), "PRAGMA wal_checkpoint(TRUNCATE)");
  return {deleted, StoreRefusal::None, {}};
}

}  // namespace platform
