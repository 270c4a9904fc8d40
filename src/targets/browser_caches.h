// The browser cache items. Each list is built when the item is created at start-up;
// present is set when the browser was found (IE's item is always shown).
#pragma once

#include <initializer_list>

#include "targets/path_list_cleaner.h"

// A browser whose caches lie in a folder below the profile: present when every marker
// below that folder exists (the folder itself for an empty marker), and then its
// patterns, each below the folder, are scanned. The browsers of this kind differ only
// in these data.
struct ProfileBrowser {
  const wchar_t* program;  // the running program that makes the item skip
  const wchar_t* folder;   // below the profile folder, from its backslash
  std::initializer_list<const wchar_t*> markers;
  std::initializer_list<const wchar_t*> patterns;
};
class CProfileBrowserClean : public CPathListCleaner {
 protected:
  CProfileBrowserClean(const CleanerItemDesc& desc, const ProfileBrowser& browser);
};

class CIEClean : public CPathListCleaner {
 public:
  explicit CIEClean(const CleanerItemDesc& desc);
};
class C360Clean : public CProfileBrowserClean {
 public:
  explicit C360Clean(const CleanerItemDesc& desc);
};
class CFireFoxClean : public CPathListCleaner {
 public:
  explicit CFireFoxClean(const CleanerItemDesc& desc);
};
class CChromClean : public CProfileBrowserClean {
 public:
  explicit CChromClean(const CleanerItemDesc& desc);
};
class CKSogoClean : public CProfileBrowserClean {
 public:
  explicit CKSogoClean(const CleanerItemDesc& desc);
};
class CMaxthonclean : public CPathListCleaner {
 public:
  explicit CMaxthonclean(const CleanerItemDesc& desc);
};
class COperaclean : public CProfileBrowserClean {
 public:
  explicit COperaclean(const CleanerItemDesc& desc);
};
class Ctheworldclean : public CPathListCleaner {
 public:
  explicit Ctheworldclean(const CleanerItemDesc& desc);
};
