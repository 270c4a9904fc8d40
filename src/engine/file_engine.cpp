// The scan and delete engine of the file-based cleaners.
#include <deque>
#include <string_view>

#include "engine/clean_log.h"
#include "engine/cleaner_base.h"
#include "engine/protected_paths.h"
#include "platform/text.h"

namespace {

// Files probed ahead of the one in hand, in each folder being walked: enough to keep the
// probing threads busy, few enough that a one-click run, which deletes through the
// probes' handles, holds only a few files open at a time.
constexpr size_t kProbesAhead = 16;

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
  if (!run) return;
  if (run->progressTick > 20) {
    ReportScanning(path);
    run->progressTick = 0;
  }
  ++run->progressTick;
}

ScanOutcome ICleanerBase::ScanPath(const std::wstring& path) {
  CheckPathSafety(path);
  NoteScannedFolder(path);
  probeTuner_ = ProbeTuner(probeThreads > 0);
  const ScanOutcome outcome = ScanPattern(path);
  probes_.reset();
  return outcome;
}

int ICleanerBase::ScanFolderTree(const std::wstring& path) {
  CheckPathSafety(path);
  NoteScannedFolder(path);
  ScanTree(path);
  return 0;
}

// Findings are checked against the folder the scan pattern named, resolved once per
// scan: that folder is the user's or the system's (a temporary folder, a profile
// reached through a junction or a short name), while whatever lies below it is junk
// that any program may have changed between the scan and the clean.
void ICleanerBase::NoteScannedFolder(const std::wstring& pattern) {
  const size_t slash = pattern.rfind(L'\\');
  if (slash == std::wstring::npos) return;
  std::wstring listed = pattern.substr(0, slash);
  for (const ScannedFolder& folder : scannedFolders_)
    if (folder.listed == listed) return;
  // "C:" alone names the drive's current folder; its root is "C:\".
  const bool driveOnly = !listed.empty() && listed.back() == L':';
  std::wstring final = platform::Files().FinalPath(driveOnly ? listed + L'\\' : listed);
  if (!final.empty()) scannedFolders_.push_back({std::move(listed), std::move(final)});
}

ScanOutcome ICleanerBase::ScanPattern(const std::wstring& path) {
  const std::wstring_view name = platform::FileNamePart(path);
  // "*.*" takes the folder's whole tree; any other wildcard name ("*.log", "thumbcache_*.db")
  // the matching files of the folder itself.
  const bool allFiles = platform::EqualsNoCase(name, kAllFiles);
  if (name.find(L'*') != std::wstring_view::npos) return ScanFolder(path, allFiles);
  if (PassesOver(path)) return kScanUsable;
  return AccountFile(path, 0, 0, ProbeFile(path, true, deleteAsFound));
}

// Folder links (junctions, mount points, directory symbolic links) are skipped
// entirely: following one would take the scan, and then the deletion, into whatever
// it points at, such as the user's documents. Removing the link itself is no safer,
// since some platforms (Wine) remove the target's contents instead.
ScanOutcome ICleanerBase::ScanFolder(const std::wstring& pattern, bool entersFolders) {
  auto find = platform::Files().FindFirst(pattern);
  if (!find) return kScanUsable;
  // The entries are taken in the file system's order, a few read ahead of the one in
  // hand so that their files' probes run meanwhile (ProbeAhead). Each entry is then
  // accounted, and each folder scanned and listed after its contents, in that order:
  // the order of the findings is the order of this loop, whoever probed the files.
  struct Ahead {
    std::wstring path;
    bool isFolder;
    uint32_t size;
    uint64_t lastWrite;
    uint64_t ticket;
  };
  std::deque<Ahead> ahead;
  bool more = true;
  bool holdsPassedOver = false;
  auto readAhead = [&] {
    for (; more && ahead.size() < kProbesAhead; more = find->Next()) {
      const platform::FindEntry& entry = find->Entry();
      if (entry.isDots || !IsPlainName(entry.Name())) continue;
      if (PassesOver(entry.fullPath)) {
        holdsPassedOver = true;  // and so the folder, which cannot be emptied, is not listed
        continue;
      }
      if (!entry.isFolder) {
        const auto size = uint32_t(entry.size);  // 0: read from the probe's handle
        ahead.push_back({entry.fullPath, false, size, entry.lastWrite,
                         probeTuner_.Ahead() ? Probes().Queue(entry.fullPath, size == 0) : 0});
      } else if (entersFolders && !entry.isReparsePoint) {
        ahead.push_back({entry.fullPath, true, 0, entry.lastWrite, 0});
      }
    }
  };
  ScanOutcome result = kScanUsable;
  std::wstring subPattern;
  for (readAhead(); !ahead.empty(); readAhead()) {
    if (StopRequested()) return kScanUsable;  // the probes not taken are closed unused
    const Ahead next = std::move(ahead.front());
    ahead.pop_front();
    if (!next.isFolder) {
      result =
          AccountFile(next.path, next.size, next.lastWrite,
                      next.ticket ? Probes().Take(next.ticket) : ProbeFile(next.path, next.size == 0, deleteAsFound));
      probeTuner_.Counted();
      continue;
    }
    subPattern.assign(next.path).append(L"\\").append(kAllFiles);
    if (ScanFolder(subPattern, true) != kScanFailed) {
      ++folderCount;
      ListFinding(Finding::Folder(next.path, next.lastWrite));
      if (deleteAsFound)
        NoteDeletedAsFound(Finding::Folder(next.path, next.lastWrite),
                           DeleteListed(next.path, platform::EntryKind::Folder, 0));
    } else {
      result = kScanFailed;
    }
  }
  return holdsPassedOver ? kScanFailed : result;
}

