// Where the browsers keep their caches: each look-up finds whether its browser is there
// and the patterns of its caches. The 360 and Opera items take in their browsers'
// Chromium-based versions; the other Chromium browsers are in chromium_browsers.h.
#pragma once

#include "targets/file_items.h"

FileItemPaths Se360Caches(const PatternBases& bases);
FileItemPaths FirefoxCaches(const PatternBases& bases);
FileItemPaths SogouCaches(const PatternBases& bases);
FileItemPaths MaxthonCaches(const PatternBases& bases);
FileItemPaths OperaCaches(const PatternBases& bases);
FileItemPaths TheWorldCaches(const PatternBases& bases);
