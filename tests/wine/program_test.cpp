// QuibCleaner.exe itself under Wine, driven from outside as a user would: found by its
// caption, its buttons pressed by id, its menus' commands sent, its status line and
// tree read across the process boundary; then the disk, the registry, config.ini and
// the cleaning log are checked.
#include <windows.h>

#include <commctrl.h>
#include <gtest/gtest.h>
#include <psapi.h>
#include <tlhelp32.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "catalogue/scan_catalogue.h"
#include "platform/sqlite/sqlite_cookie_stores.h"
#include "support/program_driver.h"
#include "support/screenshot.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using namespace quib_driver;

constexpr wchar_t kTypedUrls[] = L"Software\\Microsoft\\Internet Explorer\\TypedURLs";

std::wstring g_program;     // the built QuibCleaner.exe
std::string g_screenshots;  // where the screenshots go

std::string ToUtf8(const std::wstring& text) {
  std::string utf8(text.size() * 3, '\0');
  utf8.resize(size_t(
      WideCharToMultiByte(CP_UTF8, 0, text.data(), int(text.size()), utf8.data(), int(utf8.size()), nullptr, nullptr)));
  return utf8;
}

std::wstring TempFolder() {
  wchar_t temp[MAX_PATH] = {};
  GetTempPathW(MAX_PATH, temp);
  return temp;
}

void WriteFileOfSize(const fs::path& path, size_t size) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << std::string(size, 'x');
}

std::wstring AnsiFileText(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::wstring text(bytes.size(), L'\0');
  text.resize(size_t(MultiByteToWideChar(CP_ACP, 0, bytes.data(), int(bytes.size()), text.data(), int(text.size()))));
  return text;
}

bool TypedUrlPresent(const wchar_t* name) {
  return RegGetValueW(HKEY_CURRENT_USER, kTypedUrls, name, RRF_RT_REG_SZ, nullptr, nullptr, nullptr) == ERROR_SUCCESS;
}

void SetTypedUrl(const wchar_t* name, const wchar_t* url) {
  HKEY key = nullptr;
  ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, kTypedUrls, 0, nullptr, 0, KEY_SET_VALUE, nullptr, &key, nullptr), 0);
  RegSetValueExW(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(url), DWORD((wcslen(url) + 1) * 2));
  RegCloseKey(key);
}

// The selection tree of the program, read through memory lent in its process.
class RemoteTree {
 public:
  RemoteTree(HANDLE process, HWND tree) : process_(process), tree_(tree) {
    remote_ = VirtualAllocEx(process, nullptr, kSize, MEM_COMMIT, PAGE_READWRITE);
  }
  ~RemoteTree() { VirtualFreeEx(process_, remote_, 0, MEM_RELEASE); }

  HTREEITEM Next(HTREEITEM item, UINT relation) {
    return reinterpret_cast<HTREEITEM>(SendMessageW(tree_, TVM_GETNEXTITEM, relation, reinterpret_cast<LPARAM>(item)));
  }
  // Every node of the tree: one message, cheap enough to poll while the window is busy listing.
  size_t Count() { return size_t(SendMessageW(tree_, TVM_GETCOUNT, 0, 0)); }
  std::vector<HTREEITEM> Children(HTREEITEM parent) {
    std::vector<HTREEITEM> children;
    for (HTREEITEM child = Next(parent, parent ? TVGN_CHILD : TVGN_ROOT); child; child = Next(child, TVGN_NEXT))
      children.push_back(child);
    return children;
  }
  std::wstring Text(HTREEITEM item) {
    TVITEMW data{};
    data.mask = TVIF_TEXT;
    data.hItem = item;
    data.pszText = reinterpret_cast<wchar_t*>(static_cast<char*>(remote_) + sizeof(TVITEMW));
    data.cchTextMax = int((kSize - sizeof(TVITEMW)) / sizeof(wchar_t));
    WriteProcessMemory(process_, remote_, &data, sizeof(data), nullptr);
    if (!SendMessageW(tree_, TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(remote_))) return {};
    std::wstring text(size_t(data.cchTextMax), L'\0');
    ReadProcessMemory(process_, data.pszText, text.data(), text.size() * sizeof(wchar_t), nullptr);
    return text.c_str();
  }
  int CheckIndex(HTREEITEM item) {
    return int(SendMessageW(tree_, TVM_GETITEMSTATE, reinterpret_cast<WPARAM>(item), TVIS_STATEIMAGEMASK) >> 12);
  }
  bool Expanded(HTREEITEM item) {
    return (SendMessageW(tree_, TVM_GETITEMSTATE, reinterpret_cast<WPARAM>(item), TVIS_EXPANDED) & TVIS_EXPANDED) != 0;
  }
  // The item node whose label starts with the title.
  HTREEITEM Item(const std::wstring& title) {
    for (HTREEITEM group : Children(nullptr))
      for (HTREEITEM item : Children(group))
        if (Text(item).rfind(title, 0) == 0) return item;
    return nullptr;
  }
  std::vector<std::wstring> ChildTexts(HTREEITEM item) {
    std::vector<std::wstring> texts;
    for (HTREEITEM child : Children(item)) texts.push_back(Text(child));
    return texts;
  }
  HTREEITEM Child(HTREEITEM item, const std::wstring& text) {
    for (HTREEITEM child : Children(item))
      if (Text(child) == text) return child;
    return nullptr;
  }
  // The text the tree's tooltip holds for the tree, read from whichever tooltip window of
  // the program has the tree as its tool; empty when none has.
  std::wstring TooltipText(HWND owner) {
    struct Search {
      DWORD processId;
      std::vector<HWND> tips;
    } search{GetProcessId(process_), {}};
    EnumWindows(
        [](HWND window, LPARAM data) -> BOOL {
          auto* search = reinterpret_cast<Search*>(data);
          wchar_t name[64] = {};
          DWORD owner = 0;
          GetWindowThreadProcessId(window, &owner);
          if (owner == search->processId && GetClassNameW(window, name, 64) && lstrcmpiW(name, TOOLTIPS_CLASSW) == 0)
            search->tips.push_back(window);
          return TRUE;
        },
        reinterpret_cast<LPARAM>(&search));
    for (HWND tip : search.tips) {
      TTTOOLINFOW tool{};
      tool.cbSize = sizeof(tool);
      tool.hwnd = owner;
      tool.uId = reinterpret_cast<UINT_PTR>(tree_);
      tool.uFlags = TTF_IDISHWND;
      tool.lpszText = reinterpret_cast<wchar_t*>(static_cast<char*>(remote_) + sizeof(tool));
      WriteProcessMemory(process_, remote_, &tool, sizeof(tool), nullptr);
      const size_t chars = (kSize - sizeof(tool)) / sizeof(wchar_t);
      std::vector<wchar_t> none(chars, L'\0');
      WriteProcessMemory(process_, tool.lpszText, none.data(), chars * sizeof(wchar_t), nullptr);
      SendMessageW(tip, TTM_GETTEXTW, chars, reinterpret_cast<LPARAM>(remote_));
      std::wstring text(chars, L'\0');
      ReadProcessMemory(process_, tool.lpszText, text.data(), chars * sizeof(wchar_t), nullptr);
      if (text[0]) return text.c_str();
    }
    return {};
  }
  // The node's label as the tree lays it out, in the tree's client coordinates.
  RECT LabelRect(HTREEITEM item) {
    RECT label{};
    std::memcpy(&label, &item, sizeof(item));  // the message takes the node in the rectangle it fills
    WriteProcessMemory(process_, remote_, &label, sizeof(label), nullptr);
    if (!SendMessageW(tree_, TVM_GETITEMRECT, TRUE, reinterpret_cast<LPARAM>(remote_))) return {};
    ReadProcessMemory(process_, remote_, &label, sizeof(label), nullptr);
    return label;
  }
  // Selects the node, as a right click does before the node menu opens.
  void Select(HTREEITEM item) { SendMessageW(tree_, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(item)); }
  // Clicks the node's check box as the user would: scrolled into view, the box found by
  // the tree's own hit test left of the label.
  bool ClickCheckBox(HTREEITEM item) {
    SendMessageW(tree_, TVM_ENSUREVISIBLE, 0, reinterpret_cast<LPARAM>(item));
    const RECT label = LabelRect(item);
    if (label.right <= label.left) return false;
    const int y = (label.top + label.bottom) / 2;
    for (int x = label.left; x > 0; --x) {
      TVHITTESTINFO hit{};
      hit.pt = {x, y};
      WriteProcessMemory(process_, remote_, &hit, sizeof(hit), nullptr);
      SendMessageW(tree_, TVM_HITTEST, 0, reinterpret_cast<LPARAM>(remote_));
      ReadProcessMemory(process_, remote_, &hit, sizeof(hit), nullptr);
      if (hit.hItem == item && (hit.flags & TVHT_ONITEMSTATEICON)) {
        PostMessageW(tree_, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y));
        PostMessageW(tree_, WM_LBUTTONUP, 0, MAKELPARAM(x, y));
        SendMessageW(tree_, WM_NULL, 0, 0);  // both handled
        return true;
      }
    }
    return false;
  }

 private:
  static constexpr size_t kSize = 8192;
  HANDLE process_;
  HWND tree_;
  void* remote_ = nullptr;
};

