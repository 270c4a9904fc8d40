/*
 * Carries a cleaner item from its scan to its clean and to the labels that report both. A scan
 * lists each finding through ListFinding, which tells the events and keeps registry findings, and
 * file findings only when keepsFileFindings is set. CleanListed then walks the findings a chunk at
 * a time, either through the window's tree or straight through the vector. It passes over what the
 * keep-list now covers, hands the pending ones to a deleting callback, and removes from the tree
 * what came off the list. CFileCleaner adds the scan of its path patterns, skipped while a program
 * named for it runs.
 */
#include "engine/cleaner_base.h"

#include <algorithm>

#include "engine/keep_list.h"
#include "engine/protected_paths.h"
#include "engine/result_text.h"
#include "platform/text.h"

// Brings the item back to its state before a scan; the result is always 0.
int ICleanerBase::ResetCounters() {
  skippedRunning = false;
  skippedFor.clear();
  stopped = false;
  registryCount = 0;
  totalBytes = 0;
  fileCount = 0;
  folderCount = 0;
  siteCount = 0;
  cookieCount = 0;
  cleaned = CleanedTotals();
  findings.clear();
  scannedFolders_.clear();
  return 0;
}

// False without a run or without a keep-list.
bool ICleanerBase::IsKept(const Finding& finding) const { return run && run->keep && run->keep->Covers(finding); }

bool ICleanerBase::PassesOver(std::wstring_view path) const {
  return IsProtectedPath(path) || (run && run->keep && run->keep->CoversPath(path));
}

// The index is taken before the push, so a kept finding's index is its place in findings.
size_t ICleanerBase::ListFinding(Finding finding) {
  const size_t index = findings.size();
  if (IScanEvents* events = Events()) events->OnFound(*this, finding, index);
  if (keepsFileFindings || finding.IsRegistry()) findings.push_back(std::move(finding));
  return index;
}

void ICleanerBase::CleanListed(IItemTree* tree, const std::function<void(const std::vector<size_t>&)>& clean) {
  // A one-click run's file findings were deleted as they were reported, and not kept:
  // what they left is what the scan counted.
  if (findings.empty()) return;
  // The ticks are read, and the deleted findings' nodes removed, a chunk at a time: each
  // call to the window's tree is a round trip to the window's thread.
  constexpr size_t kChunk = 256;
  struct Listed {
    TreeItem node;
    size_t index;
  };
  std::vector<Listed> chunk;
  std::vector<size_t> ticked;
  TreeItem nextNode = tree ? tree->GetChildItem(itemNode) : 0;
  size_t nextIndex = 0;  // without a tree: the next finding to look at
  // The stop is checked only between chunks; the deleting callback checks it again per entry. With
  // 600 findings listed, chunks of 256, 256 and 88 are handled, and the fourth, empty chunk ends
  // the loop.
  while (!StopRequested()) {
    chunk.clear();
    ticked.clear();
    if (tree) {
      tree->Batch([&] {
        for (; nextNode && chunk.size() < kChunk; nextNode = tree->GetNextSiblingItem(nextNode)) {
          const uint64_t index = tree->GetItemData(nextNode);
          // A node whose data is no finding's index is skipped, and its tick is not read.
          if (index >= findings.size()) continue;
          findings[index].ticked = tree->GetCheckIndex(nextNode) == kCheckTicked;
          chunk.push_back({nextNode, size_t(index)});
        }
      });
    } else {
      // Without a tree, every finding is taken in order with the tick it already holds.
      for (; nextIndex < findings.size() && chunk.size() < kChunk; ++nextIndex) chunk.push_back({0, nextIndex});
    }
    if (chunk.empty()) break;
    for (const Listed& listed : chunk) {
      Finding& finding = findings[listed.index];
      // The keep-list is read anew for every run: what the user came to keep since the
      // scan is passed over, whatever its tick.
      if (!finding.IsOffTheList() && IsKept(finding)) finding.outcome = FindingOutcome::PassedOver;
      // Only pending findings reach the callback, so a passed-over or already-handled finding is
      // never deleted.
      if (finding.IsPending()) ticked.push_back(listed.index);
    }
    clean(ticked);
    if (IScanEvents* events = Events()) {
      for (const size_t index : ticked)  // those a stop left untried are not told
        if (findings[index].outcome != FindingOutcome::Listed) events->OnCleaned(*this, findings[index]);
      events->OnCleaning(*this);
    }
    if (tree)
      tree->Batch([&] {
        for (const Listed& listed : chunk)
          if (findings[listed.index].IsOffTheList()) tree->DeleteItem(listed.node);
      });
  }
  // Every finding still listed counts as left. An unticked one becomes Kept and a ticked one never
  // tried becomes LeftByStop; a ticked one that failed keeps the outcome its deletion gave it.
  uint32_t left = 0;
  for (Finding& finding : findings) {
    if (finding.IsOffTheList()) continue;
    ++left;  // unticked, failed, or not reached before a stop: all of it is still listed
    if (!finding.ticked)
      finding.outcome = FindingOutcome::Kept;
    else if (finding.outcome == FindingOutcome::Listed)
      finding.outcome = FindingOutcome::LeftByStop;
  }
  cleaned.left = left;
}

