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

struct CookieStoreRead {
  std::vector<CookieHost> hosts;  // by host, each once
  // Why the store was not read (in use by its browser, damaged, not a store of a known
  // schema); empty when it was.
  std::wstring error;
};

struct CookieStoreClean {
  uint64_t deleted = 0;  // cookies
  // Why nothing was deleted; empty when the cookies of the hosts asked for are gone.
  std::wstring error;
};

class ICookieStores {
 public:
  virtual ~ICookieStores() = default;
  // Reads the store; changes nothing of it.
  virtual CookieStoreRead ReadHosts(const std::wstring& path) = 0;
  // Deletes every cookie of exactly these hosts (as ReadHosts gives them), all or none,
  // then leaves nothing of them behind in the file or its journal. A store that is in
  // use, damaged or of an unknown schema is left as it is, with the reason.
  virtual CookieStoreClean DeleteHosts(const std::wstring& path, const std::vector<std::wstring>& hosts) = 0;
};

}  // namespace platform
