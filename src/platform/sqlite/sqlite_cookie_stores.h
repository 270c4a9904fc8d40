// The cookie stores read and changed through SQLite itself, on whatever system it runs.
#pragma once

#include "platform/cookie_stores.h"

namespace platform {

class SqliteCookieStores : public ICookieStores {
 public:
  CookieStoreRead ReadHosts(const std::wstring& path) override;
  CookieStoreClean DeleteHosts(const std::wstring& path, const std::vector<std::wstring>& hosts) override;
};

}  // namespace platform
