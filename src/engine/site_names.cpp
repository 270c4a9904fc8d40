/*
 * Converts cookie hosts between Unicode and an ASCII form, finds the registrable domain a host
 * belongs to, and tests whether a site covers a host. AsciiHost lowercases ASCII and turns each
 * label holding other characters into xn-- Punycode, and ShownHost reverses that for display.
 * RegistrableDomain and SiteHolds work on the ASCII form, and the suffix rules are themselves
 * passed through AsciiHost, so Unicode rules match encoded hosts.
 */
#include "engine/site_names.h"

#include <cstdint>
#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

#include "platform/text.h"

namespace {

// The list's rules, one a line, as the build takes them from the list (comments left out).
constexpr char kPublicSuffixRules[] =
#include "engine/public_suffixes.inc"
    ;

// RFC 3492's parameters for Punycode, and its bias adaptation.
constexpr uint32_t kBase = 36, kTMin = 1, kTMax = 26, kSkew = 38, kDamp = 700;
// Recomputes the bias after each encoded point: delta is scaled down (by kDamp the first time, by
// half after), grown by its share per point, then divided down while large, with k counting those
// steps in kBase units; Adapt(0, 1, true) is 0.
uint32_t Adapt(uint32_t delta, uint32_t points, bool first) {
  delta = first ? delta / kDamp : delta / 2;
  delta += delta / points;
  uint32_t k = 0;
  for (; delta > ((kBase - kTMin) * kTMax) / 2; k += kBase) delta /= kBase - kTMin;
  return k + (kBase - kTMin + 1) * delta / (delta + kSkew);
}

// RFC 3492's Punycode of one label's code points, without the "xn--".
std::string Punycode(const std::u32string& label) {
  // Digits 0 to 25 are a to z, and 26 to 35 are 0 to 9.
  auto digit = [](uint32_t d) { return char(d < 26 ? 'a' + d : '0' + (d - 26)); };
  std::string out;
  // The ASCII code points go first, in order, followed by '-' only when there are any.
  for (char32_t c : label)
    if (c < 0x80) out += char(c);
  const uint32_t basic = uint32_t(out.size());
  if (basic > 0) out += '-';
  uint32_t n = 0x80, delta = 0, bias = 72, handled = basic;
  while (handled < label.size()) {
    uint32_t next = UINT32_MAX;
    for (char32_t c : label)
      if (c >= n && c < next) next = c;
    // Moves delta past the states of every code point from n up to the next one to encode, each
    // having handled+1 insertion places.
    delta += (next - n) * (handled + 1);
    n = next;
    for (char32_t c : label) {
      if (c < n) ++delta;
      if (c != n) continue;
      uint32_t q = delta;
      for (uint32_t k = kBase;; k += kBase) {
        // The threshold stays between kTMin and kTMax: with the initial bias of 72, k=36 gives 1
        // and k=108 gives 26.
        const uint32_t t = k <= bias ? kTMin : k >= bias + kTMax ? kTMax : k - bias;
        if (q < t) break;
        out += digit(t + (q - t) % (kBase - t));
        q = (q - t) / (kBase - t);
      }
      out += digit(q);
      bias = Adapt(delta, handled + 1, handled == basic);
      delta = 0;
      ++handled;
    }
    ++delta;
    ++n;
  }
  return out;
}

// RFC 3492's decoding of one label's Punycode (without the "xn--"); nothing when it is no
// valid Punycode.
std::optional<std::u32string> FromPunycode(std::string_view code) {
  std::u32string out;
  // Everything before the last '-' is the literal ASCII part; with no '-', every character is an
  // encoded digit.
  const size_t dash = code.rfind('-');
  if (dash != std::string_view::npos) {
    for (char c : code.substr(0, dash)) out += char32_t(uint8_t(c));
    code.remove_prefix(dash + 1);
  }
  uint64_t n = 0x80, i = 0;
  uint32_t bias = 72;
  for (size_t at = 0; at < code.size();) {
    const uint64_t before = i;
    uint64_t weight = 1;
    for (uint32_t k = kBase;; k += kBase) {
      if (at >= code.size()) return std::nullopt;
      const char c = code[at++];
      const uint32_t digit = c >= 'a' && c <= 'z' ? c - 'a' : c >= '0' && c <= '9' ? c - '0' + 26 : kBase;
      if (digit >= kBase) return std::nullopt;
      i += digit * weight;
      const uint32_t t = k <= bias ? kTMin : k >= bias + kTMax ? kTMax : k - bias;
      if (digit < t) break;
      weight *= kBase - t;
      // Bounding i and weight rejects runaway digit strings before the products grow out of range.
      if (i > 0x10FFFF * 64ull || weight > 0x10FFFF * 64ull) return std::nullopt;
    }
    const uint64_t points = out.size() + 1;
    bias = Adapt(uint32_t(i - before), uint32_t(points), before == 0);
    // i carries both the code point's advance (i / points) and its insertion place (i % points).
    n += i / points;
    i %= points;
    if (n > 0x10FFFF || (n >= 0xD800 && n < 0xE000)) return std::nullopt;
    out.insert(out.begin() + ptrdiff_t(i), char32_t(n));
    ++i;
  }
  return out;
}

// The code points of UTF-16 text; a lone surrogate stays as it is (and no host has one).
std::u32string CodePoints(std::wstring_view text) {
  std::u32string points;
  for (size_t i = 0; i < text.size(); ++i) {
    char32_t c = char32_t(text[i]);
    // Only where wchar_t is 16 bits is a high surrogate followed by a low one combined: D83D DE00
    // gives 1F600.
    if (sizeof(wchar_t) == 2 && c >= 0xD800 && c < 0xDC00 && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
        text[i + 1] < 0xE000)
      c = 0x10000 + ((c - 0xD800) << 10) + (char32_t(text[++i]) - 0xDC00);
    points += c;
  }
  return points;
}

// The full stop and its ideographic, fullwidth and halfwidth ideographic forms all end a label.
bool IsLabelSeparator(char32_t c) { return c == U'.' || c == U'\u3002' || c == U'\uFF0E' || c == U'\uFF61'; }

// Splits on '.' only: an empty host gives one empty label, and "a..b" gives an empty middle one.
std::vector<std::string_view> Labels(std::string_view host) {
  std::vector<std::string_view> labels;
  for (size_t start = 0;;) {
    const size_t dot = host.find('.', start);
    labels.push_back(host.substr(start, dot == std::string_view::npos ? std::string_view::npos : dot - start));
    if (dot == std::string_view::npos) return labels;
    start = dot + 1;
  }
}

// The host from its label at `from` on.
std::string_view Suffix(std::string_view host, const std::vector<std::string_view>& labels, size_t from) {
  // The labels are views into host, so the offset of a label's data gives where its suffix starts.
  return host.substr(size_t(labels[from].data() - host.data()));
}

struct SuffixRules {
  std::unordered_set<std::string> plain, wildcard, exception;  // "*.ck" kept as "ck", "!www.ck" as "www.ck"
};

const SuffixRules& Rules() {
  // Built on first use; a function-local static is initialised once, even with several threads
  // calling.
  static const SuffixRules rules = [] {
    SuffixRules built;
    std::string_view text = kPublicSuffixRules;
    while (!text.empty()) {
      const size_t end = text.find('\n');
      std::string_view line = text.substr(0, end);
      text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
      auto* set = &built.plain;
      if (line.rfind("*.", 0) == 0) {
        set = &built.wildcard;
        line.remove_prefix(2);
      } else if (line.rfind('!', 0) == 0) {
        set = &built.exception;
        line.remove_prefix(1);
      }
      const std::string ascii = AsciiHost(platform::FromUtf8(std::string(line)));
      if (!ascii.empty()) set->insert(ascii);
    }
    return built;
  }();
  return rules;
}

bool IsAddress(std::string_view host) {
  if (host.find(':') != std::string_view::npos || host.find('[') != std::string_view::npos) return true;
  return host.find_first_not_of("0123456789.") == std::string_view::npos;
}

}  // namespace

