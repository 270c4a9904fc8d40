// Cookies, histories and saved forms of several browsers, kept as files. The three
// items are always shown; none is scanned while any browser runs.
#pragma once

#include "targets/path_list_cleaner.h"

class CookClean : public CPathListCleaner {
 public:
  explicit CookClean(const CleanerItemDesc& desc);
};
class CWedHisFile : public CPathListCleaner {
 public:
  explicit CWedHisFile(const CleanerItemDesc& desc);
};
class CPswdFile : public CPathListCleaner {
 public:
  explicit CPswdFile(const CleanerItemDesc& desc);
};
