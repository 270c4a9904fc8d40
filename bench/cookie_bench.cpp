// What a site-by-site cookie clean costs: a Chromium store of 5,000 cookies over 500 sites,
// 20 of them kept, is read as sites (the scan) and cleaned of every other site (the clean),
// through SQLite on real files. Each round takes a fresh copy; the figures are the median
// and the range of the rounds, with the store's size before and after.
//
//   cookie_bench [FOLDER] [ROUNDS]     (FOLDER: where the stores go; the system's temp folder)
#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "app/keep_list_file.h"
#include "engine/cookie_sites.h"
#include "platform/platform.h"
#include "platform/sqlite/sqlite_cookie_stores.h"
#include "platform/text.h"

namespace {

// Builds one synthetic Chromium cookie store through SQLite, then in each round copies it, times
// the scan of its sites against the keep list and the clean of every listed domain, and records
// the two times. The SQLite cookie stores are installed as the platform's service first, so that
// ReadStoreSites and CleanStoreSites reach the copies through them. The counts printed at the end
// come from the last round.
constexpr int kSites = 500, kCookiesPerSite = 10, kKeptSites = 20;

// Both the store and the keep list name sites through this, so a kept name matches the stored
// hosts exactly: site 7 gives "site7.com".
std::string SiteName(int site) { return "site" + std::to_string(site) + ".com"; }

// The store: Chromium's own schema (with the schema file's few sample cookies), every
// site's cookies half on the site's domain, half on its www host.
bool MakeStore(const std::filesystem::path& path) {
  std::ifstream schema(QUIB_CHROMIUM_SCHEMA);
  const std::string sql((std::istreambuf_iterator<char>(schema)), std::istreambuf_iterator<char>());
  sqlite3* db = nullptr;
  if (sqlite3_open(path.string().c_str(), &db) != SQLITE_OK) return false;
  // The schema runs first, then one transaction opens, so the 5,000 inserts commit together rather
  // than one by one.
  bool made = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK &&
              sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr) == SQLITE_OK;
  sqlite3_stmt* insert = nullptr;
  // ?1 is added to a base time so that each row's first column differs: site 3, cookie 4 binds 34.
  sqlite3_prepare_v2(db,
                     "INSERT INTO cookies VALUES(13380000000000000+?1,?2,'',?3,'',randomblob(120),'/',"
                     "13400000000000000,1,1,13380000000000000,1,1,1,0,2,443,13380000000000000,0,0)",
                     -1, &insert, nullptr);
  for (int site = 0; made && site < kSites; ++site)
    for (int cookie = 0; cookie < kCookiesPerSite; ++cookie) {
      const std::string host = (cookie % 2 ? "www." : ".") + SiteName(site);
      const std::string name = "c" + std::to_string(cookie);
      sqlite3_bind_int(insert, 1, site * kCookiesPerSite + cookie);
      sqlite3_bind_text(insert, 2, host.c_str(), -1, SQLITE_TRANSIENT);
      sqlite3_bind_text(insert, 3, name.c_str(), -1, SQLITE_TRANSIENT);
      // A failed step makes made false, which ends the outer loop after this site's cookies.
      made = sqlite3_step(insert) == SQLITE_DONE;
      // Reset lets the one prepared statement be bound again for the next row.
      sqlite3_reset(insert);
    }
  sqlite3_finalize(insert);
  made = made && sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK;
  sqlite3_close(db);
  return made;
}

struct Spread {
  double median, low, high;
};
// For an even count this takes the upper middle value: of four rounds, the third smallest.
Spread SpreadOf(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return {values[values.size() / 2], values.front(), values.back()};
}

}  // namespace

int main(int argc, char** argv) {
  const std::filesystem::path folder =
      (argc > 1 ? std::filesystem::path(argv[1]) : std::filesystem::temp_directory_path()) / "quib-cookie-bench";
  // A missing, zero or unreadable count becomes one round, so SpreadOf never sees an empty vector.
  const int rounds = argc > 2 ? std::max(1, std::atoi(argv[2])) : 7;
  platform::SqliteCookieStores stores;
  platform::Services services;
  services.cookieStores = &stores;
  platform::Install(services);

  KeepList keep;
  // Twenty sites 25 apart are kept: site0, site25, and so on up to site475.
  for (int site = 0; site < kKeptSites; ++site) keep.Add(*ParseKeptEntry(platform::FromUtf8(SiteName(site * 25))));

  // The folder is emptied before use and removed at the end, so copy_file never meets a store from
  // an earlier run.
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  const std::filesystem::path original = folder / "original";
  if (!MakeStore(original)) {
    std::fprintf(stderr, "cookie_bench: the store could not be made in %s\n", folder.string().c_str());
    return 1;
  }
  std::vector<double> scans, cleans;
  uintmax_t before = 0, after = 0;
  size_t listed = 0, left = 0;
  uint64_t deleted = 0;
  for (int round = 0; round < rounds; ++round) {
    // Each round cleans its own copy, so no round starts from a store an earlier round already
    // cleaned.
    const std::filesystem::path store = folder / ("Cookies" + std::to_string(round));
    std::filesystem::copy_file(original, store);
    before = std::filesystem::file_size(store);
    const auto start = std::chrono::steady_clock::now();
    const StoreSites sites = ReadStoreSites(store.wstring(), &keep);
    const auto scanned = std::chrono::steady_clock::now();
    std::vector<std::string> domains;
    for (const CookieDetail& site : sites.sites) domains.push_back(site.domain);
    // Every listed site's domain is handed to the clean, with the keep list again.
    const SitesCleaned clean = CleanStoreSites(store.wstring(), domains, &keep);
    const auto cleaned = std::chrono::steady_clock::now();
    // Both refusals are checked only after both steps have run, and a refusal ends the program
    // before that round's times are kept.
    if (sites.refusal != platform::StoreRefusal::None || clean.refusal != platform::StoreRefusal::None) {
      std::fprintf(stderr, "cookie_bench: the store was refused: %s\n",
                   platform::ToUtf8(StoreRefusalText(sites.refusal, sites.detail) +
                                    StoreRefusalText(clean.refusal, clean.detail))
                       .c_str());
      return 1;
    }
    scans.push_back(std::chrono::duration<double, std::milli>(scanned - start).count());
    cleans.push_back(std::chrono::duration<double, std::milli>(cleaned - scanned).count());
    listed = sites.sites.size();
    deleted = clean.cookies;
    after = std::filesystem::file_size(store);
    // The hosts left are read straight from the store after the timing, as a check on what the
    // clean removed.
    left = stores.ReadHosts(store.wstring()).hosts.size();
  }
  std::filesystem::remove_all(folder);
  const Spread scan = SpreadOf(scans), clean = SpreadOf(cleans);
  std::printf("cookie store: %d cookies of %d sites, %d sites kept; %d rounds\n", kSites * kCookiesPerSite, kSites,
              kKeptSites, rounds);
  std::printf("  scan (sites listed: %zu)      median %7.1f ms  (%.1f - %.1f)\n", listed, scan.median, scan.low,
              scan.high);
  std::printf("  clean (cookies deleted: %llu) median %7.1f ms  (%.1f - %.1f)\n", (unsigned long long)deleted,
              clean.median, clean.low, clean.high);
  std::printf("  store: %ju bytes before, %ju after; %zu hosts left (the kept sites')\n", before, after, left);
  return 0;
}