// A list view of the program (the details list), read and driven through memory lent in
// its process.
class RemoteList {
 public:
  RemoteList(HANDLE process, HWND list) : process_(process), list_(list) {
    remote_ = VirtualAllocEx(process, nullptr, kSize, MEM_COMMIT, PAGE_READWRITE);
  }
  ~RemoteList() { VirtualFreeEx(process_, remote_, 0, MEM_RELEASE); }
  int Count() { return int(SendMessageW(list_, LVM_GETITEMCOUNT, 0, 0)); }
  std::wstring Text(int row, int column) {
    LVITEMW item{};
    item.iSubItem = column;
    item.pszText = reinterpret_cast<wchar_t*>(static_cast<char*>(remote_) + sizeof(LVITEMW));
    item.cchTextMax = int((kSize - sizeof(LVITEMW)) / sizeof(wchar_t));
    WriteProcessMemory(process_, remote_, &item, sizeof(item), nullptr);
    const auto length = size_t(SendMessageW(list_, LVM_GETITEMTEXTW, row, reinterpret_cast<LPARAM>(remote_)));
    std::wstring text(length, L'\0');
    ReadProcessMemory(process_, item.pszText, text.data(), length * sizeof(wchar_t), nullptr);
    return text;
  }
  // Makes the row the only one selected, with the focus, as a click on its path does.
  void SelectOnly(int row) {
    LVITEMW item{};
    item.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
    item.state = 0;
    WriteProcessMemory(process_, remote_, &item, sizeof(item), nullptr);
    SendMessageW(list_, LVM_SETITEMSTATE, WPARAM(-1), reinterpret_cast<LPARAM>(remote_));
    item.state = LVIS_SELECTED | LVIS_FOCUSED;
    WriteProcessMemory(process_, remote_, &item, sizeof(item), nullptr);
    SendMessageW(list_, LVM_SETITEMSTATE, WPARAM(row), reinterpret_cast<LPARAM>(remote_));
  }
  // The space bar, which ticks or unticks the selected rows.
  void PressSpace() {
    SetFocus(list_);
    SendMessageW(list_, WM_KEYDOWN, VK_SPACE, 0x00390001);
    SendMessageW(list_, WM_KEYUP, VK_SPACE, 0xC0390001);
  }

 private:
  static constexpr size_t kSize = 4096;
  HANDLE process_;
  HWND list_;
  void* remote_ = nullptr;
};

// One copy of the program in a folder of its own, so each test starts with no settings.
class Program : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = fs::path(L"C:\\QuibE2E") / ::testing::UnitTest::GetInstance()->current_test_info()->name();
    fs::remove_all(folder_);
    fs::create_directories(folder_);
    ASSERT_TRUE(CopyFileW(g_program.c_str(), (folder_ / L"QuibCleaner.exe").c_str(), FALSE));
    fs::remove_all(junk_);
  }
  void TearDown() override {
    program_.Kill();
    fs::remove_all(junk_);
  }

  // Only these items ticked: the settings file is written before the program starts.
  // Cleans start without asking, unless the test asks for the confirmation itself.
  void TickOnly(std::initializer_list<const wchar_t*> keys) {
    quib_driver::TickOnly(folder_ / L"config.ini", keys);
    quib_driver::CleanWithoutAsking(folder_ / L"config.ini");
  }

  void Start() {
    ASSERT_TRUE(program_.Start(folder_ / L"QuibCleaner.exe")) << "no window";
    window_ = program_.window();
    tree_ = std::make_unique<RemoteTree>(program_.process(), GetDlgItem(window_, IDC_TREE));
  }
  // Closes the window and waits for the program to end.
  void Close() {
    ASSERT_TRUE(program_.Close(10s));
    program_.Forget();
  }

  std::wstring Status() { return program_.Status(); }
  bool Visible(int id) { return program_.Visible(id); }
  void Press(int id) { program_.Press(id); }
  std::wstring RunAndWait(int button, const wchar_t* summaryStart) {
    const std::wstring summary = program_.RunAndWait(button, summaryStart, 120s);
    EXPECT_FALSE(summary.empty()) << "no summary";
    return summary;
  }
  bool Ended(std::chrono::milliseconds limit) { return program_.Ended(limit); }
  std::wstring Setting(const wchar_t* key) {
    wchar_t value[64] = {};
    GetPrivateProfileStringW(L"Contribution", key, L"", value, 64, (folder_ / L"config.ini").c_str());
    return value;
  }
  void Screenshot(const char* name) {
    SetForegroundWindow(window_);
    SaveSettledScreenshot(window_, name);
  }
  // The window drawn whole before it is saved: shown, no tooltip over it, its frame and
  // every child redrawn, and a moment for the drawing to reach the screen.
  static void SaveSettledScreenshot(HWND window, const char* name) {
    WaitFor([&] { return IsWindowVisible(window) != FALSE; }, 5s);
    SetCursorPos(0, 0);
    RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW);
    Sleep(300);
    SaveScreenshot(window, g_screenshots + "/" + name);
  }
  // Junk in the temporary folder, which the item "用户临时文件" scans.
  std::vector<fs::path> MakeJunk(int files) {
    std::vector<fs::path> made;
    for (int i = 0; i < files; ++i) {
      made.push_back(junk_ / (L"folder " + std::to_wstring(i % 50)) / (L"junk" + std::to_wstring(i) + L".tmp"));
      WriteFileOfSize(made.back(), 100 + i);
    }
    return made;
  }

  // A scan of 6,000 junk files, left running once it has listed some of them.
  void StartLongScan() {
    MakeJunk(6000);
    TickOnly({L"ScanUserTempFile"});
    ASSERT_NO_FATAL_FAILURE(Start());
    const size_t catalogue = tree_->Count();
    Press(IDC_SCAN);
    ASSERT_TRUE(WaitFor([&] { return tree_->Count() > catalogue + 50; }, 30s));
  }

  // The program's dialog with this caption once it shows, or null.
  HWND DialogNamed(const std::wstring& caption) {
    HWND dialog = nullptr;
    WaitFor([&] { return (dialog = FindWindowW(nullptr, caption.c_str())) != nullptr && IsWindowVisible(dialog); },
            10s);
    return dialog;
  }
  // The finding node of a junk file or folder under the temporary-files item. The item
  // lists the temporary folder's paths with its backslash doubled ("Temp\\quib-e2e"):
  // a node is found by the part of its path below the junk folder.
  HTREEITEM JunkNode(const fs::path& path) {
    const std::wstring below = path.wstring().substr(junk_.wstring().size());
    for (HTREEITEM node : tree_->Children(tree_->Item(L"用户临时文件"))) {
      const std::wstring text = tree_->Text(node);
      if (text.size() >= below.size() && text.compare(text.size() - below.size(), below.size(), below) == 0)
        return node;
    }
    return nullptr;
  }
  static bool EndsWith(const std::wstring& text, const fs::path& path) {
    const std::wstring end = L"\\" + path.parent_path().filename().wstring() + L"\\" + path.filename().wstring();
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
  }

  fs::path folder_;
  fs::path junk_ = fs::path(TempFolder()) / L"quib-e2e";
  RunningProgram program_;
  HWND window_ = nullptr;
  std::unique_ptr<RemoteTree> tree_;
};

