#include "engine/cookie_sites.h"

#include <algorithm>
#include <map>

#include "engine/site_names.h"
#include "platform/cookie_stores.h"
#include "platform/text.h"

namespace {

// The site a stored host belongs to; empty for one that is no host name.
std::string SiteOf(const std::wstring& host) {
  const std::string ascii = AsciiHost(host);
  return ascii.empty() ? std::string() : RegistrableDomain(ascii);
}

bool Kept(const KeepList* keep, const std::wstring& host) { return keep && keep->KeepsCookiesOf(AsciiHost(host)); }

}  // namespace

StoreSites ReadStoreSites(const std::wstring& store, const KeepList* keep) {
  const platform::CookieStoreRead read = platform::CookieStores().ReadHosts(store);
  StoreSites sites;
  if (!read.error.empty()) {
    sites.error = read.error;
    return sites;
  }
  std::map<std::string, CookieSite> byDomain;
  for (const platform::CookieHost& host : read.hosts) {
    if (Kept(keep, host.host)) {
      sites.keptCookies += host.cookies;
      continue;
    }
    // A host that is no host name is listed by itself, so that nothing is hidden.
    const std::string site = SiteOf(host.host);
    CookieSite& entry = byDomain[site.empty() ? platform::ToUtf8(host.host) : site];
    entry.hosts.push_back(host.host);
    entry.cookies += host.cookies;
  }
  for (auto& [domain, site] : byDomain) {
    site.domain = domain;
    sites.sites.push_back(std::move(site));
  }
  return sites;
}

SitesCleaned CleanStoreSites(const std::wstring& store, const std::vector<std::string>& domains, const KeepList* keep) {
  const platform::CookieStoreRead read = platform::CookieStores().ReadHosts(store);
  if (!read.error.empty()) return {0, read.error};
  std::vector<std::wstring> hosts;
  for (const platform::CookieHost& host : read.hosts) {
    const std::string site = SiteOf(host.host);
    const std::string domain = site.empty() ? platform::ToUtf8(host.host) : site;
    if (std::find(domains.begin(), domains.end(), domain) != domains.end() && !Kept(keep, host.host))
      hosts.push_back(host.host);
  }
  if (hosts.empty()) return {};
  const platform::CookieStoreClean clean = platform::CookieStores().DeleteHosts(store, hosts);
  return {clean.deleted, clean.error};
}
