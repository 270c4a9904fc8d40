/*
 * Loads the skin's pictures and draws them. Each catalogued id is first looked for as a file in
 * the skin folder beside the executable and decoded with the GDI+ flat API into a DIB section;
 * failing that, it comes from the bitmap embedded under that id. CSkinImageCache owns one CImage
 * per id, loaded all at once by InitSkinImages or on first request, and keeps failed loads as
 * empty entries. CImage blits through a memory DC lent from a small shared pool and returned after
 * each draw.
 */
#include "skin/skin_images.h"

#include <algorithm>
#include <atomic>
#include <utility>
#include <vector>

// GDI+'s C++ headers use min and max, which NOMINMAX keeps out of windows.h, and the
// COM types that WIN32_LEAN_AND_MEAN leaves out.
#include <objidl.h>
using std::max;
using std::min;
#include <gdiplus.h>

#include "skin/resource_ids.h"

namespace {

namespace gp = Gdiplus;
namespace flat = Gdiplus::DllExports;

// The skin folder's name, which Instance appends to the executable's directory.
constexpr wchar_t kSkinName[] = L"绿色";

// The pictures a skin folder may replace, by id.
const std::pair<uint32_t, const wchar_t*> kCatalogue[] = {
    {IDB_FRAME_TOP_LEFT, L"上左.PNG"},
    {IDB_FRAME_TOP_RIGHT, L"上右.PNG"},
    {IDB_FRAME_TOP, L"上中.png"},
    {IDB_FRAME_LEFT, L"左侧中.png"},
    {IDB_FRAME_RIGHT, L"右侧中.png"},
    {IDB_FRAME_BOTTOM_LEFT, L"下左.png"},
    {IDB_FRAME_BOTTOM_RIGHT, L"下右.png"},
    {IDB_FRAME_BOTTOM, L"下中.png"},
    {IDB_CAPTION_BUTTONS, L"标题按钮.PNG"},
    {IDB_CAPTION_CLOSE, L"关闭.PNG"},
    {IDB_CAPTION_MINIMISE, L"最小化.PNG"},
    {IDB_CAPTION_MAXIMISE, L"最大化.PNG"},
    {IDB_TAB_INTRO, L"介绍.PNG"},
    {IDB_TAB_INTRO_HOT, L"介绍-色.PNG"},
    {IDB_TAB_SCAN, L"扫描.PNG"},
    {IDB_TAB_SCAN_HOT, L"扫描-色.PNG"},
    {IDB_TAB_UPDATE, L"更新.PNG"},
    {IDB_TAB_UPDATE_HOT, L"更新-色.PNG"},
    {IDB_TAB_PROTECT, L"保护.PNG"},
    {IDB_TAB_PROTECT_HOT, L"保护-色.PNG"},
    {IDB_TAB_OPTIONS, L"选项.PNG"},
    {IDB_TAB_OPTIONS_HOT, L"选项-色.PNG"},
    {IDB_TAB_SUPPORT, L"支持.PNG"},
    {IDB_TAB_SUPPORT_HOT, L"支持-色.PNG"},
    {IDB_TAB_KNOWLEDGE, L"知识.PNG"},
    {IDB_TAB_KNOWLEDGE_HOT, L"知识-色.PNG"},
    {IDB_TAB_RECOMMENDED, L"推荐.PNG"},
    {IDB_TAB_RECOMMENDED_HOT, L"推荐-色.PNG"},
    {IDB_PLAIN_BUTTON, L"无图按钮.PNG"},
    {IDB_PLAIN_BUTTON_HOT, L"无图按钮色.png"},
    {IDB_TROJAN_SCAN, L"扫描木马.PNG"},
    {IDB_TROJAN_SCAN_HOT, L"扫描木马色.PNG"},
    {IDB_BUTTON, L"全盘扫描正.PNG"},
    {IDB_BUTTON_HOT, L"全盘扫描按.PNG"},
    {IDB_TAB_BUTTON, L"TAB按钮.PNG"},
    {IDB_TAB_BUTTON_HOT, L"TAB按钮色.PNG"},
    {IDB_LOGO, L"logo.png"},
    {IDB_SMALL_FRAME_TOP_LEFT, L"小框上左.PNG"},
    {IDB_SMALL_FRAME_TOP_RIGHT, L"小框上右.PNG"},
    {IDB_SMALL_FRAME_TOP, L"小框上中.png"},
    {IDB_SMALL_FRAME_LEFT, L"小框左中.png"},
    {IDB_SMALL_FRAME_RIGHT, L"小框右中.png"},
    {IDB_SMALL_FRAME_BOTTOM_LEFT, L"小框下左.png"},
    {IDB_SMALL_FRAME_BOTTOM_RIGHT, L"小框下右.png"},
    {IDB_SMALL_FRAME_BOTTOM, L"小框下中.png"},
    {IDB_SMALL_CAPTION_BUTTONS, L"小框不变色.PNG"},
    {IDB_SMALL_CAPTION_CLOSE, L"小框关闭.PNG"},
    {IDB_SMALL_CAPTION_MINIMISE, L"小框最小化.PNG"},
    {IDB_SMALL_CAPTION_MAXIMISE, L"小框最大化.PNG"},
};

// Memory device contexts shared by every picture, taken and returned atomically.
std::atomic<HDC> g_dcPool[4];

bool StartDecoder() {
  // GDI+ is started once, on the first decode, and the outcome is cached; a failed start makes
  // every later decode fail without a retry.
  static const bool started = [] {
    ULONG_PTR token = 0;
    gp::GdiplusStartupInput input;
    return gp::GdiplusStartup(&token, &input, nullptr) == gp::Ok;  // kept for the life of the process
  }();
  return started;
}

// A DIB section of the given depth; for 8 bits and less with the given palette.
HBITMAP CreateDib(int width, int height, int bits, const std::vector<RGBQUAD>& palette, void** pixels) {
  // Header and palette share one buffer because BITMAPINFO ends in a colour array of variable
  // length; an empty palette leaves just the header.
  std::vector<uint8_t> storage(sizeof(BITMAPINFOHEADER) + palette.size() * sizeof(RGBQUAD));
  auto* info = reinterpret_cast<BITMAPINFO*>(storage.data());
  info->bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info->bmiHeader.biWidth = width;
  info->bmiHeader.biHeight = -height;  // top-down, as GDI+ hands rows over
  info->bmiHeader.biPlanes = 1;
  info->bmiHeader.biBitCount = WORD(bits);
  info->bmiHeader.biCompression = BI_RGB;
  // A biClrUsed of zero, as for depths above 8 bits, means no colour table.
  info->bmiHeader.biClrUsed = DWORD(palette.size());
  std::copy(palette.begin(), palette.end(), info->bmiColors);
  return CreateDIBSection(nullptr, info, DIB_RGB_COLORS, pixels, nullptr, 0);
}

// Decodes a picture file into the image; false when any step fails.
bool Decode(const std::wstring& path, CImage& image) {
  if (!StartDecoder()) return false;
  gp::GpBitmap* source = nullptr;
  if (flat::GdipCreateBitmapFromFile(path.c_str(), &source) != gp::Ok || !source) return false;
  // Disposes of the GDI+ bitmap on every return path below.
  struct Release {
    gp::GpBitmap* bitmap;
    ~Release() { flat::GdipDisposeImage(bitmap); }
  } release{source};

  gp::PixelFormat format = 0;
  UINT width = 0, height = 0;
  if (flat::GdipGetImagePixelFormat(source, &format) != gp::Ok || flat::GdipGetImageWidth(source, &width) != gp::Ok ||
      flat::GdipGetImageHeight(source, &height) != gp::Ok || width == 0 || height == 0)
    return false;
  // Alpha formats become 32-bit, the classic DIB depths are kept, and any other depth becomes
  // 32-bit. For example 24bppRGB stays 24 bits and is copied row by row, while 32bppPARGB has
  // alpha and is redrawn as 32bppARGB.
  const int sourceBits = int(gp::GetPixelFormatSize(format));
  const bool alpha = (format & PixelFormatAlpha) != 0;
  const bool classic =
      sourceBits == 1 || sourceBits == 4 || sourceBits == 8 || sourceBits == 16 || sourceBits == 24 || sourceBits == 32;
  const int bits = alpha ? 32 : classic ? sourceBits : 32;
  const gp::PixelFormat target = bits == 32 ? (alpha ? PixelFormat32bppARGB : PixelFormat32bppRGB) : format;

  std::vector<RGBQUAD> palette;
  // Indexed formats carry their colour table into the DIB; GDI+'s ARGB entries are split into
  // RGBQUAD's blue, green, red order and the alpha byte is dropped.
  if (format & PixelFormatIndexed) {
    INT size = 0;
    if (flat::GdipGetImagePaletteSize(source, &size) != gp::Ok || size <= 0) return false;
    std::vector<uint8_t> buffer(static_cast<size_t>(size));
    auto* colours = reinterpret_cast<gp::ColorPalette*>(buffer.data());
    if (flat::GdipGetImagePalette(source, colours, size) != gp::Ok) return false;
    for (UINT i = 0; i < colours->Count; ++i) {
      const gp::ARGB c = colours->Entries[i];
      palette.push_back({BYTE(c & 0xFF), BYTE((c >> 8) & 0xFF), BYTE((c >> 16) & 0xFF), 0});
    }
  }

  void* pixels = nullptr;
  ScopedBitmap dib(CreateDib(int(width), int(height), bits, palette, &pixels));
  if (!dib) return false;
  // DIB rows are padded to four bytes, so 10 pixels of 24 bits are 30 bytes of data in a 32-byte
  // row.
  const int pitch = ((int(width) * bits + 31) / 32) * 4;
  bool copied = false;
  // When the source already has the target format, its rows are copied as they are, rowBytes per
  // row, because GDI+'s stride may differ from the DIB pitch.
  if (target == format) {
    gp::BitmapData data{};
    gp::GpRect rect(0, 0, INT(width), INT(height));
    if (flat::GdipBitmapLockBits(source, &rect, gp::ImageLockModeRead, format, &data) == gp::Ok) {
      const size_t rowBytes = (size_t(width) * size_t(bits) + 7) / 8;
      for (UINT y = 0; y < height; ++y)
        std::copy_n(static_cast<const uint8_t*>(data.Scan0) + ptrdiff_t(y) * data.Stride, rowBytes,
                    static_cast<uint8_t*>(pixels) + ptrdiff_t(y) * pitch);
      copied = flat::GdipBitmapUnlockBits(source, &data) == gp::Ok;
    }
  } else {
    // Otherwise a GDI+ bitmap is wrapped around the DIB's own pixels and the source is drawn onto
    // it, converting it to the target format in place.
    gp::GpBitmap* canvas = nullptr;
    gp::GpGraphics* graphics = nullptr;
    if (flat::GdipCreateBitmapFromScan0(INT(width), INT(height), pitch, target, static_cast<BYTE*>(pixels), &canvas) ==
            gp::Ok &&
        flat::GdipGetImageGraphicsContext(canvas, &graphics) == gp::Ok)
      copied = flat::GdipDrawImageI(graphics, source, 0, 0) == gp::Ok;
    if (graphics) flat::GdipDeleteGraphics(graphics);
    if (canvas) flat::GdipDisposeImage(canvas);
  }
  // The image is filled in only on success, so a failed decode leaves it untouched.
  if (!copied) return false;
  image.bitmap = std::move(dib);
  image.pixels = pixels;
  image.pitch = pitch;
  image.width = int(width);
  image.height = int(height);
  image.bitsPerPixel = bits;
  image.isDib = true;
  image.hasAlpha = alpha;
  return true;
}

// The bitmap embedded under the id, as a DIB of its stored depth.
bool LoadEmbedded(uint32_t id, CImage& image) {
  // With LR_CREATEDIBSECTION, GetObjectW returns a full DIBSECTION; any other size means no DIB
  // section was loaded. hasAlpha keeps whatever value it had.
  ScopedBitmap bitmap(static_cast<HBITMAP>(
      LoadImageW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(id), IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION)));
  DIBSECTION section{};
  if (!bitmap || GetObjectW(bitmap.Get(), sizeof(section), &section) != sizeof(section)) return false;
  image.bitmap = std::move(bitmap);
  image.pixels = section.dsBm.bmBits;
  image.pitch = section.dsBm.bmWidthBytes;
  image.width = section.dsBm.bmWidth;
  image.height = section.dsBm.bmHeight;
  image.bitsPerPixel = section.dsBm.bmBitsPixel;
  image.isDib = true;
  return true;
}

}  // namespace

