// The sample user profile of tools/sample_profile.txt on the in-memory platform, and
// the listing of what the browser and application items find there, which the same
// profile seeded into a Wine prefix must give too.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "platform/memory/memory_platform.h"

// Where the profile's bases lie on the in-memory machine (Wine's layout, user "user").
inline constexpr wchar_t kSampleProfileFolder[] = L"C:\\users\\user";

// Sets the machine's known folders and lays the profile out.
void LoadSampleProfile(platform::memory::MemoryPlatform& memory);
// A file of the profile: junk that some item lists, or the user's own, which none lists.
struct SampleFile {
  bool junk;
  std::wstring path;  // with the bases of the installed platform
  uint64_t bytes;
};
std::vector<SampleFile> SampleProfileFiles();
// A browser's cookie store of the profile, and the hosts it holds cookies of, with their counts.
struct SampleStore {
  std::wstring path;
  std::map<std::wstring, uint32_t> hosts;
};
std::vector<SampleStore> SampleCookieStores();

// Every browser and application item built and scanned on the installed platform:
// per item its key, whether it is present, its final label and its findings in sorted
// order, with the bases written as %PROFILE%, %LOCALAPPDATA%, %APPDATA%, %COMMONDOCS%.
std::string TargetItemsListing();
// The expected listing, kept beside the tests.
std::string ExpectedTargetItemsListing();
