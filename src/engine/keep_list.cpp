#include "engine/keep_list.h"

#include <algorithm>

#include "engine/site_names.h"
#include "platform/text.h"

namespace {

// Whether path is top itself or lies below it, ignoring letter case and reading a run of
// backslashes as one, as Windows does: a scan may list "Temp\\x" where the list keeps "Temp\x".
bool AtOrBelow(std::wstring_view path, std::wstring_view top) {
  if (top.empty()) return false;
  size_t i = 0, j = 0;
  while (j < top.size()) {
    if (i >= path.size()) return false;
    if (top[j] == L'\\') {
      if (path[i] != L'\\') return false;
      while (j < top.size() && top[j] == L'\\') ++j;
      while (i < path.size() && path[i] == L'\\') ++i;
      continue;
    }
    if (platform::FoldCase(path[i]) != platform::FoldCase(top[j])) return false;
    ++i, ++j;
  }
  return i == path.size() || top.back() == L'\\' || path[i] == L'\\';
}

bool SamePath(std::wstring_view a, std::wstring_view b) { return AtOrBelow(a, b) && AtOrBelow(b, a); }

bool CoversRegistry(const KeptEntry& kept, const Finding& finding) {
  if (kept.root != finding.root) return false;
  if (finding.IsWholeKey() && AtOrBelow(kept.path, finding.path)) return true;  // the key holds it
  if (!kept.isValue) return AtOrBelow(finding.path, kept.path);
  return !finding.IsWholeKey() && platform::EqualsNoCase(finding.path, kept.path) &&
         platform::EqualsNoCase(finding.ValueName(), kept.valueName);
}

// Whether a file or folder holds cookies of many sites at once, by the names browsers give
// them: a cookie store (and its journal or log), Opera's cookies4.dat, or a folder of
// per-site cookie files. The cookie item cleans a store site by site, but an item that
// came to list one of these as a file would delete it whole, and every site's cookies
// with it.
bool HoldsCookies(std::wstring_view path) {
  const size_t slash = path.rfind(L'\\');
  const std::wstring_view name = path.substr(slash == std::wstring_view::npos ? 0 : slash + 1);
  for (std::wstring_view store : {L"cookies", L"cookies-journal", L"cookies.sqlite", L"cookies.sqlite-wal",
                                  L"cookies.sqlite-shm", L"cookies.sqlite-journal", L"cookies4.dat"})
    if (platform::EqualsNoCase(name, store)) return true;
  // A folder on the way named Cookies or Cookie.
  for (size_t start = 0, end; slash != std::wstring_view::npos && start < slash; start = end + 1) {
    end = path.find(L'\\', start);
    const std::wstring_view folder = path.substr(start, end - start);
    if (platform::EqualsNoCase(folder, L"cookies") || platform::EqualsNoCase(folder, L"cookie")) return true;
  }
  return false;
}

}  // namespace

bool KeptEntry::Names(const KeptEntry& other) const {
  if (IsSite() || other.IsSite()) return AsciiHost(site) == AsciiHost(other.site);
  return root == other.root && isValue == other.isValue && SamePath(path, other.path) &&
         platform::EqualsNoCase(valueName, other.valueName);
}

std::wstring CollapsedPath(std::wstring_view path) {
  const size_t kept = path.substr(0, 2) == L"\\\\" ? 2 : 0;  // a network path's leading pair
  std::wstring collapsed(path.substr(0, kept));
  for (size_t i = kept; i < path.size(); ++i)
    if (path[i] != L'\\' || collapsed.empty() || collapsed.back() != L'\\' || collapsed.size() <= kept)
      collapsed += path[i];
  return collapsed;
}

KeptEntry KeptEntryOf(const Finding& finding) {
  KeptEntry entry;
  if (finding.IsCookieSite()) {
    entry.site = ShownHost(finding.cookie->domain);  // as the user reads it; compared in ASCII
    return entry;
  }
  entry.path = finding.IsRegistry() ? finding.path : CollapsedPath(finding.path);
  if (finding.IsRegistry()) {
    entry.root = finding.root;
    entry.isValue = !finding.IsWholeKey();
    entry.valueName = finding.ValueName();
  }
  return entry;
}

KeptEntry KeptFolderOf(const Finding& finding) {
  KeptEntry entry;
  const size_t slash = finding.path.rfind(L'\\');
  entry.path = CollapsedPath(std::wstring_view(finding.path).substr(0, slash == std::wstring::npos ? 0 : slash));
  return entry;
}

bool KeepList::Covers(const Finding& finding) const {
  // A file that holds many sites' cookies is deleted whole, and takes a kept site's
  // cookies with it: while any site is kept, every such file stays.
  if (finding.IsFileOrFolder() && KeepsAnySite() && HoldsCookies(finding.path)) return true;
  if (finding.IsCookieSite() && KeepsCookiesOf(finding.cookie->domain)) return true;
  for (const KeptEntry& kept : entries_) {
    if (kept.IsSite()) continue;  // it keeps cookies, never a file or key
    if (finding.IsRegistry()) {
      if (CoversRegistry(kept, finding)) return true;
    } else if (!kept.IsRegistry()) {
      if (AtOrBelow(finding.path, kept.path)) return true;
      if (finding.kind == FindingKind::Folder && AtOrBelow(kept.path, finding.path)) return true;
    }
  }
  return false;
}

bool KeepList::CoversPath(std::wstring_view path) const {
  if (KeepsAnySite() && HoldsCookies(path)) return true;  // the walk asks for every entry
  return std::any_of(entries_.begin(), entries_.end(), [&](const KeptEntry& kept) {
    return !kept.IsRegistry() && !kept.IsSite() && AtOrBelow(path, kept.path);
  });
}

bool KeepList::KeepsAnySite() const {
  return std::any_of(entries_.begin(), entries_.end(), [](const KeptEntry& kept) { return kept.IsSite(); });
}

bool KeepList::KeepsCookiesOf(std::string_view asciiHost) const {
  return std::any_of(entries_.begin(), entries_.end(), [&](const KeptEntry& kept) {
    return kept.IsSite() && SiteHolds(AsciiHost(kept.site), asciiHost);
  });
}

bool KeepList::Add(KeptEntry entry) {
  if (entry.path.empty() && !entry.IsSite()) return false;
  for (const KeptEntry& kept : entries_)
    if (kept.Names(entry)) return false;
  entries_.push_back(std::move(entry));
  return true;
}

bool KeepList::Remove(const KeptEntry& entry) {
  const auto end =
      std::remove_if(entries_.begin(), entries_.end(), [&](const KeptEntry& kept) { return kept.Names(entry); });
  const bool removed = end != entries_.end();
  entries_.erase(end, entries_.end());
  return removed;
}
