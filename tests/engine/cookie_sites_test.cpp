// A cookie store's sites, grouped, kept and cleaned, on the in-memory stores.
#include "engine/cookie_sites.h"

#include <gtest/gtest.h>

#include <map>

#include "app/keep_list_file.h"
#include "platform/memory/memory_platform.h"

namespace {

// The in-memory platform keys its stores by this path.
const std::wstring kStore = L"C:\\Users\\me\\AppData\\Local\\Google\\Chrome\\User Data\\Default\\Network\\Cookies";

// The parse result is dereferenced unchecked, so only domains that parse may be passed.
KeptEntry Site(const wchar_t* domain) { return *ParseKeptEntry(domain); }

class CookieSitesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Several hosts share one site, and .notexample.com only looks like example.com.
    memory.cookieStores.AddStore(kStore, {{L".example.com", 2},
                                          {L"www.example.com", 1},
                                          {L".notexample.com", 1},
                                          {L"mail.bank.com.cn", 2},
                                          {L".bank.com.cn", 1},
                                          {L".xn--fsqu00a.xn--fiqs8s", 1}});
  }
  platform::memory::MemoryPlatform memory;
};

TEST_F(CookieSitesTest, HostsAreGroupedBySiteAndAKeptSiteIsNotListed) {
  StoreSites read = ReadStoreSites(kStore, nullptr);
  ASSERT_EQ(read.refusal, platform::StoreRefusal::None);
  std::map<std::string, uint32_t> cookies;
  // Each site sums its hosts: bank.com.cn is 2 + 1 = 3 and example.com is 2 + 1 = 3.
  for (const CookieDetail& site : read.sites) cookies[site.domain] = site.cookies;
  EXPECT_EQ(cookies,
            (std::map<std::string, uint32_t>{
                {"bank.com.cn", 3}, {"example.com", 3}, {"notexample.com", 1}, {"xn--fsqu00a.xn--fiqs8s", 1}}));
  // Sites come in domain order, so index 1 is example.com, and its hosts keep each spelling.
  EXPECT_EQ(read.sites[1].hosts, (std::vector<std::wstring>{L".example.com", L"www.example.com"}));

  KeepList keep;
  keep.Add(Site(L"example.com"));
  // Keeping the Unicode form also drops the punycode site, so the keep list matches across both
  // spellings.
  keep.Add(Site(L"例子.中国"));
  read = ReadStoreSites(kStore, &keep);
  ASSERT_EQ(read.sites.size(), 2u);
  EXPECT_EQ(read.sites[0].domain, "bank.com.cn");
  EXPECT_EQ(read.sites[1].domain, "notexample.com") << "the look-alike is another site";
  // 4 is example.com's 3 plus the punycode site's 1.
  EXPECT_EQ(read.keptCookies, 4u);
}

TEST_F(CookieSitesTest, ACleanDeletesTheChosenSitesAsTheStoreHoldsThemNow) {
  // Since the scan the browser gained a host of a chosen site, and the user kept part of another.
  memory.cookieStores.AddStore(kStore, {{L".example.com", 2},
                                        {L"login.example.com", 1},
                                        {L".notexample.com", 1},
                                        {L"mail.bank.com.cn", 2},
                                        {L".bank.com.cn", 1}});
  KeepList keep;
  keep.Add(Site(L"mail.bank.com.cn"));
  // The clean deletes every host the chosen sites have now, so login.example.com, absent at the
  // scan, goes too, while the kept mail.bank.com.cn host survives.
  const SitesCleaned clean = CleanStoreSites(kStore, {"example.com", "bank.com.cn"}, &keep);
  EXPECT_EQ(clean.refusal, platform::StoreRefusal::None);
  // 4 = .example.com's 2 + login's 1 + .bank.com.cn's 1.
  EXPECT_EQ(clean.cookies, 4u);
  EXPECT_EQ(memory.cookieStores.Hosts(kStore),
            (std::map<std::wstring, uint32_t>{{L".notexample.com", 1}, {L"mail.bank.com.cn", 2}}));

  // A store its browser holds is left whole, and says why.
  memory.cookieStores.Refuse(kStore, platform::StoreRefusal::InUse);
  const SitesCleaned refused = CleanStoreSites(kStore, {"notexample.com"}, nullptr);
  EXPECT_EQ(refused.refusal, platform::StoreRefusal::InUse);
  EXPECT_EQ(StoreRefusalText(refused.refusal, refused.detail), L"正被浏览器使用");
  // A refused store cannot be read either.
  EXPECT_EQ(ReadStoreSites(kStore, nullptr).refusal, platform::StoreRefusal::InUse);
  EXPECT_EQ(memory.cookieStores.Hosts(kStore).size(), 2u);
}

