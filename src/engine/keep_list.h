// What the user chose never to clean: files and folders (with everything below them),
// registry keys (with everything below them) or single values, and the sites whose
// cookies stay (with their subdomains). A run passes over what the list holds: it is
// neither listed nor deleted, whichever item reaches it.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/finding.h"
#include "platform/platform.h"

struct KeptEntry {
  // None: a file or folder at path, or with site a site. Otherwise a registry key below
  // root, or with isValue one of its values.
  platform::RegistryRoot root = platform::RegistryRoot::None;
  std::wstring path;
  bool isValue = false;
  std::wstring valueName;
  // A site whose cookies are kept, with its subdomains' ("example.com", or "例子.中国" as
  // the user wrote it); empty for any other entry.
  std::wstring site;

  bool IsRegistry() const { return root != platform::RegistryRoot::None; }
  bool IsSite() const { return !site.empty(); }
  // The same entry: paths and value names compared as Windows compares them, ignoring case.
  bool Names(const KeptEntry& other) const;
};

// A path with each run of backslashes read as one (a network path keeps its leading two).
std::wstring CollapsedPath(std::wstring_view path);
// What keeping a finding keeps: the file, folder, key or value itself.
KeptEntry KeptEntryOf(const Finding& finding);
// What keeping a file's folder keeps: the folder that holds the listed file.
KeptEntry KeptFolderOf(const Finding& finding);

class KeepList {
 public:
  // Whether a run must pass over the finding: it is kept, lies below something kept, or
  // holds something kept (a folder or key whose removal would take a kept entry with it).
  bool Covers(const Finding& finding) const;
  // Whether a file or folder path is kept or lies below a kept folder; or, while any
  // site is kept, whether it holds cookies of many sites (a cookie store).
  bool CoversPath(std::wstring_view path) const;
  // Whether a cookie of the host (as a store keeps it: ASCII, perhaps with a leading dot)
  // belongs to a kept site.
  bool KeepsCookiesOf(std::string_view asciiHost) const;
  // Adds the entry unless it is there already; true when it was added.
  bool Add(KeptEntry entry);
  // Removes the entry; true when it was there.
  bool Remove(const KeptEntry& entry);

  const std::vector<KeptEntry>& Entries() const { return entries_; }
  bool Empty() const { return entries_.empty(); }

 private:
  bool KeepsAnySite() const;

  std::vector<KeptEntry> entries_;
};
