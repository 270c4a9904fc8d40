// The skin pictures under Wine: embedded bitmaps, files of a skin folder, fallbacks.
#include "skin/skin_images.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace {

namespace fs = std::filesystem;

// Each test gets its own skin folder named with the process id and a counter, so tests in one
// process never share files; the folder is created only when a file is added.
class SkinImagesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    wchar_t temp[MAX_PATH + 1];
    GetTempPathW(MAX_PATH + 1, temp);
    folder = fs::path(temp) /
             (L"quib-skin-" + std::to_wstring(GetCurrentProcessId()) + L"-" + std::to_wstring(++counter) + L"\\绿色");
  }
  // Removing the numbered parent clears the whole per-test tree.
  void TearDown() override { fs::remove_all(folder.parent_path()); }
  void AddFile(const wchar_t* name, const char* fixture) {
    fs::create_directories(folder);
    fs::copy_file(fs::path(QUIB_SKIN_FIXTURES) / fixture, folder / name);
  }
  // The cache is built on first use, so files added before that call are the ones it sees; the
  // folder is passed with a trailing backslash.
  CSkinImageCache& Cache() {
    if (!cache) {
      cache = std::make_unique<CSkinImageCache>(folder.wstring() + L"\\");
      cache->InitSkinImages();
    }
    return *cache;
  }
  // The colour of one pixel, read through the picture's lent device context.
  COLORREF Pixel(CImage& image, int x, int y) {
    // Every LendDC is paired with a ReturnDC, so the context goes back to the pool.
    const COLORREF colour = GetPixel(image.LendDC(), x, y);
    image.ReturnDC();
    return colour;
  }

  static inline int counter = 0;
  fs::path folder;
  std::unique_ptr<CSkinImageCache> cache;
};

}  // namespace

// With no folder on disk, every picture comes from the program's resources; none has alpha, even
// the 32-bit ones (129, 158, 180).
TEST_F(SkinImagesTest, WithoutASkinFolderEveryPictureIsEmbedded) {
  struct Case {
    uint32_t id;
    int width, height, bits;
  } cases[] = {
      {132, 5, 31, 24},   {134, 5, 31, 24},   {135, 773, 31, 24}, {137, 5, 17, 24},  {138, 5, 17, 24},
      {139, 5, 28, 24},   {141, 108, 28, 24}, {142, 105, 20, 24}, {152, 5, 17, 24},  {151, 5, 17, 24},
      {154, 75, 20, 24},  {157, 77, 33, 24},  {130, 60, 20, 24},  {129, 60, 20, 32}, {158, 119, 43, 32},
      {164, 221, 37, 24}, {180, 40, 40, 32},  {186, 85, 25, 24},  {201, 85, 25, 24}, {1027, 52, 13, 24},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    CImage* image = Cache().GetSkinImage(c.id);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->width, c.width);
    EXPECT_EQ(image->height, c.height);
    EXPECT_EQ(image->bitsPerPixel, c.bits);
    EXPECT_TRUE(image->isDib);
    EXPECT_FALSE(image->hasAlpha);
  }
  // A picture of the resources alone is loaded on first use, once.
  EXPECT_EQ(Cache().GetSkinImage(186), Cache().GetSkinImage(186));
  // An unknown id yields null on every call, not only the first.
  EXPECT_EQ(Cache().GetSkinImage(9999), nullptr);
  EXPECT_EQ(Cache().GetSkinImage(9999), nullptr);
  EXPECT_NE(Cache().DialogBrush(), nullptr);
}

// Only the two pictures that have files are replaced; picture 142, with no file, stays the
// embedded 24-bit one.
TEST_F(SkinImagesTest, OneFileOfTheSkinFolderReplacesThatPictureAlone) {
  AddFile(L"关闭.PNG", "close-strip-indexed.png");  // 105 x 20, red, with a palette
  AddFile(L"上右.PNG", "tall-corner-rgba.png");     // 5 x 40, with alpha
  CImage* close = Cache().GetSkinImage(143);
  ASSERT_NE(close, nullptr);
  EXPECT_EQ(close->width, 105);
  EXPECT_EQ(close->height, 20);
  // Red at (50,10) confirms the pixels come from the file, not the embedded picture.
  EXPECT_EQ(close->bitsPerPixel, 8);  // an indexed file keeps its depth and palette
  EXPECT_EQ(Pixel(*close, 50, 10), RGB(255, 0, 0));

  CImage* corner = Cache().GetSkinImage(134);
  ASSERT_NE(corner, nullptr);
  EXPECT_EQ(corner->height, 40);  // the frame will follow the file's size
  EXPECT_EQ(corner->bitsPerPixel, 32);
  EXPECT_TRUE(corner->hasAlpha);

  CImage* strip = Cache().GetSkinImage(142);  // not in the folder: embedded
  ASSERT_NE(strip, nullptr);
  EXPECT_EQ(strip->bitsPerPixel, 24);
  EXPECT_NE(Pixel(*strip, 50, 10), RGB(255, 0, 0));
}