void ICleanerBase::Clean(IItemTree* tree) {
  // Without a tree nothing is cleaned here; CleanTicked is the path for a run with no tree.
  if (tree) DeleteFiles(tree);
}

void ICleanerBase::CleanTicked() { DeleteFiles(nullptr); }

void ICleanerBase::DeleteFiles(IItemTree* tree) {
  CleanListed(tree, [&](const std::vector<size_t>& ticked) {
    for (const size_t index : ticked) {
      if (StopRequested()) return;  // the rest stays listed and undeleted
      DeleteEntry(findings[index]);
    }
  });
}

void ICleanerBase::ReportTotals() {
  if (!Events()) return;
  // An item that counts no files and found nothing keeps the label its run gave it.
  const std::wstring label = ScannedLabel(StopRequested());
  // A registry or no-count item whose label is just its title leaves the label its run gave it.
  if (countsFiles || label != title) ReportItemText(label);
}

std::wstring ICleanerBase::ScannedLabel(bool stopped) const {
  // An item that counts no files but found registry entries shows only the registry totals.
  if (!countsFiles && registryCount > 0) return title + FormatRegistryTotals(registryCount);
  const std::wstring rights = lacksRights ? kNeedsRightsSuffix : L"";
  const bool anyFiles = fileCount != 0 || folderCount != 0;
  // A stopped scan shows no totals even when some were counted.
  if ((!anyFiles && siteCount == 0) || stopped) {
    if (skippedRunning) return title + kSkippedRunningSuffix;
    return countsFiles ? title + rights : title;
  }
  std::wstring label = title;
  if (anyFiles) label += FormatFileTotals(fileCount, folderCount, totalBytes, skippedRunning != 0);
  if (siteCount != 0) label += FormatSiteTotals(siteCount, cookieCount);
  return label + rights;
}

size_t ICleanerBase::TakeOffKept(const KeepList& keep, IItemTree& tree) {
  size_t taken = 0;
  // The next sibling is read before the node is deleted, as the deleted node cannot lead on.
  for (TreeItem node = tree.GetChildItem(itemNode), next = 0; node; node = next) {
    next = tree.GetNextSiblingItem(node);
    const uint64_t index = tree.GetItemData(node);
    if (index >= findings.size()) continue;
    Finding& finding = findings[index];
    if (finding.IsOffTheList() || !keep.Covers(finding)) continue;
    finding.outcome = FindingOutcome::PassedOver;
    // The finding's share is taken off the count for its kind, so the label built from the counts
    // after this agrees with the tree.
    if (finding.IsRegistry())
      registryCount -= finding.weight;
    else if (finding.IsCookieSite())
      --siteCount, cookieCount -= finding.cookie->cookies;
    else if (finding.kind == FindingKind::Folder)
      --folderCount;
    else
      --fileCount, totalBytes -= finding.bytes;
    // Left is only lowered while above zero, as it counts only the findings a clean left.
    if (cleaned.left > 0) --cleaned.left;
    tree.DeleteItem(node);
    ++taken;
  }
  return taken;
}