TEST_F(Program, FirstStartShowsTheCatalogueAndStoresItsTicks) {
  Start();
  std::vector<std::wstring> groups;
  for (HTREEITEM group : tree_->Children(nullptr)) {
    groups.push_back(tree_->Text(group));
    const bool collapsed = groups.back() == L"高级路径" || groups.back() == L"注册表";
    EXPECT_EQ(tree_->Expanded(group), !collapsed) << groups.size();
  }
  EXPECT_EQ(groups, (std::vector<std::wstring>{L"普通路径", L"浏览器文件", L"视频缓存文件", L"应用程序缓存",
                                               L"高级路径", L"注册表"}));
  EXPECT_TRUE(Visible(IDC_SCAN) && Visible(IDC_ONE_CLICK));
  EXPECT_FALSE(Visible(IDC_CLEAN) || Visible(IDC_PAUSE) || Visible(IDC_STOP));
  // The first start wrote every item's default beside the program.
  EXPECT_EQ(Setting(L"ScanUserTempFile"), L"2");
  EXPECT_EQ(Setting(L"ScanCookie"), L"1");
  EXPECT_EQ(tree_->CheckIndex(tree_->Item(L"用户临时文件")), 3);
  EXPECT_EQ(tree_->CheckIndex(tree_->Item(L"清理网页Cookie")), 1);
  Screenshot("main-window-start.bmp");

  // Closed and started again, the window shows what the settings file holds now.
  Close();
  TickOnly({L"ScanCookie"});
  Start();
  EXPECT_EQ(tree_->CheckIndex(tree_->Item(L"用户临时文件")), 1);
  EXPECT_EQ(tree_->CheckIndex(tree_->Item(L"清理网页Cookie")), 3);
}

TEST_F(Program, ScanListsTheFindingsAndCleanDeletesThem) {
  const std::vector<fs::path> junk = MakeJunk(30);
  SetTypedUrl(L"url7", L"http://e2e.example.com/");
  TickOnly({L"ScanUserTempFile", L"ScanSeAddressHistory"});
  Start();

  const std::wstring scanned = RunAndWait(IDC_SCAN, kScanSummary);
  EXPECT_NE(scanned.find(L"条注册表信息"), std::wstring::npos);
  const HTREEITEM temp = tree_->Item(L"用户临时文件"), urls = tree_->Item(L"浏览器地址栏历史记录");
  EXPECT_NE(tree_->Text(temp).find(L"(共 "), std::wstring::npos) << "no totals label";
  EXPECT_NE(tree_->Text(urls).find(L"条注册表)"), std::wstring::npos);
  const std::vector<std::wstring> files = tree_->ChildTexts(temp);
  const std::set<std::wstring> listed(files.begin(), files.end());
  for (const fs::path& path : junk) {
    // The temporary folder's pattern doubles the separator after the folder.
    std::wstring shown = path.wstring();
    shown.insert(TempFolder().size(), L"\\");
    EXPECT_TRUE(listed.count(shown) || listed.count(path.wstring())) << "not listed";
  }
  const std::vector<std::wstring> locations = tree_->ChildTexts(urls);
  EXPECT_NE(std::find(locations.begin(), locations.end(),
                      L"HKEY_CURRENT_USER\\" + std::wstring(kTypedUrls) + L":url7\\http://e2e.example.com/"),
            locations.end())
      << (locations.empty() ? std::string("nothing listed") : std::to_string(locations.size()) + " listed");
  for (HTREEITEM finding : tree_->Children(temp)) EXPECT_EQ(tree_->CheckIndex(finding), 3);
  EXPECT_TRUE(Visible(IDC_CLEAN));
  EXPECT_FALSE(Visible(IDC_SCAN) || Visible(IDC_STOP));
  Screenshot("main-window-scanned.bmp");

  RunAndWait(IDC_CLEAN, kCleanSummary);
  for (const fs::path& path : junk) EXPECT_FALSE(fs::exists(path));
  EXPECT_FALSE(fs::exists(junk_ / L"folder 3"));
  EXPECT_FALSE(TypedUrlPresent(L"url7"));
  EXPECT_NE(tree_->Text(temp).find(L"(已清理)"), std::wstring::npos);
  EXPECT_NE(tree_->Text(urls).find(L"(已清理)"), std::wstring::npos);
  EXPECT_TRUE(tree_->Children(temp).empty());
  EXPECT_TRUE(Visible(IDC_SCAN) && Visible(IDC_ONE_CLICK));
  Screenshot("main-window-cleaned.bmp");
  Close();  // the log is shared for writing only while the program runs
  const std::wstring log = AnsiFileText(folder_ / L"QuibDeleteFile");
  EXPECT_NE(log.find(L"清理时间:"), std::wstring::npos);
  EXPECT_NE(log.find(L"用户临时文件-文件-" + TempFolder()), std::wstring::npos);
  EXPECT_NE(log.find(L"junk29.tmp\r\n"), std::wstring::npos);
  EXPECT_GE(std::stoll(Setting(L"JunkFilesClearedCount")), 30);
  EXPECT_GT(std::stoll(Setting(L"JunkFilesClearedSize")), 0);
}