CImage::~CImage() {
  if (lentDc_) DeleteDC(lentDc_);  // before the bitmap it holds selected is deleted
}

// Lending nests: only the first call takes a DC, from the first occupied pool slot or newly
// created, and selects the bitmap into it. Later calls get the same DC until ReturnDC has matched
// every LendDC.
HDC CImage::LendDC() {
  if (lendCount_++ > 0) return lentDc_;
  HDC dc = nullptr;
  for (auto& slot : g_dcPool)
    if ((dc = slot.exchange(nullptr))) break;
  if (!dc) dc = CreateCompatibleDC(nullptr);
  lentDc_ = dc;
  previousBitmap_ = SelectObject(dc, bitmap.Get());
  return dc;
}

void CImage::ReturnDC() {
  // Unmatched returns are ignored. The last one restores the DC's previous bitmap and puts the DC
  // in the first empty slot, so the pool keeps at most four idle DCs.
  if (lendCount_ == 0 || --lendCount_ > 0) return;
  SelectObject(lentDc_, previousBitmap_);
  HDC dc = std::exchange(lentDc_, nullptr);
  for (auto& slot : g_dcPool) {
    HDC empty = nullptr;
    if (slot.compare_exchange_strong(empty, dc)) return;
  }
  DeleteDC(dc);  // the pool is full
}