int ICleanerBase::IsProcessRunning(const std::wstring& exeName) {
  // Returns 1 and sets the status note when the run says the name is running; without a run, 0.
  if (!run || !run->IsNameRunning(exeName)) return 0;
  statusNote = L"已经过滤正在运行的相关项";
  return 1;
}

void ICleanerBase::TakeItemDescription(const CleanerItemDesc& desc) {
  recommended = desc.recommended;
  categoryNode = desc.categoryNode;
  description = desc.description;
  title = desc.title;
  settingsKey = desc.settingsKey;
  alias = desc.alias;
}

CFileCleaner::CFileCleaner(const CleanerItemDesc& desc, FileItemPaths found, RunningCheck check, const wchar_t* program,
                           PatternScan scan)
    : paths(std::move(found.patterns)), check_(check), program_(program), scan_(scan) {
  TakeItemDescription(desc);
  present = found.present;
  lacksRights = found.lacksRights;
}

std::wstring CFileCleaner::RunningProgram() {
  if (check_ == RunningCheck::AnyBrowser) return std::wstring(run ? run->RunningBrowser() : std::wstring_view());
  if (check_ != RunningCheck::Program && check_ != RunningCheck::ProgramUnmarked) return {};
  const std::wstring_view names = program_;
  // Splits the bar-separated names and returns the first one running. For "a.exe|b.exe", "a.exe"
  // is taken first with the bar at 5, then "b.exe" with the end at 11, and start 12 ends the loop.
  // An empty list checks one empty name.
  for (size_t start = 0; start <= names.size();) {
    const size_t bar = std::min(names.find(L'|', start), names.size());
    std::wstring name(names.substr(start, bar - start));
    if (IsProcessRunning(name)) return name;
    start = bar + 1;
  }
  return {};
}

void CFileCleaner::Scan() {
  if (std::wstring running = RunningProgram(); !running.empty()) {
    // A ProgramUnmarked item scans nothing while its program runs, but is not marked as skipped.
    if (check_ != RunningCheck::ProgramUnmarked) {
      skippedRunning = true;
      skippedFor = std::move(running);
    }
    return;
  }
  for (const std::wstring& pattern : paths) ScanItemPattern(pattern);
}

void CFileCleaner::ScanItemPattern(const std::wstring& pattern) {
  // Counted patterns are walked as folder trees; any other pattern goes to ScanPath.
  if (scan_ == PatternScan::Counted)
    ScanFolderTree(pattern);
  else
    ScanPath(pattern);
}

std::wstring FormatItemTotals(const ICleanerBase* cleaner) {
  // Empty for a null item or one that counted no files or folders.
  if (!cleaner || (cleaner->fileCount == 0 && cleaner->folderCount == 0)) return std::wstring();
  return FormatFileTotals(cleaner->fileCount, cleaner->folderCount, cleaner->totalBytes, false);
}

std::wstring FormatCleanedLabel(const ICleanerBase& item, bool marked) {
  const CleanedTotals& cleaned = item.cleaned;
  std::wstring label = item.title;
  if (cleaned.DeletedAny()) {
    if (!item.countsFiles && cleaned.registry > 0) {
      label += FormatRegistryTotals(cleaned.registry);
    } else {
      // File totals are also shown when no cookie sites were cleaned, even with every file count
      // at zero.
      if (cleaned.files || cleaned.folders || cleaned.bytes || !cleaned.sites)
        label += FormatFileTotals(cleaned.files, cleaned.folders, cleaned.bytes, item.skippedRunning != 0);
      if (cleaned.sites) label += FormatSiteTotals(cleaned.sites, cleaned.cookies);
    }
    if (marked) label += L"(已清理)";
  }
  // The count left is added even when nothing was deleted.
  if (cleaned.left > 0) label += platform::FormatText(L"(%d 项未清理)", int(cleaned.left));
  return label;
}
