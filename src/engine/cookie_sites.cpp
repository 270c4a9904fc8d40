/*
 * Reads a browser's cookie store as sites, hosts grouped by registrable domain, and deletes the
 * chosen sites' cookies row by row. CCookieCleaner sends each cookie-store pattern to ScanStore
 * and every other pattern to the file engine. ScanStore lists one finding per site that is not
 * kept; a one-click run deletes them through DeleteSites as soon as the store has been read.
 * Cleans reach DeleteSites through CleanListed, which gathers the ticked sites of each store so
 * that the store is opened once. CleanStoreSites reads the store again, so hosts are matched as
 * they stand at clean time.
 */
#include "engine/cookie_sites.h"

#include <algorithm>
#include <map>

#include "engine/clean_log.h"
#include "engine/protected_paths.h"
#include "engine/site_names.h"
#include "platform/cookie_stores.h"
#include "platform/text.h"

namespace {

// The site a stored host is grouped under: its registrable domain, or a host that is no
// host name by itself, so that nothing is hidden.
std::string SiteOf(const std::wstring& host) {
  // When AsciiHost gives nothing, the host's own UTF-8 text becomes its site, a group of its own.
  const std::string ascii = AsciiHost(host);
  return ascii.empty() ? platform::ToUtf8(host) : RegistrableDomain(ascii);
}

// With no keep-list, no host is kept.
bool Kept(const KeepList* keep, const std::wstring& host) { return keep && keep->KeepsCookiesOf(AsciiHost(host)); }

// A store is read through its path by SQLite, which follows links: one that is a link, or
// no file, is not read at all.
bool IsPlainFile(const std::wstring& path) {
  // A path with no attributes (gone) is not plain either.
  const std::optional<uint32_t> attributes = platform::Files().GetAttributes(path);
  return attributes && !(*attributes & (platform::kAttrDirectory | platform::kAttrReparsePoint));
}

Finding SiteFinding(const std::wstring& store, CookieDetail site) {
  // The store's path is part of the shown text, so one site found in two stores reads as two
  // entries.
  site.shown = ShownHost(site.domain) + L" - " + store;
  return Finding::CookieSite(store, std::move(site));
}

}  // namespace

StoreSites ReadStoreSites(const std::wstring& store, const KeepList* keep) {
  const platform::CookieStoreRead read = platform::CookieStores().ReadHosts(store);
  StoreSites sites;
  // A refused store yields no sites, only the reason.
  if (read.refusal != platform::StoreRefusal::None) {
    sites.refusal = read.refusal;
    sites.detail = read.detail;
    return sites;
  }
  // Hosts of one domain merge into one site. For example, "mail.bank.com.cn" with 3 cookies and
  // ".bank.com.cn" with 2 become "bank.com.cn" with 5. The map also puts the sites in domain
  // order.
  std::map<std::string, CookieDetail> byDomain;
  for (const platform::CookieHost& host : read.hosts) {
    // Kept hosts form no site; their cookies are only counted.
    if (Kept(keep, host.host)) {
      sites.keptCookies += host.cookies;
      continue;
    }
    CookieDetail& entry = byDomain[SiteOf(host.host)];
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
  // Fields in order: cookies, refusal, detail.
  if (read.refusal != platform::StoreRefusal::None) return {0, read.refusal, read.detail};
  std::vector<std::wstring> hosts;
  for (const platform::CookieHost& host : read.hosts) {
    // The same grouping as the scan, so a host that a listed site gained since then is deleted
    // too.
    const std::string domain = SiteOf(host.host);
    if (std::find(domains.begin(), domains.end(), domain) != domains.end() && !Kept(keep, host.host))
      hosts.push_back(host.host);
  }
  // No host matched, so the store is not written to: zero cookies and no refusal.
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
      // Other passes the store's own detail text through as it is.
      return detail;
  }
  return {};
}

bool IsCookieStorePattern(std::wstring_view pattern) {
  const std::wstring_view name = platform::FileNamePart(pattern);
  // Only the file name is compared, case-blind; the folder can be anything.
  return platform::EqualsNoCase(name, L"Cookies") || platform::EqualsNoCase(name, L"cookies.sqlite");
}

void CCookieCleaner::ScanItemPattern(const std::wstring& pattern) {
  if (!IsCookieStorePattern(pattern)) return CFileCleaner::ScanItemPattern(pattern);
  // A protected path or a store that is not a plain file is skipped without a note.
  if (!IsProtectedPath(pattern) && IsPlainFile(pattern)) ScanStore(pattern);
}