// The cookie item: each store's sites listed; the ticked ones' cookies deleted, the
// unticked ones' kept; a store that refuses by the clean left whole with its reason; a
// store that is a link never read.
TEST_F(CookieSitesTest, TheItemCleansTheTickedSitesStoreByStore) {
  const std::wstring firefox =
      L"C:\\Users\\me\\AppData\\Roaming\\Mozilla\\Firefox\\Profiles\\a.default\\cookies.sqlite";
  const std::wstring linked = L"C:\\Users\\me\\AppData\\Local\\Vivaldi\\User Data\\Default\\Network\\Cookies";
  memory.cookieStores.AddStore(firefox, {{L".mozilla.org", 2}});
  memory.cookieStores.AddStore(L"C:\\Elsewhere\\Cookies", {{L".other.org", 1}});
  // linked is a file link to another store, whose cookies must stay untouched.
  memory.files.AddFileLink(linked, L"C:\\Elsewhere\\Cookies");
  CleanerItemDesc desc;
  desc.title = L"清理网页Cookie";
  CCookieCleaner item(desc, FileItemPaths{{kStore, firefox, linked}, true, false}, RunningCheck::None);
  item.Scan();
  std::vector<std::wstring> shown;
  for (const Finding& finding : item.findings) shown.push_back(finding.Shown());
  // There is one finding per site, store by store: the first store's four sites in domain order,
  // with the punycode site shown in Unicode, then the Firefox site. The link yields none.
  EXPECT_EQ(shown, (std::vector<std::wstring>{L"bank.com.cn - " + kStore, L"example.com - " + kStore,
                                              L"notexample.com - " + kStore, L"例子.中国 - " + kStore,
                                              L"mozilla.org - " + firefox}));
  // 5 sites, and 10 cookies = 3 + 3 + 1 + 1 + 2.
  EXPECT_EQ(item.ScannedLabel(), L"清理网页Cookie(共 5 个网站, 10 个Cookie)");

  item.findings[2].ticked = false;                                     // notexample.com
  memory.cookieStores.Refuse(firefox, platform::StoreRefusal::InUse);  // the browser started since
  // notexample.com is unticked, so it is kept; the Firefox store refuses, so its finding fails
  // with that reason.
  item.CleanTicked();
  EXPECT_EQ(memory.cookieStores.Hosts(kStore), (std::map<std::wstring, uint32_t>{{L".notexample.com", 1}}));
  EXPECT_EQ(memory.cookieStores.Hosts(firefox).size(), 1u);
  EXPECT_EQ(memory.cookieStores.Hosts(L"C:\\Elsewhere\\Cookies").size(), 1u);
  EXPECT_EQ(item.findings[2].outcome, FindingOutcome::Kept);
  EXPECT_EQ(item.findings[4].outcome, FindingOutcome::Failed);
  EXPECT_EQ(item.findings[4].cookie->leftBecause, platform::StoreRefusal::InUse);
  // The label counts only what went: 3 sites and 3 + 3 + 1 = 7 cookies, plus the 2 findings left,
  // one kept and one failed.
  EXPECT_EQ(FormatCleanedLabel(item, true), L"清理网页Cookie(共 3 个网站, 7 个Cookie)(已清理)(2 项未清理)");
}

}  // namespace
