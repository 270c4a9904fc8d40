// A browser's cookie store as sites: its hosts grouped by registrable domain, which is what
// a user recognises and keeps ("bank.com.cn" for "mail.bank.com.cn" and ".bank.com.cn").
// The cookies of the sites a user chose are deleted row by row; the rest of the store
// stays as the browser left it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/cleaner_base.h"
#include "engine/keep_list.h"
#include "platform/cookie_stores.h"

struct StoreSites {
  std::vector<CookieDetail> sites;  // by domain; their shown texts are the finding's to set
  uint32_t keptCookies = 0;         // of hosts the keep-list keeps, left out
  // Set when the store was not read; nothing is listed then.
  platform::StoreRefusal refusal = platform::StoreRefusal::None;
  std::wstring detail;
};

// The store's sites now; the hosts the keep-list keeps are left out (none without one).
StoreSites ReadStoreSites(const std::wstring& store, const KeepList* keep);

struct SitesCleaned {
  uint64_t cookies = 0;
  // Set when nothing was deleted.
  platform::StoreRefusal refusal = platform::StoreRefusal::None;
  std::wstring detail;
};

// Why a store was left as it is, as the window says it.
std::wstring StoreRefusalText(platform::StoreRefusal refusal, const std::wstring& detail);

// Deletes the cookies of these sites as the store holds them now: a host the site gained
// since the scan goes too, one the keep-list keeps by now stays.
SitesCleaned CleanStoreSites(const std::wstring& store, const std::vector<std::string>& domains, const KeepList* keep);

// Whether a pattern names a browser's cookie store ("Cookies", "cookies.sqlite"), which the
// cookie item lists site by site; any other it lists as files.
bool IsCookieStorePattern(std::wstring_view pattern);

// The cookie item: each store it finds is listed as its sites, whose cookies a clean deletes
// row by row, never the store; per-site cookie files, and stores of no known format, are
// files as for any other item. A store that is in use, damaged or of no known schema is
// left whole, and its sites are counted as left.
class CCookieCleaner : public CFileCleaner {
 public:
  using CFileCleaner::CFileCleaner;
  void Clean(IItemTree* tree) override;
  void CleanTicked() override;

 protected:
  void ScanItemPattern(const std::wstring& pattern) override;

 private:
  void ScanStore(const std::wstring& store);
  void CleanSites(IItemTree* tree);
  // Deletes these sites' cookies, store by store, and notes each one's outcome.
  void DeleteSites(const std::vector<Finding*>& sites);
};
