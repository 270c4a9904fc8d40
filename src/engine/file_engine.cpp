// The scan and delete engine of the file-based cleaners.
#include <deque>
#include <string_view>

#include "engine/clean_log.h"
#include "engine/cleaner_base.h"
#include "engine/protected_paths.h"
#include "platform/text.h"

namespace {

// Entries read ahead of the one in hand, files and folders' ends alike: enough to keep
// the probing threads busy, few enough that a one-click run, which deletes through the
// probes' handles, holds only a few files open at a time.
constexpr size_t kEntriesAhead = 32;
// A trial leaves out the files whose probes overlapped the other way's (ProbeTuner).
static_assert(ProbeTuner::kOverlapFiles >= kEntriesAhead);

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
  if (const auto& pool = ProbePool()) pool->DropUntaken();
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
  // The walk reads the tree's entries a few ahead of the one in hand, across the ends of
  // folders, so that the probes of the files about to be accounted run meanwhile
  // (ProbeAhead) and the pool never drains where one folder ends and the next begins.
  // What it reads is then accounted in the order read: each file in the file system's
  // order, each folder's contents, then the folder. The findings' order is that of a
  // depth-first walk, whoever probed the files.
  struct Reading {  // an open folder of the read-ahead walk
    std::unique_ptr<platform::IFindFile> find;
    bool more = true;
    bool holdsPassedOver = false;  // and so the folder, which cannot be emptied, is not listed
  };
  struct Ahead {  // an entry read, or the end of a folder's entries
    enum class Step { File, EnterFolder, LeaveFolder } step;
    std::wstring path{};
    uint32_t size = 0;
    uint64_t lastWrite = 0;
    ProbeTuner::Way way{};         // a file's
    uint64_t ticket = 0;           // of a file queued for the pool
    bool holdsPassedOver = false;  // of a folder left
  };
  struct Accounting {  // a folder being accounted
    std::wstring path;
    uint64_t lastWrite;
    ScanOutcome result;  // of its last file, or failed once a folder in it failed
  };
  std::vector<Reading> reading;
  reading.push_back({std::move(find)});
  std::deque<Ahead> ahead;
  std::wstring subPattern;
  auto readAhead = [&] {
    while (!reading.empty() && ahead.size() < kEntriesAhead) {
      Reading& folder = reading.back();
      if (!folder.more) {
        ahead.push_back({.step = Ahead::Step::LeaveFolder, .holdsPassedOver = folder.holdsPassedOver});
        reading.pop_back();  // its find handle closes before the folder is deleted
        continue;
      }
      const platform::FindEntry& entry = folder.find->Entry();
      if (entry.isDots || !IsPlainName(entry.Name())) {
        // neither listed nor entered
      } else if (PassesOver(entry.fullPath)) {
        folder.holdsPassedOver = true;
      } else if (!entry.isFolder) {
        const auto size = uint32_t(entry.size);  // 0: read from the probe's handle
        const ProbeTuner::Way way = probeTuner_.Next();
        // A one-click run deletes through the probe's handle, so it is kept open.
        ahead.push_back({.step = Ahead::Step::File,
                         .path = entry.fullPath,
                         .size = size,
                         .lastWrite = entry.lastWrite,
                         .way = way,
                         .ticket = way.ahead ? Probes().Queue(entry.fullPath, size == 0, deleteAsFound) : 0});
      } else if (entersFolders && !entry.isReparsePoint) {
        ahead.push_back({.step = Ahead::Step::EnterFolder, .path = entry.fullPath, .lastWrite = entry.lastWrite});
        subPattern.assign(entry.fullPath).append(L"\\").append(kAllFiles);
        folder.more = folder.find->Next();
        Reading sub{platform::Files().FindFirst(subPattern)};
        sub.more = sub.find != nullptr;
        reading.push_back(std::move(sub));  // folder is not used past here: the push may move it
        continue;
      }
      folder.more = folder.find->Next();
    }
  };
  std::vector<Accounting> accounting{{pattern, 0, kScanUsable}};
  auto listFolder = [&](const Accounting& folder) {
    ++folderCount;
    ListFinding(Finding::Folder(folder.path, folder.lastWrite));
    if (deleteAsFound)
      NoteDeletedAsFound(Finding::Folder(folder.path, folder.lastWrite),
                         DeleteListed(folder.path, platform::EntryKind::Folder, 0));
  };
  for (readAhead(); !ahead.empty(); readAhead()) {
    // A stop ends the walk at the next entry; a folder whose entries have all been
    // accounted ends as usual first. The folders left part-way are listed as far as they
    // got, and the probes not taken are closed unused.
    if (StopRequested() && ahead.front().step != Ahead::Step::LeaveFolder) {
      for (; accounting.size() > 1; accounting.pop_back()) listFolder(accounting.back());
      return kScanUsable;
    }
    Ahead next = std::move(ahead.front());
    ahead.pop_front();
    switch (next.step) {
      case Ahead::Step::File:
        accounting.back().result =
            AccountFile(next.path, next.size, next.lastWrite,
                        next.ticket ? Probes().Take(next.ticket) : ProbeFile(next.path, next.size == 0, deleteAsFound));
        probeTuner_.Counted(next.way);
        break;
      case Ahead::Step::EnterFolder:
        accounting.push_back({std::move(next.path), next.lastWrite, kScanUsable});
        break;
      case Ahead::Step::LeaveFolder: {
        const Accounting folder = std::move(accounting.back());
        const ScanOutcome outcome = next.holdsPassedOver ? kScanFailed : folder.result;
        accounting.pop_back();
        if (accounting.empty()) return outcome;  // the pattern's own folder
        if (outcome != kScanFailed)
          listFolder(folder);
        else
          accounting.back().result = kScanFailed;
        break;
      }
    }
  }
  return kScanUsable;  // not reached: the walk ends by leaving the pattern's folder
}

std::unique_ptr<ProbeAhead>& ICleanerBase::ProbePool() {
  // The run's; an item scanned outside a run keeps its own for its lifetime.
  return run ? run->probes : probes_;
}

ProbeAhead& ICleanerBase::Probes() {
  std::unique_ptr<ProbeAhead>& pool = ProbePool();
  if (!pool) pool = std::make_unique<ProbeAhead>(probeThreads);  // at the first file probed ahead
  return *pool;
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
