// Caches of desktop applications: QQ, Flash, Tudou, TTPlayer and Xunlei Kankan.
#pragma once

#include "targets/path_list_cleaner.h"

class CQQTalkCache : public CPathListCleaner {
 public:
  explicit CQQTalkCache(const CleanerItemDesc& desc);
};
class CQQImageCache : public CPathListCleaner {
 public:
  explicit CQQImageCache(const CleanerItemDesc& desc);
};
class CFlashcookie : public CPathListCleaner {
 public:
  explicit CFlashcookie(const CleanerItemDesc& desc);
};
class CFlyTudou : public CPathListCleaner {
 public:
  explicit CFlyTudou(const CleanerItemDesc& desc);
};
class CTTPlayer : public CPathListCleaner {
 public:
  explicit CTTPlayer(const CleanerItemDesc& desc);
};
class CXunleiKankan : public CPathListCleaner {
 public:
  explicit CXunleiKankan(const CleanerItemDesc& desc);
};