std::string AsciiHost(std::wstring_view host) {
  const std::u32string points = CodePoints(host);
  size_t begin = 0, end = points.size();
  if (begin < end && IsLabelSeparator(points[begin])) ++begin;  // a domain cookie's leading dot
  if (begin < end && IsLabelSeparator(points[end - 1])) --end;  // the root's
  std::string ascii;
  std::u32string label;
  bool wide = false;
  auto endLabel = [&]() {
    // An empty label (as in "a..b") or one over 63 code points fails the whole host.
    if (label.empty() || label.size() > 63) return false;
    if (wide) {
      ascii += "xn--" + Punycode(label);
    } else {
      for (char32_t c : label) ascii += char(c);
    }
    label.clear();
    wide = false;
    return true;
  };
  for (size_t i = begin; i < end; ++i) {
    char32_t c = points[i];
    if (IsLabelSeparator(c)) {
      if (!endLabel()) return {};
      ascii += '.';
      continue;
    }
    if (c >= U'A' && c <= U'Z') c += U'a' - U'A';
    if (c < 0x80) {
      // Besides letters, digits and '-', '_' is kept, and ':' with brackets, so an IPv6 literal
      // passes.
      const bool allowed = (c >= U'a' && c <= U'z') || (c >= U'0' && c <= U'9') || c == U'-' || c == U'_' ||
                           c == U':' || c == U'[' || c == U']';
      if (!allowed) return {};
    } else if ((c >= 0xD800 && c < 0xE000) || c > 0x10FFFF || c == 0xFFFD) {
      return {};
    } else {
      wide = true;
    }
    label += c;
  }
  if (!endLabel() || ascii.size() > 253) return {};
  return ascii;
}

