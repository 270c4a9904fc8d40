// The browser cache items. Each list is built when the item is created at start-up;
// present is set when the browser was found (IE's item is always shown).
#pragma once

#include <string>

#include "targets/path_list_cleaner.h"

class CIEClean : public CPathListCleaner {
 public:
  explicit CIEClean(const CleanerItemDesc& desc);
};
class C360Clean : public CPathListCleaner {
 public:
  explicit C360Clean(const CleanerItemDesc& desc);
};
class CFireFoxClean : public CPathListCleaner {
 public:
  explicit CFireFoxClean(const CleanerItemDesc& desc);
};
class CChromClean : public CPathListCleaner {
 public:
  explicit CChromClean(const CleanerItemDesc& desc);
};
class CKSogoClean : public CPathListCleaner {
 public:
  explicit CKSogoClean(const CleanerItemDesc& desc);
};
class CMaxthonclean : public CPathListCleaner {
 public:
  explicit CMaxthonclean(const CleanerItemDesc& desc);
};
class COperaclean : public CPathListCleaner {
 public:
  explicit COperaclean(const CleanerItemDesc& desc);
};
class Ctheworldclean : public CPathListCleaner {
 public:
  explicit Ctheworldclean(const CleanerItemDesc& desc);
};
