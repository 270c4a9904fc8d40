#include "engine/cleaner_base.h"

#include <vector>

#include "app/result_text.h"
#include "engine/run_state.h"

std::atomic<int32_t> RunState{kRunStateRunning};

int ICleanerBase::ResetCounters() {
  skippedRunning = 0;
  registryCount = 0;
  totalBytes = 0;
  fileCount = 0;
  folderCount = 0;
  return 0;
}

void ICleanerBase::Clean(IItemTree* tree) {
  if (!tree) return;
  // The listed entries are read, and their nodes removed, a chunk at a time: each call
  // to the window's tree is a round trip to the window's thread.
  constexpr size_t kChunk = 256;
  std::vector<std::pair<TreeItem, std::wstring>> chunk;
  while (!StopRequested()) {
    chunk.clear();
    tree->Batch([&] {
      for (TreeItem child = tree->GetChildItem(itemNode); child && chunk.size() < kChunk;
           child = tree->GetNextSiblingItem(child))
        chunk.emplace_back(child, tree->GetItemText(child));
    });
    if (chunk.empty()) return;
    // A stop leaves the remaining entries listed and undeleted.
    size_t done = 0;
    for (; done < chunk.size() && !StopRequested(); ++done) DeleteEntry(chunk[done].second);
    // Removed whether or not the deletion succeeded.
    tree->Batch([&] {
      for (size_t i = 0; i < done; ++i) tree->DeleteItem(chunk[i].first);
    });
  }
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
