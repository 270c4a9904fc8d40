/*
 * Shows and empties the recycle bin of all drives as one item: a scan asks the platform for the
 * bin's byte and item totals, and a clean empties it whole.
 */
#include "engine/recycle_bin.h"

#include "engine/result_text.h"
#include "platform/platform.h"

namespace {

// Bit flags passed to IRecycleBin::Empty, combined with OR.
constexpr uint32_t kNoConfirmation = 1, kNoProgressUi = 2, kNoSound = 4;

}  // namespace

RecycleBin::RecycleBin(const CleanerItemDesc& desc) {
  TakeItemDescription(desc);  // its own texts follow
  countsFiles = false;
  description = L"您放到回收站中的文件";
  title = L"回收站";
}

void RecycleBin::Scan() {
  fileCount = folderCount = 0;
  totalBytes = 0;
  uint64_t bytes = 0, items = 0;
  // A failed query leaves both totals at zero, so nothing is reported.
  if (platform::RecycleBinOfAllDrives().Query(&bytes, &items)) {
    fileCount += int32_t(uint32_t(items));
    totalBytes += bytes;
  }
  if (fileCount > 0 || totalBytes > 0)
    ReportItemText(title + FormatFileTotals(fileCount, folderCount, totalBytes, false));
}

void RecycleBin::Clean(IItemTree*) {
  // Nothing found, or already emptied since the scan.
  if ((fileCount == 0 && totalBytes == 0) || cleaned.DeletedAny()) return;
  ReportStatus(L"正在清理回收站.......");
  platform::IRecycleBin& bin = platform::RecycleBinOfAllDrives();
  // When the first emptying fails it is tried once more with kNoSound added; either success counts
  // every scanned file and byte as deleted.
  if (bin.Empty(kNoConfirmation | kNoProgressUi) || bin.Empty(kNoConfirmation | kNoProgressUi | kNoSound)) {
    cleaned.files = fileCount;
    cleaned.bytes = totalBytes;
    cleaned.left = 0;
  } else {
    cleaned.left = uint32_t(fileCount);  // what the bin held is all still there
  }
}
