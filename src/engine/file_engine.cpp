// The scan and delete engine of the file-based cleaners.
#include <string_view>

#include "app/clean_log.h"
#include "engine/cleaner_base.h"
#include "engine/run_state.h"
#include "platform/text.h"

uint32_t ProgressTick = 0;

namespace {

constexpr std::wstring_view kPathSafetyMessage =
    L"清理工具检测到您的系统异常,为了避免因为异常误删系统文件清理工具被迫退出，给您带来的不便敬请谅解！谢谢！";
constexpr std::wstring_view kAllFiles = L"*.*";

bool IsPathPunctuation(wchar_t c) { return std::wstring_view(L"\\*:/.?\"<>|").find(c) != std::wstring_view::npos; }

// A name the file system handed back that is not one plain name (empty, "." or "..",
// or holding a separator) would, joined to its folder, name something outside it: it
// is neither listed nor entered. Windows never gives such names, but a foreign or
// damaged volume may, and Wine passes Linux names through as they are.
bool IsPlainName(std::wstring_view name) {
  return !name.empty() && name != L"." && name != L".." && name.find_first_of(L"\\/") == std::wstring_view::npos;
}

}  // namespace

void ICleanerBase::CheckPathSafety(const std::wstring& path) {
  // A path left with at most one real character once separators, wildcards and
  // dots are gone is a bare drive root or an empty base folder: scanning it would
  // reach the whole drive, so the program stops instead.
  size_t remaining = 0;
  for (wchar_t c : path)
    if (!IsPathPunctuation(c) && ++remaining > 1) return;
  platform::System().ExitWithMessage(std::wstring(kPathSafetyMessage));
}

void ICleanerBase::ReportProgress(const std::wstring& path) {
  if (ProgressTick > 20) {
    Report(path, NotifyScanning);
    ProgressTick = 0;
  }
  ++ProgressTick;
}

// Folder links (junctions, mount points, directory symbolic links) are skipped
// entirely: following one would take the scan, and then the deletion, into whatever
// it points at, such as the user's documents. Removing the link itself is no safer,
// since some platforms (Wine) remove the target's contents instead.
ScanOutcome ICleanerBase::ScanPath(const std::wstring& path) {
  CheckPathSafety(path);
  const std::wstring_view name = platform::FileNamePart(path);
  platform::IFileSystem& files = platform::Files();

  if (platform::EqualsNoCase(name, kAllFiles)) {
    auto find = files.FindFirst(path);
    if (!find) return kScanUsable;
    ScanOutcome result = kScanUsable;
    std::wstring subPattern;
    do {
      if (StopRequested()) return kScanUsable;
      const platform::FindEntry& entry = find->Entry();
      if (entry.isDots || !IsPlainName(entry.Name())) continue;
      if (entry.isFolder) {
        if (entry.isReparsePoint) continue;
        subPattern.assign(entry.fullPath).append(L"\\").append(kAllFiles);
        if (ScanPath(subPattern) != kScanFailed) {
          Report(entry.fullPath, NotifyEntryFound, 0);
          ++folderCount;
        } else {
          result = kScanFailed;
        }
      } else {
        result = AccountFile(entry.fullPath, uint32_t(entry.size));
      }
    } while (find->Next());
    return result;
  }

  if (name.size() >= 2 && name[0] == L'*' && name[1] == L'.') {
    auto find = files.FindFirst(path);
    if (!find) return kScanUsable;
    ScanOutcome result = kScanUsable;
    do {
      if (StopRequested()) return kScanUsable;
      const platform::FindEntry& entry = find->Entry();
      if (!entry.isFolder && !entry.isDots && IsPlainName(entry.Name()))
        result = AccountFile(entry.fullPath, uint32_t(entry.size));
    } while (find->Next());
    return result;
  }

  if (name.find(L'*') != std::wstring_view::npos) return kScanUsable;
  return AccountFile(path, 0);
}

std::vector<std::wstring> RealSubfolderNames(const std::wstring& folder) {
  std::vector<std::wstring> names;
  const bool separated = !folder.empty() && folder.back() == L'\\';
  auto find = platform::Files().FindFirst(folder + (separated ? L"" : L"\\") + std::wstring(kAllFiles));
  if (!find) return names;
  do {
    const platform::FindEntry& entry = find->Entry();
    if (entry.isFolder && !entry.isDots && !entry.isReparsePoint && IsPlainName(entry.Name()))
      names.emplace_back(entry.Name());
  } while (find->Next());
  return names;
}

int ICleanerBase::ScanFolderTree(const std::wstring& path) {
  CheckPathSafety(path);
  auto find = platform::Files().FindFirst(path);
  if (!find) return 0;
  std::wstring subPattern;
  do {
    if (StopRequested()) return kScanUsable;
    const platform::FindEntry& entry = find->Entry();
    if (entry.isDots || !IsPlainName(entry.Name())) continue;
    if (entry.isFolder) {
      if (entry.isReparsePoint) continue;  // see ScanPath
      subPattern.assign(entry.fullPath).append(L"\\").append(kAllFiles);
      ScanFolderTree(subPattern);
    } else {
      totalBytes += entry.size;
      ++fileCount;
      Report(entry.fullPath, NotifyEntryFound, entry.size);
      ReportProgress(entry.fullPath);
    }
  } while (find->Next());
  return 0;
}

ScanOutcome ICleanerBase::AccountFile(const std::wstring& path, uint32_t size) {
  platform::IFileSystem& files = platform::Files();
  uint32_t* sizeOut = size == 0 ? &size : nullptr;
  if (!files.ProbeWritable(path, sizeOut)) {
    // Clears read-only, hidden and system, so that the file can be opened and, later,
    // deleted; the change stays even if the user never cleans.
    files.SetAttributes(path, platform::kAttrNormal);
    if (!files.ProbeWritable(path, sizeOut)) return kScanFailed;
  }
  totalBytes += size;
  ++fileCount;
  Report(path, NotifyEntryFound, size);
  ReportProgress(path);
  return kScanUsable;
}

int ICleanerBase::DeleteEntry(const std::wstring& path, uint64_t listedSize) {
  static constexpr std::wstring_view kFileMarker = L"-文件-";
  static constexpr std::wstring_view kFolderMarker = L"-文件夹-";
  platform::IFileSystem& files = platform::Files();
  std::wstring_view marker;
  if (files.RemoveFile(path)) {
    marker = kFileMarker;
  } else {
    files.SetAttributes(path, platform::kAttrNormal);  // a failure shows in the next call
    if (files.RemoveFile(path))
      marker = kFileMarker;
    else if (files.RemoveFolder(path))
      marker = kFolderMarker;
    else
      return 0;
  }
  if (marker == kFileMarker) {
    ++cleaned.files;
    cleaned.bytes += listedSize;
  } else {
    ++cleaned.folders;
  }
  std::wstring line;
  line.reserve(title.size() + marker.size() + path.size() + 2);
  line.append(title).append(marker).append(path).append(L"\r\n");
  WriteLogText(line);
  return 1;
}