void CImage::Draw(HDC target, int x, int y) {
  if (IsNull()) return;
  // Copies the picture at its own size, lending and returning the DC for each draw.
  BitBlt(target, x, y, width, height, LendDC(), 0, 0, SRCCOPY);
  ReturnDC();
}

void CImage::DrawStretched(HDC target, const RECT& rect) {
  if (IsNull()) return;
  // Scales the whole picture into rect.
  StretchBlt(target, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top, LendDC(), 0, 0, width, height,
             SRCCOPY);
  ReturnDC();
}

CSkinImageCache& CSkinImageCache::Instance() {
  // The cache is created once and never deleted. Its folder is the executable's directory plus the
  // skin name; with no backslash in the path, npos plus one wraps to zero and the folder is the
  // skin name alone, relative to the current directory.
  static CSkinImageCache* cache = [] {
    wchar_t module[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, module, MAX_PATH);
    std::wstring folder = module;
    folder.resize(folder.rfind(L'\\') + 1);
    return new CSkinImageCache(folder + kSkinName + L"\\");  // lives until the process ends
  }();
  return *cache;
}

CSkinImageCache::CSkinImageCache(std::wstring skinFolder) : skinFolder_(std::move(skinFolder)) {}

void CSkinImageCache::InitSkinImages() {
  // Runs once, as later calls return at once. Catalogue names go into names_ first so each load
  // below finds its file, and every catalogued id is loaded up front.
  if (initialised_) return;
  for (const auto& [id, name] : kCatalogue) names_[id] = name;
  for (const auto& [id, name] : names_) Load(id, &name);
  // The white brush backs the dialogs' client areas and their static controls.
  dialogBrush_.Reset(CreateSolidBrush(RGB(255, 255, 255)));
  initialised_ = true;
}

