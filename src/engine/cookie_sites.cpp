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
  if (read.refusal != platform::StoreRefusal::None) {
    sites.refusal = read.refusal;
    sites.detail = read.detail;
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
  if (read.refusal != platform::StoreRefusal::None) return {0, read.refusal, read.detail};
  std::vector<std::wstring> hosts;
  for (const platform::CookieHost& host : read.hosts) {
    const std::string site = SiteOf(host.host);
    const std::string domain = site.empty() ? platform::ToUtf8(host.host) : site;
    if (std::find(domains.begin(), domains.end(), domain) != domains.end() && !Kept(keep, host.host))
      hosts.push_back(host.host);
  }
  if (hosts.empty()) return {};
  const platform::CookieStoreClean clean = platform::CookieStores().DeleteHosts(store, hosts);
  return {clean.deleted, clean.refusal, clean.detail};
}

std::wstring StoreRefusalText(platform::StoreRefusal refusal, const std::wstring& detail) {
  using enum platform::StoreRefusal;
  switch (refusal) {
    case None:
      break;
    case InUse:
      return L"正被浏览器使用";
    case Damaged:
      return L"已损坏或不是数据库";
    case UnknownSchema:
      return L"不是已知浏览器的Cookie库";
    case CannotOpen:
      return L"无法打开";
    case ReadOnly:
      return L"只读或没有权限";
    case DiskFull:
      return L"磁盘已满";
    case Other:
      return detail;
  }
  return {};
}
