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
  return 0;
}

void ICleanerBase::Clean(IItemTree* tree) {
  if (!tree) return;
  // A stop leaves the remaining entries listed and undeleted.
  while (!StopRequested()) {
    const TreeItem child = tree->GetChildItem(itemNode);
    if (!child) return;
    DeleteEntry(tree->GetItemText(child));
    tree->DeleteItem(child);  // whether or not the deletion succeeded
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
