// Cookie hosts: their ASCII form, their registrable domain, and which site holds them.
#include "engine/site_names.h"

#include <gtest/gtest.h>

TEST(SiteNames, HostsTakeTheFormCookieStoresKeep) {
  const struct {
    const wchar_t* given;
    const char* ascii;
  } cases[] = {
      {L".Example.COM", "example.com"},                 // a domain cookie's dot, any letter case
      {L"example.com.", "example.com"},                 // the root's dot
      {L"例子.中国", "xn--fsqu00a.xn--fiqs8s"},         // RFC 3492's Punycode, label by label
      {L"例子。中国", "xn--fsqu00a.xn--fiqs8s"},        // an ideographic full stop separates labels too
      {L"bücher.de", "xn--bcher-kva.de"},               // letters and marks mixed
      {L"ドメイン名例.jp", "xn--eckwd4c7cu47r2wf.jp"},  // beyond one byte of Punycode digits
      {L"192.168.1.10", "192.168.1.10"},
      {L"a..b", ""},
      {L"exa mple.com", ""},
      {L"example.com/path", ""},
      {L"", ""},
      {L".", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(AsciiHost(c.given), c.ascii) << c.ascii;
}

// What the window shows of a stored host: Punycode decoded back, label by label; anything
// that does not decode stays as the store has it.
TEST(SiteNames, AnInternationalHostIsShownAsItsUserWroteIt) {
  const struct {
    const char* ascii;
    const wchar_t* shown;
  } cases[] = {
      {"xn--fsqu00a.xn--fiqs8s", L"例子.中国"},
      {"xn--bcher-kva.de", L"bücher.de"},
      {"xn--eckwd4c7cu47r2wf.jp", L"ドメイン名例.jp"},
      {"www.example.com", L"www.example.com"},
      {"xn--.com", L"xn--.com"},                        // no digits at all is no name
      {"xn--9.com", L"xn--9.com"},                      // a number cut short
      {"xn--99999999999.com", L"xn--99999999999.com"},  // past the last code point
  };
  for (const auto& c : cases) EXPECT_EQ(ShownHost(c.ascii), c.shown) << c.ascii;
  for (const wchar_t* name : {L"例子.中国", L"bücher.de", L"ドメイン名例.jp", L"😀.example"})
    EXPECT_EQ(ShownHost(AsciiHost(name)), name) << AsciiHost(name);
}

TEST(SiteNames, SitesAreGroupedByTheRegistrableDomainOfThePublicSuffixList) {
  const struct {
    const char* host;
    const char* site;
  } cases[] = {
      {"www.example.com", "example.com"},
      {"example.com", "example.com"},
      {"mail.bank.com.cn", "bank.com.cn"},   // a two-label public suffix
      {"com.cn", "com.cn"},                  // a suffix itself is its own
      {"user.github.io", "user.github.io"},  // the list's private part
      {"a.b.github.io", "b.github.io"},
      {"shop.foo.bar.ck", "foo.bar.ck"},                             // *.ck: every label below ck is a suffix
      {"www.ck", "www.ck"},                                          // !www.ck: the exception
      {"a.xn--fsqu00a.xn--55qx5d.cn", "xn--fsqu00a.xn--55qx5d.cn"},  // 公司.cn, a rule of the list in Chinese
      {"xn--fsqu00a.xn--fiqs8s", "xn--fsqu00a.xn--fiqs8s"},          // 例子.中国
      {"localhost", "localhost"},
      {"www.intranet.corp", "intranet.corp"},  // no rule: the last label is the suffix
      {"10.0.0.1", "10.0.0.1"},
  };
  for (const auto& c : cases) EXPECT_EQ(RegistrableDomain(c.host), c.site) << c.host;
}

TEST(SiteNames, ASiteHoldsItselfAndItsSubdomainsButNoLookAlike) {
  const struct {
    const char* site;
    const char* host;
    bool held;
  } cases[] = {
      {"example.com", "example.com", true},
      {"example.com", ".example.com", true},     // a domain cookie
      {"example.com", "www.example.com", true},  // a subdomain
      {"example.com", ".mail.example.com", true},
      {"example.com", "notexample.com", false},  // the look-alike
      {"example.com", "example.com.cn", false},
      {"example.com", "com", false},
      {"www.example.com", "example.com", false},  // a subdomain keeps only itself and below
      {"xn--fsqu00a.xn--fiqs8s", ".www.xn--fsqu00a.xn--fiqs8s", true},
      {"", "example.com", false},
  };
  for (const auto& c : cases) EXPECT_EQ(SiteHolds(c.site, c.host), c.held) << c.site << " / " << c.host;
}