TEST_F(SkinImagesTest, AFileThatDoesNotDecodeFallsBackToTheEmbeddedPicture) {
  fs::create_directories(folder);
  // The content starts with the PNG signature but does not decode, so the cache must fall back
  // rather than keep an empty picture.
  std::ofstream(folder / L"上左.PNG", std::ios::binary) << "\x89PNG\r\n\x1a\n not really a picture";
  CImage* corner = Cache().GetSkinImage(132);
  ASSERT_NE(corner, nullptr);
  EXPECT_EQ(corner->width, 5);
  EXPECT_EQ(corner->height, 31);  // the caption height of the embedded picture
  EXPECT_EQ(corner->bitsPerPixel, 24);
}

TEST_F(SkinImagesTest, PicturesAreCopiedOpaquelyThroughPooledDeviceContexts) {
  CImage* face = Cache().GetSkinImage(186);
  ASSERT_NE(face, nullptr);
  HDC first = face->LendDC();
  // A second lend while the first is outstanding returns the same context; two returns balance the
  // two lends.
  EXPECT_EQ(face->LendDC(), first);  // lent twice, one context
  face->ReturnDC();
  face->ReturnDC();
  CImage* other = Cache().GetSkinImage(187);
  EXPECT_EQ(other->LendDC(), first);  // back in the pool, and taken again
  other->ReturnDC();

  // Draw onto a white 24-bit surface: every pixel is the picture's own.
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = 100;
  // A negative height makes the surface top-down, so GetPixel rows match drawing rows.
  info.bmiHeader.biHeight = -40;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 24;
  void* bits = nullptr;
  HBITMAP surface = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, surface);
  PatBlt(dc, 0, 0, 100, 40, WHITENESS);
  // Drawn at (10,10), so the picture's pixel (40,12) lands at (50,22), and (5,5), outside the
  // picture, stays white.
  face->Draw(dc, 10, 10);
  EXPECT_EQ(GetPixel(dc, 10 + 40, 10 + 12), Pixel(*face, 40, 12));
  EXPECT_EQ(GetPixel(dc, 5, 5), RGB(255, 255, 255));
  const RECT wide{0, 0, 100, 40};
  // Stretched over the whole 100 x 40 surface, it covers the corner (95,35) that the plain draw
  // did not reach.
  face->DrawStretched(dc, wide);
  EXPECT_NE(GetPixel(dc, 95, 35), RGB(255, 255, 255));
  SelectObject(dc, old);
  DeleteDC(dc);
  DeleteObject(surface);
}

TEST(ProgramResources, DialogsMenusStringIconAndCursorAreEmbedded) {
  HMODULE module = GetModuleHandleW(nullptr);
  // Every dialog template the program uses must be present in the module.
  for (int dialog : {100, 102, 205, 206, 207, 208, 209})
    EXPECT_NE(FindResourceW(module, MAKEINTRESOURCEW(dialog), RT_DIALOG), nullptr) << dialog;
  struct MenuCase {
    int id;
    std::vector<UINT> commands;  // 0 for a separator
  } menus[] = {{182, {0, 32791, 32792, 32793, 32795, 0, 32772, 32777, 0, 32773, 32774, 0, 32794}},
               {204, {32785, 32787, 32788, 0, 32794}}};
  for (const MenuCase& c : menus) {
    HMENU menu = LoadMenuW(module, MAKEINTRESOURCEW(c.id));
    ASSERT_NE(menu, nullptr);
    HMENU popup = GetSubMenu(menu, 0);
    // Asserted first, so the loop below never asks for an item past the menu's end.
    ASSERT_EQ(GetMenuItemCount(popup), int(c.commands.size()));
    for (size_t i = 0; i < c.commands.size(); ++i)
      EXPECT_EQ(GetMenuItemID(popup, int(i)), c.commands[i] ? c.commands[i] : 0u) << c.id << " " << i;
    DestroyMenu(menu);
  }
  wchar_t about[64] = {};
  LoadStringW(module, 101, about, 64);
  EXPECT_STREQ(about, L"关于 QuibCleaner(&A)...");
  EXPECT_NE(LoadIconW(module, MAKEINTRESOURCEW(128)), nullptr);
  EXPECT_NE(LoadCursorW(module, MAKEINTRESOURCEW(131)), nullptr);
}