// A null fileName, or a file that is missing or fails to decode, falls back to the embedded
// bitmap.
CImage* CSkinImageCache::Load(uint32_t id, const std::wstring* fileName) {
  auto image = std::make_unique<CImage>();
  if (fileName) {
    const std::wstring path = skinFolder_ + *fileName;
    if (GetFileAttributesW(path.c_str()) == INVALID_FILE_ATTRIBUTES || !Decode(path, *image)) {
      image = std::make_unique<CImage>();  // a file that did not decode leaves nothing behind
      LoadEmbedded(id, *image);
    }
  } else {
    LoadEmbedded(id, *image);
  }
  CImage* raw = image.get();
  // The entry is stored even when empty, so GetSkinImage later returns null for it without loading
  // again; Load itself returns null when neither source yielded a picture.
  images_[id] = std::move(image);
  return raw->IsNull() ? nullptr : raw;
}

CImage* CSkinImageCache::GetSkinImage(uint32_t id) {
  // Cached ids are answered from the map; an unknown id is loaded once, from its file when
  // catalogued and otherwise only from the embedded bitmap.
  if (auto it = images_.find(id); it != images_.end()) return it->second->IsNull() ? nullptr : it->second.get();
  auto name = names_.find(id);
  return Load(id, name == names_.end() ? nullptr : &name->second);
}