ProbeAhead& ICleanerBase::Probes() {
  // Made at the first file of a ScanPath call and ended with it: no thread outlives the
  // scan. A one-click run deletes through the probes' handles, so they are kept open.
  if (!probes_) probes_ = std::make_unique<ProbeAhead>(probeThreads, deleteAsFound);
  return *probes_;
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

void ICleanerBase::ScanTree(const std::wstring& path) {
  auto find = platform::Files().FindFirst(path);
  if (!find) return;
  std::wstring subPattern;
  do {
    if (StopRequested()) return;
    const platform::FindEntry& entry = find->Entry();
    if (entry.isDots || !IsPlainName(entry.Name()) || PassesOver(entry.fullPath)) continue;
    if (entry.isFolder) {
      if (entry.isReparsePoint) continue;  // see ScanPattern
      subPattern.assign(entry.fullPath).append(L"\\").append(kAllFiles);
      ScanTree(subPattern);
    } else {
      totalBytes += entry.size;
      ++fileCount;
      ListFinding(Finding::File(entry.fullPath, entry.size, entry.lastWrite));
      ReportProgress(entry.fullPath);
      if (deleteAsFound)
        NoteDeletedAsFound(Finding::File(entry.fullPath, entry.size, entry.lastWrite),
                           DeleteListed(entry.fullPath, platform::EntryKind::File, entry.size));
    }
  } while (find->Next());
}

ScanOutcome ICleanerBase::AccountFile(const std::wstring& path, uint32_t size, uint64_t lastWrite, ProbeOutcome probe) {
  using platform::EntryKind;
  if (!probe.opened) {
    // Clears read-only, hidden and system, so that the file can be opened and, later,
    // deleted; the change stays even if the user never cleans. Only the listed file's
    // attributes change, never those of a link's target.
    auto entry = platform::Files().OpenEntry(path, EntryKind::File, platform::OpenMode::Deleting);
    if (!entry || !IsListedEntry(*entry, path, EntryKind::File) || !entry->SetAttributes(platform::kAttrNormal))
      return kScanFailed;
    entry.reset();
    probe = ProbeFile(path, size == 0, deleteAsFound);
    if (!probe.opened) return kScanFailed;
  }
  if (size == 0) size = probe.size;
  totalBytes += size;
  ++fileCount;
  ListFinding(Finding::File(path, size, lastWrite));
  ReportProgress(path);
  // A one-click run deletes through the probe's handle, so the file is opened once.
  if (deleteAsFound)
    NoteDeletedAsFound(Finding::File(path, size, lastWrite),
                       DeleteOpened(std::move(probe.handle), path, EntryKind::File, size));
  return kScanUsable;
}

void ICleanerBase::NoteDeletedAsFound(Finding finding, FindingOutcome outcome) {
  if (outcome != FindingOutcome::Deleted) ++cleaned.left;
  if (IScanEvents* events = Events()) {
    finding.outcome = outcome;
    events->OnCleaned(*this, finding);
  }
}

bool ICleanerBase::IsListedEntry(platform::IOpenEntry& entry, const std::wstring& path, platform::EntryKind kind) {
  const ScannedFolder* scanned = nullptr;
  for (const ScannedFolder& folder : scannedFolders_) {
    const size_t length = folder.listed.size();
    if (path.size() > length + 1 && path[length] == L'\\' && path.compare(0, length, folder.listed) == 0 &&
        (!scanned || length > scanned->listed.size()))
      scanned = &folder;
  }
  if (!scanned) return false;
  std::wstring expected = scanned->final;
  if (expected.back() != L'\\') expected += L'\\';
  expected.append(path, scanned->listed.size() + 1);
  if (!platform::SameFinalPath(entry.FinalPath(), expected)) return false;
  if (kind == platform::EntryKind::File) return true;  // the open refuses a folder as a file
  const uint32_t attributes = entry.Attributes();
  return (attributes & platform::kAttrDirectory) && !(attributes & platform::kAttrReparsePoint);
}

int ICleanerBase::DeleteEntry(Finding& finding) {
  if (!finding.IsFileOrFolder()) return 0;  // the registry clean rule's, or a cookie store's
  const auto kind = finding.kind == FindingKind::Folder ? platform::EntryKind::Folder : platform::EntryKind::File;
  finding.outcome = DeleteListed(finding.path, kind, finding.bytes);
  return finding.IsDeleted() ? 1 : 0;
}

FindingOutcome ICleanerBase::DeleteListed(const std::wstring& path, platform::EntryKind kind, uint64_t listedSize) {
  if (IsProtectedPath(path)) return FindingOutcome::Failed;  // never listed; a record from elsewhere is not trusted
  auto entry = platform::Files().OpenEntry(path, kind, platform::OpenMode::Deleting);
  if (entry) return DeleteOpened(std::move(entry), path, kind, listedSize);
  // The cookie, history and form items list some browser files alike: the first to clean
  // one deletes it, and the others find it gone, which is not a file left behind.
  return platform::Files().GetAttributes(path) ? FindingOutcome::Failed : FindingOutcome::Gone;
}

FindingOutcome ICleanerBase::DeleteOpened(std::unique_ptr<platform::IOpenEntry> entry, const std::wstring& path,
                                          platform::EntryKind kind, uint64_t listedSize) {
  static constexpr std::wstring_view kFileMarker = L"-文件-";
  static constexpr std::wstring_view kFolderMarker = L"-文件夹-";
  static constexpr std::wstring_view kChangedMarker = L"-已跳过(扫描后被改变)-";
  static constexpr std::wstring_view kUnknownPathMarker = L"-已跳过(无法确认其位置)-";
  const bool folder = kind == platform::EntryKind::Folder;
  std::wstring_view marker = kChangedMarker;
  if (!IsListedEntry(*entry, path, kind)) {
    // Said as it is: an entry whose place the system does not tell has not been seen to change.
    if (entry->FinalPath().empty()) marker = kUnknownPathMarker;
  } else {
    bool deleted = entry->Delete();
    // A read-only entry is deleted once the attribute is cleared. Nothing else is
    // retried: Wine accepts a second request to delete a folder that is not empty,
    // and then leaves it in place when the handle closes.
    if (!deleted && (entry->Attributes() & platform::kAttrReadOnly))
      deleted = entry->SetAttributes(platform::kAttrNormal) && entry->Delete();
    entry.reset();  // the deletion happens as the handle closes
    // Counted only once it is gone: the request can be granted and the deletion still
    // refused as the handle closes (a folder that is not empty, under Wine; a file in a
    // folder that refuses changes, as Linux's immutable flag makes one).
    if (!deleted || platform::Files().GetAttributes(path)) return FindingOutcome::Failed;  // in use, not empty, refused
    marker = folder ? kFolderMarker : kFileMarker;
  }
  std::wstring line;
  line.reserve(title.size() + marker.size() + path.size() + 2);
  line.append(title).append(marker).append(path).append(L"\r\n");
  if (run && run->log) run->log->Write(line);
  if (marker == kChangedMarker || marker == kUnknownPathMarker) return FindingOutcome::SkippedChanged;
  if (folder) {
    ++cleaned.folders;
  } else {
    ++cleaned.files;
    cleaned.bytes += listedSize;
  }
  return FindingOutcome::Deleted;
}
