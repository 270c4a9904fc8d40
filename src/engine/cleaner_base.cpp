#include "engine/cleaner_base.h"

#include "app/result_text.h"
#include "engine/run_state.h"

std::atomic<int32_t> RunState{kRunStateRunning};

int ICleanerBase::ResetCounters() {
  skippedRunning = 0;
  registryCount = 0;
  totalBytes = 0;
  fileCount = 0;
  folderCount = 0;
  cleaned = CleanedTotals();
  foundEntries.clear();
  scannedFolders_.clear();
  return 0;
}

void ICleanerBase::CleanListed(IItemTree& tree, const std::function<void(std::vector<ListedFinding>&)>& clean) {
  // The listed findings are read, and the deleted ones' nodes removed, a chunk at a
  // time: each call to the window's tree is a round trip to the window's thread.
  constexpr size_t kChunk = 256;
  std::vector<ListedFinding> chunk;
  TreeItem next = tree.GetChildItem(itemNode);
  while (next && !StopRequested()) {
    chunk.clear();
    tree.Batch([&] {
      for (; next && chunk.size() < kChunk; next = tree.GetNextSiblingItem(next))
        chunk.push_back(
            {next, tree.GetItemText(next), tree.GetItemData(next), tree.GetCheckIndex(next) == kCheckTicked});
    });
    clean(chunk);
    tree.Batch([&] {
      for (const ListedFinding& finding : chunk)
        if (finding.deleted) tree.DeleteItem(finding.node);
    });
  }
  // Unticked, failed, or not reached before a stop: all of it is still listed.
  uint32_t left = 0;
  tree.Batch([&] {
    for (TreeItem child = tree.GetChildItem(itemNode); child; child = tree.GetNextSiblingItem(child)) ++left;
  });
  cleaned.left = left;
}

void ICleanerBase::Clean(IItemTree* tree) {
  if (!tree) return;
  CleanListed(*tree, [&](std::vector<ListedFinding>& chunk) {
    for (ListedFinding& finding : chunk) {
      if (StopRequested()) return;  // the rest stays listed and undeleted
      finding.deleted = finding.ticked && DeleteEntry(finding.text, finding.tag);
    }
  });
}

void ICleanerBase::ReportTotals() {
  if (!resultCallback) return;
  if (countsFiles == 0 && registryCount > 0) {
    Report(title + FormatRegistryTotals(registryCount), NotifyItemText);
    return;
  }
  if ((fileCount == 0 && folderCount == 0) || StopRequested()) {
    if (skippedRunning)
      Report(title + kSkippedRunningSuffix, NotifyItemText);
    else if (countsFiles == 1)
      Report(title, NotifyItemText);
    return;
  }
  Report(title + FormatFileTotals(fileCount, folderCount, totalBytes, skippedRunning != 0), NotifyItemText);
}

void ICleanerBase::TakeItemDescription(const CleanerItemDesc& desc) {
  recommended = desc.recommended;
  categoryNode = desc.categoryNode;
  description = desc.description;
  title = desc.title;
  settingsKey = desc.settingsKey;
  resultCallback = desc.resultCallback;
}

CFileCleaner::CFileCleaner(const CleanerItemDesc& desc) : pathProvider(desc.pathProvider) { TakeItemDescription(desc); }

void CFileCleaner::Scan() {
  if (pathProvider) pathProvider(this);
}