std::wstring ShownHost(std::string_view asciiHost) {
  std::wstring shown;
  for (std::string_view label : Labels(asciiHost)) {
    if (!shown.empty()) shown += L'.';
    std::optional<std::u32string> points;
    if (label.size() > 4 && label.substr(0, 4) == "xn--") points = FromPunycode(label.substr(4));
    if (!points) {
      shown += platform::FromUtf8(std::string(label));
      continue;
    }
    for (char32_t c : *points) {
      if (sizeof(wchar_t) == 2 && c >= 0x10000) {
        shown += wchar_t(0xD800 + ((c - 0x10000) >> 10));
        shown += wchar_t(0xDC00 + ((c - 0x10000) & 0x3FF));
      } else {
        shown += wchar_t(c);
      }
    }
  }
  return shown;
}

std::string RegistrableDomain(std::string_view host) {
  if (host.empty() || IsAddress(host)) return std::string(host);
  const SuffixRules& rules = Rules();
  const std::vector<std::string_view> labels = Labels(host);
  // An exception rule names a registrable domain itself.
  for (size_t i = 0; i < labels.size(); ++i)
    if (rules.exception.count(std::string(Suffix(host, labels, i)))) return std::string(Suffix(host, labels, i));
  // The longest rule that matches gives the public suffix; with none, the last label is.
  size_t suffix = labels.size() - 1;
  for (size_t i = 0; i < labels.size(); ++i) {
    const bool plain = rules.plain.count(std::string(Suffix(host, labels, i))) > 0;
    const bool wildcard = i + 1 < labels.size() && rules.wildcard.count(std::string(Suffix(host, labels, i + 1))) > 0;
    if (plain || wildcard) {
      suffix = i;
      break;
    }
  }
  // A host that is itself a public suffix is returned as it is; otherwise one label is added
  // before the suffix, so with no rule a.b.c yields b.c.
  return std::string(suffix == 0 ? host : Suffix(host, labels, suffix - 1));
}

bool SiteHolds(std::string_view site, std::string_view host) {
  if (!host.empty() && host.front() == '.') host.remove_prefix(1);
  if (site.empty() || host.size() < site.size()) return false;
  if (host.size() == site.size()) return host == site;
  // The character before the site must be a dot: example.com holds a.example.com but not
  // badexample.com.
  return host.substr(host.size() - site.size()) == site && host[host.size() - site.size() - 1] == '.';
}