// What the user unticked, and what another program holds open since the scan, stay on
// the disk and in the list; the summary, the counters and the log count only what went.
TEST_F(Program, CleanKeepsWhatTheUserUntickedAndWhatCouldNotBeDeleted) {
  const std::vector<fs::path> junk = MakeJunk(10);
  SetTypedUrl(L"url7", L"http://e2e.example.com/");
  SetTypedUrl(L"url8", L"http://kept.example.com/");
  TickOnly({L"ScanUserTempFile", L"ScanSeAddressHistory"});
  Start();
  RunAndWait(IDC_SCAN, kScanSummary);
  const HTREEITEM temp = tree_->Item(L"用户临时文件"), urls = tree_->Item(L"浏览器地址栏历史记录");
  // The temporary folder's pattern doubles the separator after the folder.
  const auto shown = [](const fs::path& path) {
    std::wstring text = path.wstring();
    return text.insert(TempFolder().size(), L"\\");
  };
  const std::wstring keptUrl = L"HKEY_CURRENT_USER\\" + std::wstring(kTypedUrls) + L":url8\\http://kept.example.com/";
  for (HTREEITEM node : {tree_->Child(temp, shown(junk[0])), tree_->Child(urls, keptUrl)}) {
    ASSERT_NE(node, nullptr) << "not listed";
    ASSERT_TRUE(tree_->ClickCheckBox(node));
    EXPECT_TRUE(WaitFor([&] { return tree_->CheckIndex(node) == 1; }, 5s)) << "not unticked";
  }
  EXPECT_EQ(tree_->CheckIndex(temp), 2);
  HANDLE held = CreateFileW(junk[1].c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(held, INVALID_HANDLE_VALUE);

  const std::wstring summary = RunAndWait(IDC_CLEAN, kCleanSummary);
  CloseHandle(held);
  Screenshot("main-window-cleaned-with-kept.bmp");
  EXPECT_TRUE(fs::exists(junk[0]));
  EXPECT_TRUE(fs::exists(junk[1]));
  for (size_t i = 2; i < junk.size(); ++i) EXPECT_FALSE(fs::exists(junk[i]));
  EXPECT_TRUE(TypedUrlPresent(L"url8"));
  EXPECT_FALSE(TypedUrlPresent(L"url7"));
  const std::vector<std::wstring> left = tree_->ChildTexts(temp);
  for (size_t i = 0; i < junk.size(); ++i)
    EXPECT_EQ(std::count(left.begin(), left.end(), shown(junk[i])), i < 2 ? 1 : 0) << i;
  EXPECT_EQ(tree_->ChildTexts(urls), std::vector<std::wstring>{keptUrl});
  EXPECT_NE(tree_->Text(temp).find(L"项未清理)"), std::wstring::npos) << ToUtf8(tree_->Text(temp));
  EXPECT_EQ(tree_->Text(urls), L"浏览器地址栏历史记录(共1条注册表)(已清理)(1 项未清理)");
  Close();

  // The log's lines are what the summary and the counters add up.
  const std::wstring log = AnsiFileText(folder_ / L"QuibDeleteFile");
  const auto lines = [&](const std::wstring& marker) {
    size_t count = 0;
    for (size_t at = log.find(marker); at != std::wstring::npos; at = log.find(marker, at + 1)) ++count;
    return count;
  };
  EXPECT_EQ(log.find(junk[0].filename().wstring()), std::wstring::npos);
  EXPECT_EQ(log.find(junk[1].filename().wstring()), std::wstring::npos);
  const std::wstring expected = L"共清理 1 条注册表信息, " + std::to_wstring(lines(L"-文件-")) + L" 个文件, " +
                                std::to_wstring(lines(L"-文件夹-")) + L" 个文件夹, ";
  EXPECT_EQ(summary.rfind(expected, 0), 0u) << ToUtf8(summary) << " / " << ToUtf8(expected);
  EXPECT_EQ(Setting(L"JunkFilesClearedCount"), std::to_wstring(lines(L"-文件-")));
  HKEY key = nullptr;
  if (RegOpenKeyExW(HKEY_CURRENT_USER, kTypedUrls, 0, KEY_SET_VALUE, &key) == ERROR_SUCCESS) {
    RegDeleteValueW(key, L"url8");
    RegCloseKey(key);
  }
}

TEST_F(Program, OneClickDeletesWhileScanningAndListsNothing) {
  const std::vector<fs::path> junk = MakeJunk(20);
  TickOnly({L"ScanUserTempFile"});
  Start();
  RunAndWait(IDC_ONE_CLICK, kCleanSummary);
  for (const fs::path& path : junk) EXPECT_FALSE(fs::exists(path));
  EXPECT_TRUE(tree_->Children(tree_->Item(L"用户临时文件")).empty());
  EXPECT_GE(std::stoll(Setting(L"JunkFilesClearedCount")), 20);
  Close();
  EXPECT_NE(AnsiFileText(folder_ / L"QuibDeleteFile").find(L"junk19.tmp"), std::wstring::npos);
}

TEST_F(Program, StopEndsALongScanEarly) {
  ASSERT_NO_FATAL_FAILURE(StartLongScan());
  Press(IDC_STOP);
  ASSERT_TRUE(WaitFor([&] { return Status().rfind(kScanSummary, 0) == 0; }, 30s));
  EXPECT_LT(tree_->Children(tree_->Item(L"用户临时文件")).size(), 6000u);
  EXPECT_TRUE(Visible(IDC_CLEAN));
}

TEST_F(Program, ClosingDuringALongScanEndsTheProgramPromptlyAndLeavesItsFilesWhole) {
  ASSERT_NO_FATAL_FAILURE(StartLongScan());
  const auto closed = std::chrono::steady_clock::now();
  PostMessageW(window_, WM_CLOSE, 0, 0);
  ASSERT_TRUE(Ended(15s)) << "the program did not end";
  const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - closed);
  std::printf("closing during a scan ended the program in %lld ms\n", static_cast<long long>(took.count()));
  EXPECT_EQ(program_.ExitCode(), 0u);
  EXPECT_EQ(Setting(L"ScanUserTempFile"), L"2");
  EXPECT_TRUE(fs::exists(junk_ / L"folder 0" / L"junk0.tmp"));  // a scan deletes nothing
}

