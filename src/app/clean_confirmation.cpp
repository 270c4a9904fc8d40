/*
 * Builds the text the window shows before a clean. It keeps each item whose node is ticked. For a
 * clean of the scan, TickedFindings sums that item's ticked findings in one tree batch, and an
 * item whose sums come to nothing is dropped. CleanConfirmationText then names up to eight of the
 * kept items, adds a totals line for a scan clean, and appends the fixed warning for each kept
 * item whose settings key matches one.
 */
#include "app/clean_confirmation.h"

#include <string_view>

#include "engine/result_text.h"
#include "platform/text.h"

namespace {

// The items whose clean the user should think about first, by settings key.
struct Warning {
  std::wstring_view settingsKey;
  const wchar_t* text;
};
constexpr Warning kWarnings[] = {
    {L"ScanRecycleBin", L"回收站将被清空，其中的文件无法再恢复。"},
    {L"ScanCookie", L"删除Cookie后，网站会要求您重新登录。"},
    {L"ScanWebSave", L"保存的网页表单和密码将被删除，浏览器不会再自动填写。"},
    {L"ScanQQTalkFile", L"QQ聊天收发的文件和图片是您自己的文件，删除后无法找回。"},
};
// More item names than this are summed up as their number.
constexpr size_t kNamedItems = 8;

// Totals for one item or for the whole clean. registry adds up the weight of registry findings,
// sites counts cookie sites, and entries and bytes count files and folders.
struct Counted {
  uint64_t entries = 0, registry = 0, bytes = 0, sites = 0;
};

// The ticked findings the item listed in the tree, or for an item that lists none (the
// recycle bin) what its scan counted.
Counted TickedFindings(const ICleanerBase& item, ISelectionTree& tree) {
  Counted counted;
  bool listsFindings = false;
  tree.Batch([&] {
    for (TreeItem node = tree.GetChildItem(item.itemNode); node; node = tree.GetNextSiblingItem(node)) {
      listsFindings = true;
      const uint64_t index = tree.GetItemData(node);
      // The node's data is an index into the item's findings. An index past the end, or a node
      // that is not ticked, adds nothing.
      if (index >= item.findings.size() || tree.GetCheckIndex(node) != kCheckTicked) continue;
      const Finding& finding = item.findings[index];
      if (finding.IsOffTheList()) continue;
      if (finding.IsRegistry())
        counted.registry += finding.weight;
      else if (finding.IsCookieSite())
        ++counted.sites;
      else
        ++counted.entries, counted.bytes += finding.bytes;
    }
  });
  // Only an item with no child nodes at all falls back to its scan counts. An item whose children
  // are all unticked counts zero.
  if (!listsFindings) {
    counted.entries = uint64_t(item.fileCount) + uint64_t(item.folderCount);
    counted.bytes = item.totalBytes;
  }
  return counted;
}

}  // namespace

std::wstring CleanConfirmationText(const std::vector<std::unique_ptr<ICleanerBase>>& items, ISelectionTree& tree,
                                   bool ofTheScan) {
  std::vector<const ICleanerBase*> cleaned;
  Counted total;
  for (const auto& item : items) {
    if (!IsItemChecked(tree, item->itemNode)) continue;
    if (ofTheScan) {
      const Counted counted = TickedFindings(*item, tree);
      // Bytes alone do not keep an item. If every checked item counts zero, cleaned stays empty
      // and the result is the empty string.
      if (counted.entries == 0 && counted.registry == 0 && counted.sites == 0) continue;
      total.entries += counted.entries, total.registry += counted.registry, total.bytes += counted.bytes;
      total.sites += counted.sites;
    }
    cleaned.push_back(item.get());
  }
  if (cleaned.empty()) return std::wstring();

  std::wstring text = L"将清理以下项目：\r\n";
  // Example: with 10 cleaned items, the first eight are named, joined by the separator, and the
  // suffix then gives the count 10.
  for (size_t i = 0; i < cleaned.size() && i < kNamedItems; ++i) text += (i ? L"、" : L"") + cleaned[i]->title;
  if (cleaned.size() > kNamedItems) text += platform::FormatText(L" 等 %d 个项目", int(cleaned.size()));
  text += L"\r\n";
  if (ofTheScan)
    text += platform::FormatText(L"共删除 %llu 个文件和文件夹、%llu 条注册表信息，", (unsigned long long)total.entries,
                                 (unsigned long long)total.registry) +
            (total.sites ? platform::FormatText(L"%llu 个网站的Cookie，", (unsigned long long)total.sites) : L"") +
            FormatSize(total.bytes) + L"。\r\n";
  std::wstring warnings;
  for (const ICleanerBase* item : cleaned)
    for (const Warning& warning : kWarnings)
      if (item->settingsKey == warning.settingsKey) warnings += std::wstring(L"· ") + warning.text + L"\r\n";
  if (!warnings.empty()) text += L"\r\n请注意：\r\n" + warnings;
  return text;
}
