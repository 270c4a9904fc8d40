// The browsers' cookie stores, SQLite databases: which sites one holds cookies for, and
// deleting the cookies of some of them row by row, so that the rest stay as the browser
// left them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace platform {

// The cookies of one host, as the store keys them: "example.com" for a host's own,
// ".example.com" for those its subdomains share.
struct CookieHost {
  std::wstring host;
  uint32_t cookies = 0;
};

// Why a store was left as it is; the front ends say it in their own words.
enum class StoreRefusal : uint8_t {
  None,
  InUse,          // its browser holds it
  Damaged,        // damaged, or not a database at all
  UnknownSchema,  // a database, but no cookie store of a browser this program knows
  CannotOpen,     // missing, or cannot be opened
  ReadOnly,       // read-only, or access denied
  DiskFull,
  Other,  // SQLite's own words are in the detail
};

struct CookieStoreRead {
  std::vector<CookieHost> hosts;  // by host, each once
  StoreRefusal refusal = StoreRefusal::None;
  std::wstring detail;  // with Other, what SQLite said
};

struct CookieStoreClean {
  uint64_t deleted = 0;  // cookies
  // Set when nothing was deleted; otherwise the cookies of the hosts asked for are gone.
  StoreRefusal refusal = StoreRefusal::None;
  std::wstring detail;  // with Other, what SQLite said
};

class ICookieStores {
 public:
  virtual ~ICookieStores() = default;
  // Reads the store; changes nothing of it.
  virtual CookieStoreRead ReadHosts(const std::wstring& path) = 0;
  // Deletes every cookie of exactly these hosts (as ReadHosts gives them), all or none,
  // then leaves nothing of them behind in the file or its journal. A store that is in
  // use, damaged or of an unknown schema is left as it is, and says which.
  virtual CookieStoreClean DeleteHosts(const std::wstring& path, const std::vector<std::wstring>& hosts) = 0;
};

}  // namespace platform