TEST_F(Program, ACleanAsksFirstAndACancelledOneDeletesNothing) {
  const std::vector<fs::path> junk = MakeJunk(12);
  TickOnly({L"ScanUserTempFile", L"ScanRecycleBin"});
  WritePrivateProfileStringW(L"Contribution", L"NoCleanConfirm", nullptr, (folder_ / L"config.ini").c_str());
  Start();
  auto confirmation = [&] {
    HWND dialog = nullptr;
    WaitFor([&] { return (dialog = FindWindowW(nullptr, L"清理确认")) != nullptr && IsWindowVisible(dialog); }, 10s);
    return dialog;
  };
  auto text = [](HWND dialog) {
    wchar_t buffer[1024] = {};
    GetDlgItemTextW(dialog, IDC_CONFIRM_TEXT, buffer, 1024);
    return std::wstring(buffer);
  };
  auto cancel = [&](HWND dialog) {
    PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
    ASSERT_TRUE(WaitFor([&] { return !IsWindow(dialog); }, 10s));
    Sleep(500);
    for (const fs::path& file : junk) EXPECT_TRUE(fs::exists(file)) << file.string();
  };

  // A one-click run names the ticked items and warns of the recycle bin.
  Press(IDC_ONE_CLICK);
  HWND dialog = confirmation();
  ASSERT_TRUE(dialog) << "no confirmation";
  EXPECT_NE(text(dialog).find(L"用户临时文件、回收站"), std::wstring::npos) << text(dialog);
  EXPECT_NE(text(dialog).find(L"回收站将被清空"), std::wstring::npos) << text(dialog);
  SaveSettledScreenshot(dialog, "clean-confirmation.bmp");
  ASSERT_NO_FATAL_FAILURE(cancel(dialog));
  EXPECT_FALSE(Visible(IDC_STOP));  // no run started

  // A clean of the scan says how much goes (the bin is empty here: it is not named).
  RunAndWait(IDC_SCAN, kScanSummary);
  Press(IDC_CLEAN);
  dialog = confirmation();
  ASSERT_TRUE(dialog);
  EXPECT_EQ(text(dialog).find(L"将清理以下项目：\r\n用户临时文件\r\n共删除 "), 0u) << text(dialog);
  ASSERT_NO_FATAL_FAILURE(cancel(dialog));
  EXPECT_EQ(Status().rfind(kScanSummary, 0), 0u) << Status();

  // Confirmed, with the box ticked: the clean runs, and the next starts without asking.
  Press(IDC_CLEAN);
  dialog = confirmation();
  ASSERT_TRUE(dialog);
  SendMessageW(GetDlgItem(dialog, IDC_DO_NOT_SHOW_AGAIN), BM_CLICK, 0, 0);
  PostMessageW(dialog, WM_COMMAND, IDOK, 0);
  ASSERT_TRUE(WaitFor([&] { return Status().rfind(kCleanSummary, 0) == 0; }, 60s)) << Status();
  for (const fs::path& file : junk) EXPECT_FALSE(fs::exists(file)) << file.string();
  EXPECT_EQ(Setting(L"NoCleanConfirm"), L"1");
  MakeJunk(3);
  RunAndWait(IDC_SCAN, kScanSummary);
  RunAndWait(IDC_CLEAN, kCleanSummary);  // no confirmation in the way
}

TEST_F(Program, UndoFromTheRegistryGroupPutsBackWhatTheLastCleanDeleted) {
  SetTypedUrl(L"url8", L"http://undo.example.com/");
  TickOnly({L"ScanSeAddressHistory"});
  Start();
  RunAndWait(IDC_SCAN, kScanSummary);
  RunAndWait(IDC_CLEAN, kCleanSummary);
  ASSERT_FALSE(TypedUrlPresent(L"url8"));
  auto askAndAnswer = [&](int answer) {
    PostMessageW(window_, WM_COMMAND, IDM_UNDO_REGISTRY_CLEAN, 0);
    HWND box = nullptr;
    ASSERT_TRUE(
        WaitFor([&] { return (box = FindWindowW(nullptr, L"撤销上次注册表清理")) && IsWindowVisible(box); }, 10s))
        << "no confirmation";
    if (answer == IDOK) SaveSettledScreenshot(box, "undo-confirmation.bmp");
    PostMessageW(box, WM_COMMAND, answer, 0);
    ASSERT_TRUE(WaitFor([&] { return !IsWindow(box); }, 10s));
  };
  ASSERT_NO_FATAL_FAILURE(askAndAnswer(IDCANCEL));
  Sleep(500);
  EXPECT_FALSE(TypedUrlPresent(L"url8"));  // cancelled: nothing put back
  ASSERT_NO_FATAL_FAILURE(askAndAnswer(IDOK));
  ASSERT_TRUE(WaitFor([&] { return Status().rfind(L"已从备份恢复", 0) == 0; }, 10s)) << Status();
  wchar_t url[64] = {};
  DWORD size = sizeof(url);
  EXPECT_EQ(RegGetValueW(HKEY_CURRENT_USER, kTypedUrls, L"url8", RRF_RT_REG_SZ, nullptr, url, &size), 0);
  EXPECT_EQ(std::wstring(url), L"http://undo.example.com/");
}

TEST_F(Program, AStoppedCleanSaysSoAndLeavesTheRestListed) {
  const std::vector<fs::path> junk = MakeJunk(10000);
  TickOnly({L"ScanUserTempFile"});
  Start();
  RunAndWait(IDC_SCAN, kScanSummary);
  const size_t listed = tree_->Children(tree_->Item(L"用户临时文件")).size();
  Press(IDC_CLEAN);
  // The Stop button is pressed once the clean says how far it has come.
  ASSERT_TRUE(WaitFor([&] { return Status().rfind(L"正在清理: 用户临时文件", 0) == 0; }, 60s)) << Status();
  EXPECT_TRUE(Visible(IDC_STOP));
  Press(IDC_STOP);
  ASSERT_TRUE(WaitFor([&] { return Status().rfind(L"已停止，共清理", 0) == 0; }, 60s)) << Status();
  WaitFor([&] { return Visible(IDC_SCAN); }, 5s);
  const size_t left = tree_->Children(tree_->Item(L"用户临时文件")).size();
  EXPECT_GT(left, 0u) << "the rest stays listed";
  EXPECT_LT(left, listed);
  size_t remaining = 0;
  for (const fs::path& file : junk) remaining += fs::exists(file) ? 1 : 0;
  EXPECT_GT(remaining, 0u);
  EXPECT_LT(remaining, junk.size());
  Screenshot("stopped-clean.bmp");
}

TEST_F(Program, TheDetailsListShowsTheBiggestFirstAndTicksWithTheTree) {
  const std::vector<fs::path> junk = MakeJunk(12);  // junk11.tmp is the biggest
  TickOnly({L"ScanUserTempFile"});
  Start();
  RunAndWait(IDC_SCAN, kScanSummary);
  tree_->Select(tree_->Item(L"用户临时文件"));
  PostMessageW(window_, WM_COMMAND, IDM_FINDING_DETAILS, 0);
  HWND dialog = DialogNamed(L"查看详情 - 用户临时文件");
  ASSERT_TRUE(dialog) << "no details list";
  RemoteList list(program_.process(), GetDlgItem(dialog, IDC_DETAILS_LIST));
  ASSERT_GE(list.Count(), 12);
  EXPECT_TRUE(EndsWith(list.Text(0, 0), junk[11])) << ToUtf8(list.Text(0, 0));
  EXPECT_EQ(list.Text(0, 1), L"111 字节");
  EXPECT_TRUE(EndsWith(list.Text(1, 0), junk[10])) << ToUtf8(list.Text(1, 0));
  EXPECT_EQ(list.Text(0, 2).size(), 16u) << "YYYY-MM-DD hh:mm: " << ToUtf8(list.Text(0, 2));

  // Unticked in the list, unticked in the tree.
  list.SelectOnly(0);
  list.PressSpace();
  EXPECT_EQ(tree_->CheckIndex(JunkNode(junk[11])), 1);
  EXPECT_EQ(tree_->CheckIndex(JunkNode(junk[10])), 3);
  SaveSettledScreenshot(dialog, "finding-details.bmp");
  SetDlgItemTextW(dialog, IDC_DETAILS_FILTER, L"JUNK1");  // junk1, junk10, junk11
  ASSERT_TRUE(WaitFor([&] { return list.Count() == 3; }, 5s)) << list.Count();
  PostMessageW(dialog, WM_COMMAND, IDOK, 0);
  ASSERT_TRUE(WaitFor([&] { return !IsWindow(dialog); }, 10s));
  RunAndWait(IDC_CLEAN, kCleanSummary);
  EXPECT_TRUE(fs::exists(junk[11])) << "unticked in the list";
  EXPECT_FALSE(fs::exists(junk[10]));
}