void CCookieCleaner::ScanStore(const std::wstring& store) {
  ReportScanning(store);
  StoreSites read = ReadStoreSites(store, run ? run->keep : nullptr);
  if (read.refusal != platform::StoreRefusal::None) {
    ReportStatus(L"没有读取Cookie库（" + StoreRefusalText(read.refusal, read.detail) + L"）：" + store + L"\n");
    // A one-click run that cleans as it scans tells the store as left, with why: its
    // sites' cookies are all still there.
    if (deleteAsFound) {
      // The whole store is noted as one failed finding that carries the refusal.
      CookieDetail whole;
      whole.shown = store;
      whole.leftBecause = read.refusal;
      whole.leftDetail = read.detail;
      NoteDeletedAsFound(Finding::CookieSite(store, std::move(whole)), FindingOutcome::Failed);
    }
    return;
  }
  // Copies are taken before ListFinding consumes each finding.
  std::vector<Finding> listed;  // a one-click run's, cleaned once the store is read
  for (CookieDetail& site : read.sites) {
    Finding finding = SiteFinding(store, std::move(site));
    if (IsKept(finding)) continue;  // the store kept as a file, or the whole site
    ++siteCount;
    cookieCount += finding.cookie->cookies;
    if (deleteAsFound) listed.push_back(finding);
    ListFinding(std::move(finding));
  }
  if (listed.empty()) return;
  std::vector<Finding*> sites;
  for (Finding& finding : listed) sites.push_back(&finding);
  // DeleteSites sets each outcome. A site still marked Listed was never reached because a stop
  // came first, so it is noted as LeftByStop.
  DeleteSites(sites);
  for (Finding& finding : listed) {
    const FindingOutcome outcome =
        finding.outcome == FindingOutcome::Listed ? FindingOutcome::LeftByStop : finding.outcome;
    NoteDeletedAsFound(std::move(finding), outcome);
  }
}

void CCookieCleaner::Clean(IItemTree* tree) {
  // Without a tree, a one-click run has already deleted as it scanned, so nothing is left here.
  if (tree) CleanSites(tree);
}

void CCookieCleaner::CleanTicked() { CleanSites(nullptr); }

void CCookieCleaner::CleanSites(IItemTree* tree) {
  // Per-site cookie files are deleted as files at once. Site findings are gathered and deleted
  // store by store after the loop.
  CleanListed(tree, [&](const std::vector<size_t>& ticked) {
    std::vector<Finding*> sites;
    for (const size_t index : ticked) {
      if (StopRequested()) break;
      Finding& finding = findings[index];
      if (finding.IsCookieSite())
        sites.push_back(&finding);
      else
        DeleteEntry(finding);
    }
    DeleteSites(sites);
  });
}

void CCookieCleaner::DeleteSites(const std::vector<Finding*>& sites) {
  // done marks the sites already handled together with an earlier site of the same store.
  std::vector<bool> done(sites.size());
  for (size_t first = 0; first < sites.size(); ++first) {
    if (done[first]) continue;
    if (StopRequested()) return;  // the stores not reached stay as they are
    const std::wstring& store = sites[first]->path;
    std::vector<Finding*> ofStore;
    std::vector<std::string> domains;
    // Gathers every later site of this store, so the store is read and written once.
    for (size_t i = first; i < sites.size(); ++i)
      if (!done[i] && sites[i]->path == store) {
        done[i] = true;
        ofStore.push_back(sites[i]);
        domains.push_back(sites[i]->cookie->domain);
      }
    SitesCleaned result;
    // The store is checked again, since it may have changed since the scan.
    if (IsPlainFile(store))
      result = CleanStoreSites(store, domains, run ? run->keep : nullptr);
    else
      result.refusal = platform::StoreRefusal::CannotOpen;  // gone, or swapped for a link since the scan
    std::wstring log;
    if (result.refusal == platform::StoreRefusal::None) {
      // The store's deleted row count goes to cleaned.cookies once. Each site is counted and
      // logged on its own line.
      cleaned.cookies += result.cookies;
      for (Finding* site : ofStore) {
        site->outcome = FindingOutcome::Deleted;
        ++cleaned.sites;
        log.append(title).append(L"-Cookie-").append(site->Shown()).append(L"\r\n");
      }
    } else {
      // A refusal fails every site of the store, and one line logs the store.
      for (Finding* site : ofStore) {
        site->outcome = FindingOutcome::Failed;
        site->cookie->leftBecause = result.refusal;
        site->cookie->leftDetail = result.detail;
      }
      log.append(title).append(L"-未清理(").append(StoreRefusalText(result.refusal, result.detail)).append(L")-");
      log.append(store).append(L"\r\n");
    }
    if (run && run->log) run->log->Write(log);
  }
}
