// Site names as cookies carry them: hosts compared in their ASCII form (an international
// name by its "xn--" labels, RFC 3492), and grouped by the registrable domain the Public
// Suffix List gives.
#pragma once

#include <string>
#include <string_view>

// The host in the form cookie stores keep it: lower case, without a leading or trailing
// dot, each label beyond ASCII as "xn--" and its Punycode. Empty when it is no host name
// (empty labels, characters no host name has, over 253 characters).
std::string AsciiHost(std::wstring_view host);

// The ASCII host as a user reads it: each "xn--" label decoded ("xn--fsqu00a.xn--fiqs8s" ->
// "例子.中国"); a label that is no valid Punycode stays as it is.
std::wstring ShownHost(std::string_view asciiHost);

// The registrable domain of an ASCII host: the public suffix the list gives it and one
// label more ("mail.bank.com.cn" -> "bank.com.cn", "user.github.io" -> "user.github.io").
// A host that is a public suffix itself, or an address, is its own.
std::string RegistrableDomain(std::string_view asciiHost);

// Whether a cookie of the host (as a store keeps it, perhaps with its leading dot) belongs
// to the site: the site itself or one of its subdomains, never a look-alike
// ("notexample.com" is not "example.com"'s). Both in their ASCII form.
bool SiteHolds(std::string_view asciiSite, std::string_view host);