TEST_F(Program, KeptFindingsAndFoldersAreNeitherListedNorCleanedAgain) {
  const std::vector<fs::path> junk = MakeJunk(12);  // one file in each of "folder 0" to "folder 11"
  TickOnly({L"ScanUserTempFile"});
  Start();
  RunAndWait(IDC_SCAN, kScanSummary);
  auto keep = [&](const fs::path& file, int command) {
    HTREEITEM node = JunkNode(file);
    ASSERT_TRUE(node) << file.string();
    tree_->Select(node);
    // The last keep's status is taken away first: only this one's may end the wait.
    SendMessageW(GetDlgItem(window_, IDC_STATUS), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L""));
    PostMessageW(window_, WM_COMMAND, command, 0);
    ASSERT_TRUE(WaitFor([&] { return Status().rfind(L"已加入保留列表", 0) == 0; }, 10s)) << ToUtf8(Status());
  };
  ASSERT_NO_FATAL_FAILURE(keep(junk[0], IDM_KEEP_ENTRY));
  EXPECT_FALSE(JunkNode(junk[0])) << "kept: taken off the list at once";
  ASSERT_NO_FATAL_FAILURE(keep(junk[1], IDM_KEEP_FOLDER));
  EXPECT_FALSE(JunkNode(junk[1]));
  EXPECT_FALSE(JunkNode(junk[1].parent_path())) << "the folder goes with its file";

  // The keep-list dialog lists both; one more, removed there, is cleaned again.
  ASSERT_NO_FATAL_FAILURE(keep(junk[2], IDM_KEEP_ENTRY));
  PostMessageW(window_, WM_COMMAND, IDM_KEEP_LIST, 0);
  HWND dialog = DialogNamed(L"保留列表");
  ASSERT_TRUE(dialog) << "no keep-list dialog";
  HWND entries = GetDlgItem(dialog, IDC_KEEP_ENTRIES);
  ASSERT_EQ(SendMessageW(entries, LB_GETCOUNT, 0, 0), 3);
  SaveSettledScreenshot(dialog, "keep-list.bmp");
  SendMessageW(entries, LB_SETSEL, TRUE, 2);
  PostMessageW(dialog, WM_COMMAND, IDC_KEEP_REMOVE, 0);
  EXPECT_TRUE(WaitFor([&] { return SendMessageW(entries, LB_GETCOUNT, 0, 0) == 2; }, 5s));
  PostMessageW(dialog, WM_COMMAND, IDOK, 0);
  ASSERT_TRUE(WaitFor([&] { return !IsWindow(dialog); }, 10s));

  RunAndWait(IDC_SCAN, kScanSummary);
  EXPECT_FALSE(JunkNode(junk[0]));
  EXPECT_FALSE(JunkNode(junk[1]));
  EXPECT_TRUE(JunkNode(junk[2])) << "no longer kept";
  RunAndWait(IDC_ONE_CLICK, kCleanSummary);
  EXPECT_TRUE(fs::exists(junk[0]));
  EXPECT_TRUE(fs::exists(junk[1]));
  EXPECT_FALSE(fs::exists(junk[2]));
  EXPECT_FALSE(fs::exists(junk[3]));

  // The file is Unicode text beside config.ini, one line each.
  std::ifstream in(folder_ / L"KeepList.txt", std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  ASSERT_GE(bytes.size(), 2u);
  EXPECT_EQ(bytes.substr(0, 2), "\xFF\xFE");
  const std::wstring text(reinterpret_cast<const wchar_t*>(bytes.data() + 2), (bytes.size() - 2) / 2);
  EXPECT_NE(text.find(junk[0].wstring() + L"\r\n"), std::wstring::npos);
  EXPECT_NE(text.find(junk[1].parent_path().wstring() + L"\r\n"), std::wstring::npos);
}

// Chrome's cookie store, listed site by site: one site unticked, one kept from the node
// menu, and the clean deletes exactly the other sites' cookies, leaving the store sound.
TEST_F(Program, CookieSitesAreListedAndOnlyTheTickedOnesCleaned) {
  // The sample profile's Chrome store is replaced by the test's, whose rows it knows.
  wchar_t local[MAX_PATH] = {};
  ASSERT_TRUE(GetEnvironmentVariableW(L"LOCALAPPDATA", local, MAX_PATH));
  const fs::path store = fs::path(local) / L"Google\\Chrome\\User Data\\Default\\Network\\Cookies";
  fs::create_directories(store.parent_path());
  fs::copy_file(fs::path(QUIB_COOKIE_FIXTURES) / "chromium.sqlite", store, fs::copy_options::overwrite_existing);
  TickOnly({L"ScanCookie"});
  Start();
  RunAndWait(IDC_SCAN, kScanSummary);
  const HTREEITEM cookies = tree_->Item(L"清理网页Cookie");
  EXPECT_NE(tree_->Text(cookies).find(L"个网站, "), std::wstring::npos) << ToUtf8(tree_->Text(cookies));
  const auto site = [&](const wchar_t* domain) { return tree_->Child(cookies, domain + (L" - " + store.wstring())); };
  ASSERT_TRUE(site(L"example.com") && site(L"notexample.com") && site(L"bank.cn"))
      << ToUtf8(tree_->ChildTexts(cookies).empty() ? L"nothing listed" : tree_->ChildTexts(cookies)[0]);

  const HTREEITEM unticked = site(L"notexample.com");
  ASSERT_TRUE(tree_->ClickCheckBox(unticked));
  EXPECT_TRUE(WaitFor([&] { return tree_->CheckIndex(unticked) == 1; }, 5s)) << "not unticked";
  tree_->Select(site(L"bank.cn"));
  PostMessageW(window_, WM_COMMAND, IDM_KEEP_SITE, 0);
  ASSERT_TRUE(WaitFor([&] { return Status().rfind(L"已加入保留列表", 0) == 0; }, 10s)) << ToUtf8(Status());
  EXPECT_FALSE(site(L"bank.cn")) << "kept: taken off the list at once";
  Screenshot("main-window-cookie-sites.bmp");

  RunAndWait(IDC_CLEAN, kCleanSummary);
  platform::SqliteCookieStores stores;
  std::map<std::wstring, uint32_t> left;
  for (const platform::CookieHost& host : stores.ReadHosts(store.wstring()).hosts) left[host.host] = host.cookies;
  EXPECT_EQ(left, (std::map<std::wstring, uint32_t>{{L".notexample.com", 1}, {L"mail.bank.cn", 2}}));
  EXPECT_TRUE(site(L"notexample.com")) << "unticked: still listed";
  EXPECT_FALSE(site(L"example.com")) << "cleaned: off the list";

  std::ifstream in(folder_ / L"KeepList.txt", std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  ASSERT_GE(bytes.size(), 2u);
  const std::wstring text(reinterpret_cast<const wchar_t*>(bytes.data() + 2), (bytes.size() - 2) / 2);
  EXPECT_NE(text.find(L"bank.cn\r\n"), std::wstring::npos);
}

TEST_F(Program, AnUnreadableKeepListCleansNothingAndSaysWhy) {
  const std::vector<fs::path> junk = MakeJunk(5);
  TickOnly({L"ScanUserTempFile"});
  fs::create_directories(folder_ / L"KeepList.txt");  // there, and no list
  Start();
  for (int button : {IDC_ONE_CLICK, IDC_SCAN}) {
    SendMessageW(GetDlgItem(window_, IDC_STATUS), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L""));
    Press(button);
    ASSERT_TRUE(WaitFor([&] { return Status().rfind(L"保留列表 ", 0) == 0; }, 30s)) << ToUtf8(Status());
    EXPECT_NE(Status().find(L"无法读取"), std::wstring::npos) << ToUtf8(Status());
  }
  Sleep(500);
  for (const fs::path& file : junk) EXPECT_TRUE(fs::exists(file)) << file.string();
  EXPECT_TRUE(tree_->Children(tree_->Item(L"用户临时文件")).empty());
  EXPECT_TRUE(Visible(IDC_SCAN));
}

