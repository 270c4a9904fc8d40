// The version resource the program's script gives its .exe (this test program carries
// the same resources): the project's one version, in the numbers and in the texts.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/version.h"
#include "platform/text.h"

namespace {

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
  const DWORD size = GetFileVersionInfoSizeW(self, nullptr);
  ASSERT_GT(size, 0u) << "no version resource";
  std::vector<uint8_t> block(size);
  ASSERT_TRUE(GetFileVersionInfoW(self, 0, size, block.data()));

  VS_FIXEDFILEINFO* fixed = nullptr;
  UINT fixedLength = 0;
  ASSERT_TRUE(VerQueryValueW(block.data(), L"\\", reinterpret_cast<void**>(&fixed), &fixedLength));
  const DWORD numbers[] = {QUIB_VERSION_NUMBERS};
  EXPECT_EQ(fixed->dwFileVersionMS, MAKELONG(numbers[1], numbers[0]));
  EXPECT_EQ(fixed->dwFileVersionLS, MAKELONG(numbers[3], numbers[2]));
  EXPECT_EQ(fixed->dwProductVersionMS, fixed->dwFileVersionMS);

  const std::wstring version = platform::FromUtf8(QUIB_VERSION);
  EXPECT_EQ(VersionText(block, L"FileVersion"), version);
  EXPECT_EQ(VersionText(block, L"ProductVersion"), version);
  EXPECT_EQ(VersionText(block, L"ProductName"), L"QuibCleaner");
  EXPECT_EQ(VersionText(block, L"FileDescription"), L"Quib一键清理");
  EXPECT_EQ(VersionText(block, L"OriginalFilename"), L"QuibCleaner.exe");
}
