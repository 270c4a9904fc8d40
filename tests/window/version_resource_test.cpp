// The version resource and the manifest the program's script gives its .exe (this test
// program carries the same resources).
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/version.h"
#include "platform/text.h"

namespace {

// Reads one string value from the version block, looked up in the single language and code-page
// block the path names; a missing name or a null value comes back as an empty string, so the
// caller's comparison fails rather than crashing.
std::wstring VersionText(const std::vector<uint8_t>& block, const wchar_t* name) {
  wchar_t* value = nullptr;
  UINT length = 0;
  const std::wstring path = std::wstring(L"\\StringFileInfo\\080404b0\\") + name;
  if (!VerQueryValueW(block.data(), path.c_str(), reinterpret_cast<void**>(&value), &length) || !value) return L"";
  return value;
}

}  // namespace

TEST(VersionResource, CarriesTheProjectVersion) {
  wchar_t self[MAX_PATH] = {};
  ASSERT_GT(GetModuleFileNameW(nullptr, self, MAX_PATH), 0u);
  // Zero here means the running test executable carries no version resource at all.
  const DWORD size = GetFileVersionInfoSizeW(self, nullptr);
  ASSERT_GT(size, 0u) << "no version resource";
  std::vector<uint8_t> block(size);
  ASSERT_TRUE(GetFileVersionInfoW(self, 0, size, block.data()));

  VS_FIXEDFILEINFO* fixed = nullptr;
  UINT fixedLength = 0;
  ASSERT_TRUE(VerQueryValueW(block.data(), L"\\", reinterpret_cast<void**>(&fixed), &fixedLength));
  const DWORD numbers[] = {QUIB_VERSION_NUMBERS};
  // MAKELONG takes the low word first, so the first number lands in the high word: numbers {1, 2,
  // 3, 4} give 0x00010002 here and 0x00030004 below.
  EXPECT_EQ(fixed->dwFileVersionMS, MAKELONG(numbers[1], numbers[0]));
  EXPECT_EQ(fixed->dwFileVersionLS, MAKELONG(numbers[3], numbers[2]));
  // Only the high half of the product version is compared with the file version.
  EXPECT_EQ(fixed->dwProductVersionMS, fixed->dwFileVersionMS);

  const std::wstring version = platform::FromUtf8(QUIB_VERSION);
  EXPECT_EQ(VersionText(block, L"FileVersion"), version);
  EXPECT_EQ(VersionText(block, L"ProductVersion"), version);
  EXPECT_EQ(VersionText(block, L"ProductName"), L"QuibCleaner");
  EXPECT_EQ(VersionText(block, L"FileDescription"), L"Quib一键清理");
  EXPECT_EQ(VersionText(block, L"OriginalFilename"), L"QuibCleaner.exe");
}

TEST(Manifest, RunsWithTheUsersRightsAndKeepsTheSystemCodePage) {
  // With a null module the running executable is searched, where the manifest sits as resource 1.
  HRSRC found = FindResourceW(nullptr, MAKEINTRESOURCEW(1), MAKEINTRESOURCEW(24));  // RT_MANIFEST
  ASSERT_NE(found, nullptr) << "no manifest";
  const auto* bytes = static_cast<const char*>(LockResource(LoadResource(nullptr, found)));
  ASSERT_NE(bytes, nullptr);
  // The resource is not null-terminated, so its length comes from SizeofResource.
  const std::string manifest(bytes, SizeofResource(nullptr, found));
  // Plain substring checks: a manifest with other spacing or attribute order would fail them.
  EXPECT_NE(manifest.find("<requestedExecutionLevel level=\"asInvoker\""), std::string::npos);
  EXPECT_NE(manifest.find(">false</dpiAware>"), std::string::npos);
  // Windows 7, 8, 8.1, and 10 and 11.
  for (const char* os : {"35138b9a-5d96-4fbd-8e2d-a2440225f93a", "4a2f28e3-53b9-4441-ba9c-d69d4a4a6e38",
                         "1f676c76-80e1-4239-95bb-83d0f6d0da78", "8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a"})
    EXPECT_NE(manifest.find(os), std::string::npos) << os;
  // The cleaning log is written in the system's ANSI code page: the manifest must not
  // change it.
  EXPECT_EQ(manifest.find("<activeCodePage"), std::string::npos);
  // GetACP also reflects the system setting, so this fails wherever the ANSI code page is UTF-8
  // (65001), manifest or not.
  EXPECT_NE(GetACP(), 65001u);
}