TEST_F(Program, AFindingsTooltipGivesItsSizeAndLastWriteTime) {
  const std::vector<fs::path> junk = MakeJunk(3);  // junk2.tmp: 102 bytes
  TickOnly({L"ScanUserTempFile"});
  Start();
  RunAndWait(IDC_SCAN, kScanSummary);
  HTREEITEM node = JunkNode(junk[2]);
  ASSERT_TRUE(node);
  SendMessageW(GetDlgItem(window_, IDC_TREE), TVM_ENSUREVISIBLE, 0, reinterpret_cast<LPARAM>(node));
  const RECT label = tree_->LabelRect(node);
  PostMessageW(GetDlgItem(window_, IDC_TREE), WM_MOUSEMOVE, 0,
               MAKELPARAM((label.left + label.right) / 2, (label.top + label.bottom) / 2));
  std::wstring tip;
  ASSERT_TRUE(WaitFor([&] { return (tip = tree_->TooltipText(window_)).rfind(L"大小: ", 0) == 0; }, 10s))
      << ToUtf8(tip);
  EXPECT_EQ(tip.find(L"大小: 102 字节  修改时间: 20"), 0u) << ToUtf8(tip);
  EXPECT_EQ(tip.size(), std::wstring(L"大小: 102 字节  修改时间: 2026-12-14 03:18").size()) << ToUtf8(tip);
}

TEST_F(Program, EscapeKeepsTheWindowAndItsScanWhileAltF4ClosesIt) {
  MakeJunk(20);
  TickOnly({L"ScanUserTempFile"});
  Start();
  RunAndWait(IDC_SCAN, kScanSummary);
  const size_t listed = tree_->Children(tree_->Item(L"用户临时文件")).size();
  ASSERT_GE(listed, 20u);
  PostMessageW(GetDlgItem(window_, IDC_TREE), WM_KEYDOWN, VK_ESCAPE, 0);
  PostMessageW(GetDlgItem(window_, IDC_TREE), WM_KEYUP, VK_ESCAPE, 0);
  EXPECT_FALSE(Ended(2s)) << "Escape closed the window";
  EXPECT_EQ(tree_->Children(tree_->Item(L"用户临时文件")).size(), listed);
  EXPECT_TRUE(Visible(IDC_CLEAN));
  PostMessageW(window_, WM_SYSCOMMAND, SC_CLOSE, 0);  // what Alt+F4 sends
  EXPECT_TRUE(Ended(10s)) << "Alt+F4 did not close the window";
}

TEST_F(Program, SecondStartBringsTheFirstWindowToTheFront) {
  Start();
  ShowWindow(window_, SW_MINIMIZE);
  ASSERT_TRUE(WaitFor([&] { return IsIconic(window_) != 0; }, 5s));
  PROCESS_INFORMATION second{};
  STARTUPINFOW startup{};
  startup.cb = sizeof(startup);
  std::wstring commandLine = L"\"" + (folder_ / L"QuibCleaner.exe").wstring() + L"\"";
  ASSERT_TRUE(
      CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &second));
  EXPECT_EQ(WaitForSingleObject(second.hProcess, 15000), WAIT_OBJECT_0) << "the second start did not end";
  CloseHandle(second.hProcess);
  CloseHandle(second.hThread);
  EXPECT_TRUE(WaitFor([&] { return !IsIconic(window_); }, 5s)) << "the first window was not restored";
  int windows = 0;
  for (HWND w = FindWindowW(nullptr, kCaption); w; w = FindWindowExW(nullptr, w, nullptr, kCaption)) ++windows;
  EXPECT_EQ(windows, 1);
}

TEST_F(Program, NamedEventEndsTheProgramIdleOrInARun) {
  MakeJunk(3000);
  TickOnly({L"ScanUserTempFile"});
  for (bool inRun : {false, true}) {
    Start();
    if (inRun) Press(IDC_SCAN);
    HANDLE event = OpenEventW(EVENT_MODIFY_STATE, FALSE, L"Quib-QuibCleaner");
    ASSERT_NE(event, nullptr);
    SetEvent(event);
    EXPECT_TRUE(Ended(5s)) << "in a run: " << inRun;
    EXPECT_EQ(program_.ExitCode(), 0u);
    // The event is a manual one: it stays set while a handle to it is open.
    ResetEvent(event);
    CloseHandle(event);
    program_.Forget();
  }
}

TEST_F(Program, BrowserNoticeFollowsACleaningRunWhileABrowserRuns) {
  // Any program named like a browser counts as that browser running.
  const fs::path browser = folder_ / L"firefox.exe";
  wchar_t windows[MAX_PATH] = {};
  GetWindowsDirectoryW(windows, MAX_PATH);
  ASSERT_TRUE(CopyFileW((std::wstring(windows) + L"\\system32\\notepad.exe").c_str(), browser.c_str(), FALSE));
  PROCESS_INFORMATION dummy{};
  STARTUPINFOW startup{};
  startup.cb = sizeof(startup);
  std::wstring commandLine = L"\"" + browser.wstring() + L"\"";
  ASSERT_TRUE(
      CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &dummy));
  Sleep(1000);
  MakeJunk(5);
  TickOnly({L"ScanUserTempFile"});
  Start();
  RunAndWait(IDC_ONE_CLICK, kCleanSummary);
  HWND notice = nullptr;
  EXPECT_TRUE(WaitFor([&] { return (notice = FindWindowW(nullptr, L"清理工具提示")) != nullptr; }, 10s));
  if (notice) {
    SaveSettledScreenshot(notice, "main-window-browser-notice.bmp");
    PostMessageW(notice, WM_COMMAND, IDOK, 0);
  }
  TerminateProcess(dummy.hProcess, 0);
  CloseHandle(dummy.hProcess);
  CloseHandle(dummy.hThread);
}

