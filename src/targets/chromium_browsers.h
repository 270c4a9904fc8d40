// The browsers built on Chromium keep one layout: a "User Data" folder holding the
// browser's shared caches, the list of profiles ("Local State") and one folder per
// profile ("Default", "Profile 1", or a name the list gives), each with the same caches
// and the same privacy files. One table of where each browser keeps that folder serves
// its cache item and the cookie, history and form items.
#pragma once

#include <string>
#include <vector>

#include "targets/file_items.h"

// The profile folders (full paths) of a user-data folder: "Default", every "Profile N",
// and every profile that "Local State" names, each only when it is a real folder there.
std::vector<std::wstring> ChromiumProfiles(const std::wstring& userData);

// Cache items: whether the browser is there, and its caches in every profile.
FileItemPaths ChromeCaches(const PatternBases& bases);
FileItemPaths EdgeCaches(const PatternBases& bases);
FileItemPaths BraveCaches(const PatternBases& bases);
FileItemPaths VivaldiCaches(const PatternBases& bases);
FileItemPaths QqBrowserCaches(const PatternBases& bases);
// The Chromium-based 360, Sogou and Opera browsers, which join their browser's older item.
FileItemPaths Se360ChromiumCaches(const PatternBases& bases);
FileItemPaths SogouChromiumCaches(const PatternBases& bases);
FileItemPaths OperaChromiumCaches(const PatternBases& bases);

// The privacy files of every profile of every Chromium browser on the machine.
FileItemPaths ChromiumCookies(const PatternBases& bases);
FileItemPaths ChromiumHistories(const PatternBases& bases);
FileItemPaths ChromiumSavedForms(const PatternBases& bases);