// Top-level windows of a class, each with the texts of its edit fields (the file
// manager's address field among them).
std::vector<std::pair<HWND, std::wstring>> WindowsOfClass(const wchar_t* className) {
  std::vector<std::pair<HWND, std::wstring>> found;
  for (HWND w = FindWindowW(className, nullptr); w; w = FindWindowExW(nullptr, w, className, nullptr)) {
    std::wstring texts;
    EnumChildWindows(
        w,
        [](HWND child, LPARAM data) -> BOOL {
          wchar_t name[32] = {}, text[512] = {};
          GetClassNameW(child, name, 32);
          if (lstrcmpiW(name, L"Edit") == 0) {
            SendMessageW(child, WM_GETTEXT, 512, LPARAM(text));
            *reinterpret_cast<std::wstring*>(data) += std::wstring(text) + L"|";
          }
          return TRUE;
        },
        LPARAM(&texts));
    found.emplace_back(w, texts);
  }
  return found;
}

void EndProcessesNamed(const wchar_t* exeName) {
  HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
  PROCESSENTRY32W entry{};
  entry.dwSize = sizeof(entry);
  for (BOOL more = Process32FirstW(snapshot, &entry); more; more = Process32NextW(snapshot, &entry)) {
    if (lstrcmpiW(entry.szExeFile, exeName) != 0) continue;
    if (HANDLE process = OpenProcess(PROCESS_TERMINATE, FALSE, entry.th32ProcessID)) {
      TerminateProcess(process, 0);
      CloseHandle(process);
    }
  }
  CloseHandle(snapshot);
}

TEST_F(Program, ContextActionsOpenTheFolderAndTheRegistryKeyOfAFinding) {
  // A folder name that an unquoted command line would split at the space and the comma.
  const fs::path odd = junk_ / L"odd name, x";
  WriteFileOfSize(odd / L"inside.tmp", 10);
  SetTypedUrl(L"url7", L"http://e2e.example.com/");
  TickOnly({L"ScanUserTempFile", L"ScanSeAddressHistory"});
  Start();
  RunAndWait(IDC_SCAN, kScanSummary);
  HWND tree = GetDlgItem(window_, IDC_TREE);
  const auto select = [&](HTREEITEM node) { SendMessageW(tree, TVM_SELECTITEM, TVGN_CARET, LPARAM(node)); };

  // Right click below the last node: the tree's own menu, and no tick changes.
  const HTREEITEM temp = tree_->Item(L"用户临时文件");
  RECT client;
  GetClientRect(tree, &client);
  POINT below{client.right / 2, client.bottom - 5};
  ClientToScreen(tree, &below);
  for (HTREEITEM group : tree_->Children(nullptr)) SendMessageW(tree, TVM_EXPAND, TVE_COLLAPSE, LPARAM(group));
  SetForegroundWindow(window_);
  SetCursorPos(below.x, below.y);
  POINT inTree = below;
  ScreenToClient(tree, &inTree);
  PostMessageW(tree, WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(inTree.x, inTree.y));
  PostMessageW(tree, WM_RBUTTONUP, 0, MAKELPARAM(inTree.x, inTree.y));
  HWND menu = nullptr;
  EXPECT_TRUE(WaitFor([&] { return (menu = FindWindowW(L"#32768", nullptr)) && IsWindowVisible(menu); }, 5s));
  if (menu) PostMessageW(menu, WM_KEYDOWN, VK_ESCAPE, 0);
  EXPECT_TRUE(WaitFor([&] { return !IsWindowVisible(FindWindowW(L"#32768", nullptr)); }, 5s));
  EXPECT_EQ(tree_->CheckIndex(temp), 3);

  // The folder of a listed file opens in the file manager, handed over whole.
  HTREEITEM inside = nullptr;
  for (HTREEITEM child : tree_->Children(temp))
    if (tree_->Text(child).find(L"inside.tmp") != std::wstring::npos) inside = child;
  ASSERT_NE(inside, nullptr);
  select(inside);
  Press(32772);
  // The address field names the folder opened (by its own name) once it has loaded.
  std::vector<std::pair<HWND, std::wstring>> explorers;
  const auto oddFolderShown = [&] {
    explorers = WindowsOfClass(L"ExplorerWClass");
    for (const auto& [w, fields] : explorers)
      if (fields.find(L"odd name, x|") != std::wstring::npos) return true;
    return false;
  };
  EXPECT_TRUE(WaitFor(oddFolderShown, 20s))
      << "the file manager shows another folder: " << (explorers.empty() ? "none" : ToUtf8(explorers.back().second));
  for (const auto& [w, fields] : explorers) PostMessageW(w, WM_CLOSE, 0, 0);

  // The registry editor opens at the key of a listed value; the value name is not typed.
  HTREEITEM url = nullptr;
  for (HTREEITEM child : tree_->Children(tree_->Item(L"浏览器地址栏历史记录")))
    if (tree_->Text(child).find(L":url7") != std::wstring::npos) url = child;
  ASSERT_NE(url, nullptr);
  select(url);
  Press(32777);
  HWND editor = nullptr, statusBar = nullptr;
  const std::wstring key = L"HKEY_CURRENT_USER\\" + std::wstring(kTypedUrls);
  std::wstring shown;
  EXPECT_TRUE(WaitFor(
      [&] {
        if (!(editor = FindWindowW(L"RegEdit_RegEdit", nullptr))) return false;
        if (!(statusBar = FindWindowExW(editor, nullptr, STATUSCLASSNAMEW, nullptr))) return false;
        wchar_t text[512] = {};
        SendMessageW(statusBar, WM_GETTEXT, 512, LPARAM(text));
        shown = text;
        return shown.size() >= key.size() && shown.compare(shown.size() - key.size(), key.size(), key) == 0;
      },
      60s))
      << "the editor shows another key: " << ToUtf8(shown);
  if (editor) SaveSettledScreenshot(editor, "main-window-registry-editor.bmp");
  EndProcessesNamed(L"regedit.exe");
}

}  // namespace

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  if (argc < 3) {
    std::fprintf(stderr, "usage: program_test QuibCleaner.exe screenshot-folder\n");
    return 2;
  }
  // The arguments are Unix paths; Wine shows the Unix root as drive Z:.
  const auto windowsPath = [](std::string unix) {
    for (char& c : unix)
      if (c == '/') c = '\\';
    return "Z:" + unix;
  };
  const std::string program = windowsPath(argv[1]);
  g_program.assign(program.begin(), program.end());
  g_screenshots = windowsPath(argv[2]);
  return RUN_ALL_TESTS();
}
