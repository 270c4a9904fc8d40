/*
 * Keeps the platform's services in memory: a file tree of shared nodes, an ini reader and writer
 * over those files' bytes, a recycle bin, a registry, a process list, system services with named
 * session locks, and cookie stores. All of them are installed as the platform's services while a
 * MemoryPlatform lives. Walk (files) and Find (registry) split a path into parts, look each part
 * up by its case-folded name and follow links to a bounded depth. Handles given out (finds, append
 * files, open entries, registry keys) hold shared pointers to their nodes, so they outlive removal
 * from the tree. Set-up calls such as AddFile, HoldOpen, DenyAccess and Refuse shape what later
 * calls see; holds and readers counts make opens, reads and moves fail as a sharing conflict
 * would.
 */
#include "platform/memory/memory_platform.h"

#include <algorithm>
#include <functional>

#include "platform/text.h"

namespace platform::memory {

// One file or folder. A folder owns its children by shared pointer, so an open handle keeps a node
// alive after it leaves the tree. HoldOpen raises holds and readers, and Release lowers them.
struct MemoryFileSystem::Node {
  std::wstring name;
  bool folder = false;
  uint32_t attributes = 0;  // read-only, hidden, system ...; never the folder or link bits
  uint64_t size = 0;
  uint64_t lastWrite = 0;   // 100 ns units since 1601 (UTC); 0 unless a test sets it
  std::string bytes;        // contents, when a test or the log wrote them
  std::wstring linkTarget;  // set for a folder link
  int holds = 0;            // held by another program that shares nothing
  int readers = 0;          // read by another program that shares reading and writing, not deletion
  bool immutable = false;   // a folder whose entries' deletion is granted, then not done
  std::map<std::wstring, std::shared_ptr<Node>> children;  // keyed by the folded name
};

using Node = MemoryFileSystem::Node;

namespace {

std::shared_ptr<Node> MakeNode(std::wstring_view name, bool folder) {
  auto node = std::make_shared<Node>();
  node->name = name;
  node->folder = folder;
  return node;
}

// Bounds link chains in Walk: a chain that loops, or runs more than 32 links deep, resolves to
// nothing instead of recursing without end.
constexpr int kMaxLinkDepth = 32;

// Folds each character on its own, so a key is as long as its name. Every lookup in the file tree,
// the registry and the cookie stores goes through it.
std::wstring Folded(std::wstring_view name) {
  std::wstring key(name);
  for (wchar_t& c : key) c = FoldCase(c);
  return key;
}

// The parts of a registry path (separators: "\\"), or with files set of a file path
// (Windows takes "/" as a separator there too).
std::vector<std::wstring_view> SplitPath(std::wstring_view path, bool files = false) {
  // Empty parts are dropped, so doubled and trailing separators change nothing: "C:\a\" gives
  // {"C:", "a"}. The loop runs while start <= size so that the part before the end is taken as
  // well.
  std::vector<std::wstring_view> parts;
  size_t start = 0;
  while (start <= path.size()) {
    size_t end = path.find_first_of(files ? L"\\/" : L"\\", start);
    if (end == std::wstring_view::npos) end = path.size();
    if (end > start) parts.push_back(path.substr(start, end - start));
    start = end + 1;
  }
  return parts;
}

// The parts of a path as Windows reads it before opening anything: "." dropped, ".."
// taking away the part before it (never the drive), whatever that part is.
std::vector<std::wstring_view> NormalizedParts(std::wstring_view path) {
  // Keeping at least one part protects the drive: "C:\..\x" gives {"C:", "x"}, and "C:\a\b\..\c"
  // gives {"C:", "a", "c"}.
  std::vector<std::wstring_view> parts;
  for (std::wstring_view part : SplitPath(path, true)) {
    if (part == L".") continue;
    if (part == L"..") {
      if (parts.size() > 1) parts.pop_back();
      continue;
    }
    parts.push_back(part);
  }
  return parts;
}

// Only a backslash separates here. Trailing backslashes go first, so "C:\a\b\" gives {"C:\a",
// "b"}, and a name without a backslash gives an empty parent.
std::pair<std::wstring, std::wstring> SplitLast(const std::wstring& path) {
  std::wstring trimmed = path;
  while (!trimmed.empty() && trimmed.back() == L'\\') trimmed.pop_back();
  const size_t slash = trimmed.rfind(L'\\');
  if (slash == std::wstring::npos) return {std::wstring(), trimmed};
  return {trimmed.substr(0, slash), trimmed.substr(slash + 1)};
}

// "." and ".." are two nodes made once and held by no folder; MemoryFind recognises them by their
// address.
const std::shared_ptr<Node>& DotNode(bool twoDots) {
  static const std::shared_ptr<Node> dot = MakeNode(L".", true);
  static const std::shared_ptr<Node> dotDot = MakeNode(L"..", true);
  return twoDots ? dotDot : dot;
}

// A snapshot of the matching entries, taken when the find starts, as Windows buffers
// a directory's entries; the full path is built in one reused buffer.
class MemoryFind : public IFindFile {
 public:
  // The folder path and a backslash form a fixed prefix, and Fill rewrites only what follows
  // nameOffset. The first entry is filled at once: FindFirst gives nullptr rather than an empty
  // find, so entries_ is never empty here.
  MemoryFind(std::recursive_mutex& mutex, std::wstring folder, std::vector<std::shared_ptr<Node>> entries)
      : mutex_(mutex), entries_(std::move(entries)) {
    entry_.fullPath = std::move(folder);
    entry_.fullPath += L'\\';
    entry_.nameOffset = entry_.fullPath.size();
    Fill();
  }
  const FindEntry& Entry() const override { return entry_; }
  bool Next() override {
    std::lock_guard lock(mutex_);
    // index_ keeps growing past the end, so every call after the last entry also returns false.
    if (++index_ >= entries_.size()) return false;
    Fill();
    return true;
  }

 private:
  std::recursive_mutex& mutex_;
  void Fill() {
    const Node& node = *entries_[index_];
    entry_.fullPath.resize(entry_.nameOffset);
    entry_.fullPath += node.name;
    entry_.isFolder = node.folder;
    entry_.isDots = &node == DotNode(false).get() || &node == DotNode(true).get();
    entry_.isReparsePoint = !node.linkTarget.empty();
    // A folder reports size 0 whatever its size field holds.
    entry_.size = node.folder ? 0 : node.size;
    entry_.lastWrite = node.lastWrite;
  }

  std::vector<std::shared_ptr<Node>> entries_;
  size_t index_ = 0;
  FindEntry entry_;
};

class MemoryAppendFile : public IAppendFile {
 public:
  MemoryAppendFile(std::shared_ptr<Node> node, std::wstring finalPath, std::optional<uint64_t>& spaceLeft,
                   std::recursive_mutex& mutex)
      : node_(std::move(node)), finalPath_(std::move(finalPath)), spaceLeft_(spaceLeft), mutex_(mutex) {}
  uint32_t Size() override {
    std::lock_guard lock(mutex_);
    return uint32_t(node_->size);
  }
  void Truncate() override {
    std::lock_guard lock(mutex_);
    node_->bytes.clear();
    node_->size = 0;
  }
  // With a space limit set, a write larger than what is left fails whole and uses none of the
  // limit. spaceLeft_ refers to the file system's own spaceLeft, so every append file draws on one
  // shared budget.
  bool Write(const char* bytes, size_t count) override {
    std::lock_guard lock(mutex_);
    if (spaceLeft_) {
      if (count > *spaceLeft_) return false;
      *spaceLeft_ -= count;
    }
    std::string& data = node_->bytes;
    // A node sized by AddFile has no bytes, so it is padded with zeros up to its size before the
    // append. Example: size 10 with no bytes, then a write of 3, gives 13 bytes, the first 10 of
    // them zero.
    if (data.size() < node_->size) data.resize(node_->size, '\0');
    data.append(bytes, count);
    node_->size = data.size();
    return true;
  }
  // Nothing is buffered, so there is nothing to flush.
  bool Flush() override { return true; }
  std::wstring FinalPath() override { return finalPath_; }

 private:
  std::shared_ptr<Node> node_;
  std::wstring finalPath_;
  std::optional<uint64_t>& spaceLeft_;
  std::recursive_mutex& mutex_;
};

// What a node keeps of attributes set on it: the folder and link bits follow from what
// the node is, and "normal" means none.
uint32_t StoredAttributes(uint32_t attributes) {
  return attributes & ~(kAttrNormal | kAttrDirectory | kAttrReparsePoint);
}

uint32_t NodeAttributes(const Node& node) {
  const uint32_t link = node.linkTarget.empty() ? 0 : kAttrReparsePoint;
  if (node.folder) return kAttrDirectory | node.attributes | link;
  // Example: a file with no stored bits and no link reports kAttrNormal; a read-only one reports
  // kAttrReadOnly alone. A folder never reports normal.
  return node.attributes | link ? node.attributes | link : kAttrNormal;
}

// The entry and the folder that held it when it was opened: a deletion removes this
// node, never whatever has taken its name since.
class MemoryOpenEntry : public IOpenEntry {
 public:
  // openEntries_ counts the entries alive at any moment. onDelete_ refers to the file system's
  // callback itself, so Delete calls whichever callback is set at the time.
  MemoryOpenEntry(std::recursive_mutex& mutex, std::atomic<size_t>& openEntries,
                  const std::function<void(const std::wstring&)>& onDelete, std::shared_ptr<Node> node,
                  std::shared_ptr<Node> parent, std::wstring finalPath)
      : mutex_(mutex),
        openEntries_(openEntries),
        onDelete_(onDelete),
        node_(std::move(node)),
        parent_(std::move(parent)),
        finalPath_(std::move(finalPath)) {
    ++openEntries_;
  }
  ~MemoryOpenEntry() override { --openEntries_; }
  std::wstring FinalPath() override { return finalPath_; }
  uint32_t Attributes() override {
    std::lock_guard lock(mutex_);
    return NodeAttributes(*node_);
  }
  uint32_t Size() override {
    std::lock_guard lock(mutex_);
    return uint32_t(node_->size);
  }
  bool SetAttributes(uint32_t attributes) override {
    std::lock_guard lock(mutex_);
    node_->attributes = StoredAttributes(attributes);
    return true;
  }
  bool Delete() override {
    // The callback runs before the lock and before any check, so it sees every attempt, including
    // refused ones.
    if (onDelete_) onDelete_(finalPath_);
    std::lock_guard lock(mutex_);
    if (node_->attributes & kAttrReadOnly) return false;
    // A non-empty real folder is refused, but a folder link may be deleted whatever its target
    // holds.
    if (node_->folder && node_->linkTarget.empty() && !node_->children.empty()) return false;
    if (parent_->immutable) return true;
    auto it = parent_->children.find(Folded(node_->name));
    // When the node has already left its folder, nothing is erased and the call still reports
    // success.
    if (it != parent_->children.end() && it->second == node_) parent_->children.erase(it);
    return true;
  }

 private:
  std::recursive_mutex& mutex_;
  std::atomic<size_t>& openEntries_;
  const std::function<void(const std::wstring&)>& onDelete_;
  std::shared_ptr<Node> node_, parent_;
  std::wstring finalPath_;
};

}  // namespace

// The root is a nameless folder, and drives such as "C:" are its children.
MemoryFileSystem::MemoryFileSystem() : root_(MakeNode(L"", true)) {}
MemoryFileSystem::~MemoryFileSystem() = default;

// Walks from the root one part at a time. A link met before the last part is followed, and the
// last too when followLastLink is set, by walking its target as a fresh path one level deeper. The
// result holds the node, its parent and the path in stored spellings, with link targets
// substituted. An empty path, a missing part, a part under a file or too deep a chain gives an
// empty Resolved.
MemoryFileSystem::Resolved MemoryFileSystem::Walk(const std::wstring& path, bool followLastLink) const {
  std::function<Resolved(const std::wstring&, bool, int)> walk = [&](const std::wstring& p, bool followLast,
                                                                     int depth) -> Resolved {
    if (depth > kMaxLinkDepth) return {};
    const auto parts = NormalizedParts(p);
    if (parts.empty()) return {};
    Resolved at{root_, nullptr, std::wstring()};
    for (size_t i = 0; i < parts.size(); ++i) {
      if (!at.node->folder) return {};
      auto it = at.node->children.find(Folded(parts[i]));
      if (it == at.node->children.end()) return {};
      at.parent = at.node;
      at.node = it->second;
      if (!at.finalPath.empty()) at.finalPath += L'\\';
      at.finalPath += at.node->name;
      if (!at.node->linkTarget.empty() && (i + 1 < parts.size() || followLast)) {
        at = walk(at.node->linkTarget, true, depth + 1);
        if (!at.node) return {};
      }
    }
    if (at.parent == root_) at.finalPath += L'\\';  // a drive root ends with its separator
    return at;
  };
  return walk(path, followLastLink, 0);
}

// Makes each missing part, every part but the last as a folder and the last as asked. A node
// already there is kept even when its kind differs. A link met on the way is followed, so the rest
// is made inside its target. The path is split, not normalized, so "." and ".." become names.
std::shared_ptr<Node> MemoryFileSystem::Create(const std::wstring& path, bool folder) {
  const auto parts = SplitPath(path, true);
  std::shared_ptr<Node> node = root_;
  for (size_t i = 0; i < parts.size(); ++i) {
    if (!node->linkTarget.empty()) node = Resolve(node->linkTarget, true);
    auto& slot = node->children[Folded(parts[i])];
    if (!slot) slot = MakeNode(parts[i], i + 1 < parts.size() || folder);
    node = slot;
  }
  return node;
}

void MemoryFileSystem::AddFolder(const std::wstring& path) {
  const auto lock = Lock();
  Create(path, true);
}

void MemoryFileSystem::AddFile(const std::wstring& path, uint64_t size, uint32_t attributes) {
  const auto lock = Lock();
  auto node = Create(path, false);
  node->size = size;
  node->attributes = attributes & ~kAttrNormal;
}

// Replaces whatever entry had that name with a fresh node that has no size, bytes or attributes.
void MemoryFileSystem::AddForeignEntry(const std::wstring& folder, const std::wstring& name, bool isFolder) {
  const auto lock = Lock();
  Create(folder, true)->children[Folded(name)] = MakeNode(name, isFolder);
}

void MemoryFileSystem::AddFolderLink(const std::wstring& path, const std::wstring& target) {
  const auto lock = Lock();
  // A folder node whose target is walked as a path from the root; Walk never descends into the
  // link node's own children.
  Create(path, true)->linkTarget = target;
}

void MemoryFileSystem::AddFileLink(const std::wstring& path, const std::wstring& target) {
  const auto lock = Lock();
  Create(path, false)->linkTarget = target;
}

void MemoryFileSystem::Remove(const std::wstring& path) {
  const auto lock = Lock();
  // The last link is not followed, so removing a link removes the link and leaves its target.
  const Resolved at = Walk(path, false);
  if (at.node && at.parent) at.parent->children.erase(Folded(at.node->name));
}

void MemoryFileSystem::SetImmutable(const std::wstring& folder) {
  const auto lock = Lock();
  if (auto node = Resolve(folder, true)) node->immutable = true;
}

void MemoryFileSystem::SetAttributes(const std::wstring& path, uint32_t attributes) {
  const auto lock = Lock();
  if (auto node = Resolve(path, false)) node->attributes = StoredAttributes(attributes);
}

void MemoryFileSystem::SetLastWrite(const std::wstring& path, uint64_t fileTime) {
  const auto lock = Lock();
  if (auto node = Resolve(path, false)) node->lastWrite = fileTime;
}

// Sharing::Nothing raises holds, and any other sharing raises readers. The number returned is what
// Release takes. A missing path gives 0 and records nothing.
int MemoryFileSystem::HoldOpen(const std::wstring& path, Sharing sharing) {
  const auto lock = Lock();
  auto node = Resolve(path, true);
  if (!node) return 0;
  ++(sharing == Sharing::Nothing ? node->holds : node->readers);
  holds_[nextHold_] = {node, sharing};
  return nextHold_++;
}

void MemoryFileSystem::Release(int hold) {
  const auto lock = Lock();
  auto it = holds_.find(hold);
  // An unknown or already released number is ignored, so a second Release of the same hold changes
  // nothing.
  if (it == holds_.end()) return;
  const auto& [node, sharing] = it->second;
  --(sharing == Sharing::Nothing ? node->holds : node->readers);
  holds_.erase(it);
}

std::string MemoryFileSystem::FileBytes(const std::wstring& path) const {
  const auto lock = Lock();
  auto node = Resolve(path, true);
  // Gives the stored bytes without padding them to the size, unlike ReadWhole, so a file sized
  // only by AddFile gives empty text here.
  return node && !node->folder ? node->bytes : std::string();
}

void MemoryFileSystem::SetFileBytes(const std::wstring& path, const std::string& bytes) {
  const auto lock = Lock();
  auto node = Create(path, false);
  node->bytes = bytes;
  node->size = bytes.size();
}

size_t MemoryFileSystem::FileCount() const {
  const auto lock = Lock();
  // Counts files and file links; a folder adds up its contents, and a folder link adds nothing.
  std::function<size_t(const Node&)> count = [&](const Node& node) -> size_t {
    if (!node.folder) return 1;
    if (!node.linkTarget.empty()) return 0;
    size_t total = 0;
    for (const auto& [key, child] : node.children) total += count(*child);
    return total;
  };
  return count(*root_);
}

// The pattern is split at its last backslash into a folder and a name. A name without wildcards
// looks up that one entry. A wildcard name matches "." and ".." first (except at a drive root) and
// then each child in folded-name order.
std::unique_ptr<IFindFile> MemoryFileSystem::FindFirst(const std::wstring& pattern) {
  const auto lock = Lock();
  const size_t slash = pattern.rfind(L'\\');
  if (slash == std::wstring::npos) return nullptr;
  const std::wstring folderPath = pattern.substr(0, slash);
  const std::wstring_view name = std::wstring_view(pattern).substr(slash + 1);
  auto folder = Resolve(folderPath, true);
  if (!folder || !folder->folder || name.empty()) return nullptr;

  std::vector<std::shared_ptr<Node>> entries;
  if (name.find_first_of(L"*?") == std::wstring_view::npos) {
    auto it = folder->children.find(Folded(name));
    if (it != folder->children.end()) entries.push_back(it->second);
  } else {
    // A drive root's folder path is a single part: "C:\*" has the folder "C:".
    const bool driveRoot = SplitPath(folderPath, true).size() == 1;
    if (!driveRoot) {
      for (bool twoDots : {false, true})
        if (MatchesPattern(name, DotNode(twoDots)->name)) entries.push_back(DotNode(twoDots));
    }
    for (const auto& [key, child] : folder->children)
      if (MatchesPattern(name, child->name)) entries.push_back(child);
  }
  if (entries.empty()) return nullptr;
  // The full paths in the find start with the folder as the caller spelled it, not as links
  // resolve it.
  return std::make_unique<MemoryFind>(mutex_, folderPath, std::move(entries));
}

std::optional<uint32_t> MemoryFileSystem::GetAttributes(const std::wstring& path) {
  const auto lock = Lock();
  // The final link is not followed, so a link reports its own attributes with the reparse bit.
  auto node = Resolve(path, false);
  if (!node) return std::nullopt;
  return NodeAttributes(*node);
}

std::unique_ptr<IOpenEntry> MemoryFileSystem::OpenEntry(const std::wstring& path, EntryKind kind, OpenMode mode) {
  // onOpen runs before the lock and the lookup, so it sees every attempt.
  if (onOpen) onOpen(path);
  const auto lock = Lock();
  Resolved at = Walk(path, false);
  // A final link opens as itself. Any hold or reader refuses the open, as does a missing entry.
  if (!at.node || !at.parent || at.node->holds > 0 || at.node->readers > 0) return nullptr;
  if (kind == EntryKind::File && at.node->folder) return nullptr;
  // ProbingWrite refuses folders and read-only entries, as opening for writing would.
  if (mode == OpenMode::ProbingWrite && (at.node->folder || (at.node->attributes & kAttrReadOnly))) return nullptr;
  return std::make_unique<MemoryOpenEntry>(mutex_, openEntries_, onDelete, std::move(at.node), std::move(at.parent),
                                           std::move(at.finalPath));
}

std::wstring MemoryFileSystem::FinalPath(const std::wstring& folder) {
  const auto lock = Lock();
  // Follows every link, the last one too, and gives the stored spelling; a path that does not
  // resolve gives empty text.
  return Walk(folder, true).finalPath;
}

bool MemoryFileSystem::PathExists(const std::wstring& path) {
  const auto lock = Lock();
  return Resolve(path, true) != nullptr;
}

std::unique_ptr<IAppendFile> MemoryFileSystem::OpenForAppend(const std::wstring& path) {
  const auto lock = Lock();
  auto node = Resolve(path, true);
  // The file is made when it is missing but its folder exists. A hold refuses the append, but
  // readers do not.
  if (!node) {
    auto parent = Resolve(SplitLast(path).first, true);
    if (!parent || !parent->folder) return nullptr;
    node = Create(path, false);
  }
  if (node->folder || node->holds > 0) return nullptr;
  return std::make_unique<MemoryAppendFile>(node, Walk(path, true).finalPath, spaceLeft, mutex_);
}

std::unique_ptr<IAppendFile> MemoryFileSystem::CreateForAppend(const std::wstring& path) {
  const auto lock = Lock();
  // The last link is not followed, so any node with the name, even a link whose target is missing,
  // makes this fail.
  if (Resolve(path, false)) return nullptr;
  auto parent = Resolve(SplitLast(path).first, true);
  if (!parent || !parent->folder) return nullptr;
  auto node = Create(path, false);
  return std::make_unique<MemoryAppendFile>(node, Walk(path, true).finalPath, spaceLeft, mutex_);
}

bool MemoryFileSystem::CreateFolder(const std::wstring& path) {
  const auto lock = Lock();
  // An existing folder counts as success and an existing file as failure. Only one level is made,
  // so the parent must exist.
  if (auto node = Resolve(path, true)) return node->folder;
  auto parent = Resolve(SplitLast(path).first, true);
  if (!parent || !parent->folder) return false;
  Create(path, true);
  return true;
}

std::optional<std::string> MemoryFileSystem::ReadWhole(const std::wstring& path, size_t maxBytes) {
  const auto lock = Lock();
  auto node = Resolve(path, true);
  // Readers do not block a read. A hold, a folder or a size over maxBytes gives nullopt.
  if (!node || node->folder || node->holds > 0 || node->size > maxBytes) return std::nullopt;
  std::string bytes = node->bytes;
  // Padding with zeros makes a file given only a size read as that many zero bytes.
  bytes.resize(node->size, '\0');
  return bytes;
}

bool MemoryFileSystem::CreateIfMissing(const std::wstring& path) {
  const auto lock = Lock();
  // An existing file succeeds only when nothing holds it, and an existing folder fails. Only the
  // last part may be missing.
  if (auto node = Resolve(path, true)) return !node->folder && node->holds == 0;
  auto parent = Resolve(SplitLast(path).first, true);
  if (!parent || !parent->folder) return false;
  Create(path, false);
  return true;
}

// Overwrites a file target that nothing holds. The copy takes the bytes, size and attributes, but
// not the last-write time.
bool MemoryFileSystem::CopyWhole(const std::wstring& from, const std::wstring& to) {
  const auto lock = Lock();
  auto source = Resolve(from, true);
  if (!source || source->folder || source->holds > 0) return false;
  if (auto target = Resolve(to, true); target && (target->folder || target->holds > 0)) return false;
  if (auto parent = Resolve(SplitLast(to).first, true); !parent || !parent->folder) return false;
  auto copy = Create(to, false);
  copy->bytes = source->bytes;
  copy->size = source->size;
  copy->attributes = source->attributes;
  return true;
}

bool MemoryFileSystem::FlushFile(const std::wstring& path) {
  const auto lock = Lock();
  auto node = Resolve(path, true);
  // Nothing is buffered, so this only checks that the entry is an unheld file.
  return node && !node->folder && node->holds == 0;
}

// Moves the node itself, so handles on it see the new name. Neither end may be a folder, held or
// read, and neither final link is followed, so a link moves or is replaced as itself.
bool MemoryFileSystem::MoveOver(const std::wstring& from, const std::wstring& to) {
  const auto lock = Lock();
  const Resolved source = Walk(from, false);
  const Resolved target = Walk(to, false);
  if (!source.node || source.node->folder || source.node->holds > 0 || source.node->readers > 0) return false;
  if (target.node && (target.node->folder || target.node->holds > 0 || target.node->readers > 0)) return false;
  auto parent = target.parent ? target.parent : Resolve(SplitLast(to).first, true);
  if (!parent || !parent->folder) return false;
  // Erasing before inserting keeps a move onto the node's own path intact.
  source.parent->children.erase(Folded(source.node->name));
  // The node takes the target path's spelling: moving onto "C:\d\New.ini" names it "New.ini".
  source.node->name = SplitLast(to).second;
  parent->children[Folded(source.node->name)] = source.node;
  return true;
}

namespace {

std::wstring_view Trim(std::wstring_view text) {
  // Carriage returns count as blanks, so lines of a CRLF file compare by their text.
  const size_t first = text.find_first_not_of(L" \t\r");
  if (first == std::wstring_view::npos) return {};
  return text.substr(first, text.find_last_not_of(L" \t\r") - first + 1);
}

// An ini file as lines, with the rules GetPrivateProfileStringW applies: "[name]"
// starts a section, "key=value" with blanks around both trimmed, names compared
// without regard to case, the first match wins, lines of any other form are kept.
struct IniText {
  // Split at LF only: a CR before it stays in the line, and Trim ignores it.
  std::vector<std::wstring> lines;

  explicit IniText(const std::string& bytes) {
    // A UTF-8 byte order mark is skipped. A file ending in a newline gives no empty last line,
    // because the loop stops at the end; "a\n" gives {"a"}.
    std::wstring text =
        FromUtf8(bytes.size() >= 3 && bytes.compare(0, 3, "\xEF\xBB\xBF") == 0 ? bytes.substr(3) : bytes);
    size_t start = 0;
    while (start < text.size()) {
      size_t end = text.find(L'\n', start);
      if (end == std::wstring::npos) end = text.size();
      lines.push_back(text.substr(start, end - start));
      start = end + 1;
    }
  }

  // Any line whose first non-blank character is "[" is a header. The name runs to the first "]" or
  // to the end of the line and is trimmed: "  [ Main ]  " gives "Main".
  static std::optional<std::wstring_view> SectionName(std::wstring_view line) {
    line = Trim(line);
    if (line.empty() || line[0] != L'[') return std::nullopt;
    line.remove_prefix(1);
    return Trim(line.substr(0, line.find(L']')));
  }

  // [first, last) line range of the section's body; nullopt when it is missing.
  std::optional<std::pair<size_t, size_t>> Section(std::wstring_view name) const {
    for (size_t i = 0; i < lines.size(); ++i) {
      auto found = SectionName(lines[i]);
      if (!found || !EqualsNoCase(*found, name)) continue;
      // The body ends at the next header or at the end of the file. A later section of the same
      // name is never reached.
      size_t end = i + 1;
      while (end < lines.size() && !SectionName(lines[end])) ++end;
      return std::make_pair(i + 1, end);
    }
    return std::nullopt;
  }

  static std::wstring_view KeyOf(std::wstring_view line) {
    const size_t equals = line.find(L'=');
    // A line without "=" gives its whole trimmed text. KeyLine skips such lines, but ReadString's
    // key listing includes them.
    return equals == std::wstring_view::npos ? Trim(line) : Trim(line.substr(0, equals));
  }

  std::optional<size_t> KeyLine(std::pair<size_t, size_t> range, std::wstring_view key) const {
    for (size_t i = range.first; i < range.second; ++i)
      if (lines[i].find(L'=') != std::wstring::npos && EqualsNoCase(KeyOf(lines[i]), key)) return i;
    return std::nullopt;
  }

  std::optional<std::wstring> Value(std::wstring_view section, std::wstring_view key) const {
    auto range = Section(section);
    if (!range) return std::nullopt;
    auto line = KeyLine(*range, key);
    if (!line) return std::nullopt;
    std::wstring_view value = Trim(std::wstring_view(lines[*line]).substr(lines[*line].find(L'=') + 1));
    // Quotes are stripped only when they enclose the whole value: "\"a b\"" gives a b, while "\"a"
    // stays as it is.
    if (value.size() >= 2 && value.front() == L'"' && value.back() == L'"') value = value.substr(1, value.size() - 2);
    return std::wstring(value);
  }

  // Every line is written back ending in CRLF, with the CR added only where the line lacks one,
  // and no byte order mark is written.
  std::string Bytes() const {
    std::wstring text;
    for (const std::wstring& line : lines) {
      text += line;
      if (line.empty() || line.back() != L'\r') text += L'\r';
      text += L'\n';
    }
    return ToUtf8(text);
  }
};

}  // namespace

// A null key lists the section's key names, each followed by a zero, and a missing section then
// gives empty text rather than the default. The result is cut to bufferChars - 1 characters: 260
// leaves at most 259.
std::wstring MemoryIniFiles::ReadString(const std::wstring& path, const std::wstring& section, const std::wstring* key,
                                        const std::wstring& defaultValue, size_t bufferChars) {
  if (bufferChars == 0) return std::wstring();
  const IniText ini(files_.PathExists(path) ? files_.FileBytes(path) : std::string());
  std::wstring result;
  if (key) {
    result = ini.Value(section, *key).value_or(defaultValue);
  } else if (auto range = ini.Section(section)) {
    for (size_t i = range->first; i < range->second; ++i) {
      const std::wstring_view name = IniText::KeyOf(ini.lines[i]);
      if (!name.empty()) result.append(name).push_back(L'\0');
    }
  }
  if (result.size() > bufferChars - 1) result.resize(bufferChars - 1);
  return result;
}

int32_t MemoryIniFiles::ReadInt(const std::wstring& path, const std::wstring& section, const std::wstring& key,
                                int32_t defaultValue) {
  // A missing key or an empty value gives the default, while a value that is present but not
  // numeric gives 0. Leading blanks and one sign are taken, and digits are read up to the first
  // non-digit: " -12abc" gives -12.
  const std::wstring text = ReadString(path, section, &key, std::wstring(), 1024);
  if (text.empty()) return defaultValue;
  size_t i = 0;
  while (i < text.size() && (text[i] == L' ' || text[i] == L'\t')) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == L'-' || text[i] == L'+')) negative = text[i++] == L'-';
  uint32_t value = 0;  // wraps on overflow, as the system's conversion does
  for (; i < text.size() && text[i] >= L'0' && text[i] <= L'9'; ++i) value = value * 10 + uint32_t(text[i] - L'0');
  return int32_t(negative ? 0u - value : value);
}

// Creates the file when needed, then rewrites it whole. An existing key line is replaced by
// "key=value", a new key goes after the section's last non-blank line, and a new section is added
// at the end after one blank line. Example: writing k=1 to section S of an empty file gives
// "[S]\r\nk=1\r\n".
bool MemoryIniFiles::WriteString(const std::wstring& path, const std::wstring& section, const std::wstring& key,
                                 const std::wstring& value) {
  if (!files_.CreateIfMissing(path)) return false;
  IniText ini(files_.FileBytes(path));
  const std::wstring line = key + L"=" + value;
  if (auto range = ini.Section(section)) {
    if (auto existing = ini.KeyLine(*range, key)) {
      ini.lines[*existing] = line;
    } else {
      size_t at = range->second;
      while (at > range->first && Trim(ini.lines[at - 1]).empty()) --at;
      ini.lines.insert(ini.lines.begin() + std::ptrdiff_t(at), line);
    }
  } else {
    if (!ini.lines.empty() && !Trim(ini.lines.back()).empty()) ini.lines.push_back(std::wstring());
    ini.lines.push_back(L"[" + section + L"]");
    ini.lines.push_back(line);
  }
  files_.SetFileBytes(path, ini.Bytes());
  return true;
}

bool MemoryRecycleBin::Query(uint64_t* totalBytes, uint64_t* itemCount) {
  // A failing query leaves both outputs untouched.
  if (queryFails) return false;
  *totalBytes = bytes;
  *itemCount = items;
  return true;
}

bool MemoryRecycleBin::Empty(uint32_t flags) {
  // Every call's flags are recorded, including failed calls. While emptyFailures is above zero,
  // each call uses one up and fails with the contents left as they were.
  emptyCalls.push_back(flags);
  if (emptyFailures > 0) {
    --emptyFailures;
    return false;
  }
  items = bytes = 0;
  return true;
}

// Subkeys are held by shared pointer, so an open handle keeps a key alive after deletion, and the
// deleted flag then makes every call on that handle fail.
struct MemoryRegistry::Key {
  std::map<std::wstring, std::shared_ptr<Key>> subkeys;  // keyed by the folded name
  std::map<std::wstring, std::wstring> subkeyNames;      // folded name to name as created
  struct Value {
    std::wstring name;
    uint32_t type;
    std::vector<uint8_t> data;
  };
  // Values keep their insertion order, which EnumValue indexes, and FindValue compares names
  // without regard to case.
  std::vector<Value> values;
  bool denied = false;
  bool deleted = false;
  RegistryRoot linkRoot = RegistryRoot::None;  // set for a link, with its target
  std::wstring linkTarget;

  Value* FindValue(std::wstring_view name) {
    for (Value& v : values)
      if (EqualsNoCase(v.name, name)) return &v;
    return nullptr;
  }
};

using Key = MemoryRegistry::Key;

namespace {

// A name or path as the registry calls take it: a C string, ending at its first zero.
// (Names stored by set-up keep all their characters, as the native API can store them.)
std::wstring AsCString(const std::wstring& text) { return text.substr(0, text.find(L'\0')); }

// RegQueryValueExW's contract over stored bytes.
bool CopyValue(uint32_t valueType, const std::vector<uint8_t>& bytes, uint32_t* type, void* data, uint32_t* size) {
  // The needed size is always written back. Without a buffer that is the whole answer (a size
  // query); a buffer too small fails after reporting the size it needs.
  const uint32_t capacity = *size;
  if (type) *type = valueType;
  *size = uint32_t(bytes.size());
  if (!data) return true;
  if (bytes.size() > capacity) return false;
  std::copy(bytes.begin(), bytes.end(), static_cast<uint8_t*>(data));
  return true;
}

// ExpandEnvironmentStrings: %NAME% of a defined variable is replaced, anything else kept.
std::wstring ExpandVariables(const std::wstring& text) {
  std::wstring out;
  for (size_t i = 0; i < text.size();) {
    // A "%" with no closing "%", an undefined name or an empty name "%%" is copied as one
    // character and scanning goes on after it. Example: with A defined as "x", "%A%\y" gives
    // "x\y", and "%NOPE%\y" stays as it is.
    const size_t end = text[i] == L'%' ? text.find(L'%', i + 1) : std::wstring::npos;
    if (end == std::wstring::npos) {
      out += text[i++];
      continue;
    }
    const auto value = System().EnvironmentVariable(text.substr(i + 1, end - i - 1));
    if (value && end > i + 1) {
      out += *value;
      i = end + 1;
    } else {
      out += text[i++];
    }
  }
  return out;
}

class MemoryRegistryKey : public IRegistryKey {
 public:
  explicit MemoryRegistryKey(std::shared_ptr<Key> key) : key_(std::move(key)) {}
  bool EnumValue(uint32_t index, std::wstring& name) override {
    if (key_->deleted || index >= key_->values.size()) return false;
    name = key_->values[index].name;
    return true;
  }
  bool EnumKey(uint32_t index, std::wstring& name) override {
    if (key_->deleted || index >= key_->subkeyNames.size()) return false;
    // Indexes subkeys in folded-name order and gives each one's name as first created.
    name = std::next(key_->subkeyNames.begin(), index)->second;
    return true;
  }
  bool QueryValue(const std::wstring& name, uint32_t* type, void* data, uint32_t* size) override {
    Key::Value* value = key_->deleted ? nullptr : key_->FindValue(AsCString(name));
    return value && CopyValue(value->type, value->data, type, data, size);
  }
  bool QueryDefaultValue(const std::wstring& subkey, void* data, uint32_t* size) override {
    if (key_->deleted) return false;
    std::shared_ptr<Key> key = key_;
    const std::wstring path = AsCString(subkey);
    // The subkey path is walked without following links or checking denied marks, and a missing
    // subkey fails.
    for (std::wstring_view part : SplitPath(path)) {
      auto it = key->subkeys.find(Folded(part));
      if (it == key->subkeys.end()) return false;
      key = it->second;
    }
    Key::Value* value = key->FindValue(L"");
    // A key without a default value reads as empty text, as RegQueryValueW gives it.
    return CopyValue(kRegSz, value ? value->data : ToUtf16Le(L""), nullptr, data, size);
  }
  bool ReadValue(const std::wstring& name, uint32_t& type, std::vector<uint8_t>& data) override {
    Key::Value* value = key_->deleted ? nullptr : key_->FindValue(AsCString(name));
    if (!value) return false;
    type = value->type;
    data = value->data;
    return true;
  }
  bool SetValue(const std::wstring& name, uint32_t type, const std::vector<uint8_t>& data) override {
    if (key_->deleted) return false;
    // Replacing a value keeps its first spelling. A new value is appended, so EnumValue gives it
    // last.
    if (Key::Value* value = key_->FindValue(AsCString(name)))
      *value = {value->name, type, data};
    else
      key_->values.push_back({AsCString(name), type, data});
    return true;
  }
  bool DeleteValue(const std::wstring& name) override {
    Key::Value* value = key_->deleted ? nullptr : key_->FindValue(AsCString(name));
    if (!value) return false;
    // Erasing shifts the later values down, so enumeration indexes after it move by one.
    key_->values.erase(key_->values.begin() + (value - key_->values.data()));
    return true;
  }

 private:
  std::shared_ptr<Key> key_;
};

// Marks the whole subtree, so handles open on any key beneath it fail from then on, although their
// shared pointers keep those keys alive.
void MarkDeleted(Key& key) {
  key.deleted = true;
  for (auto& [name, subkey] : key.subkeys) MarkDeleted(*subkey);
}

}  // namespace

MemoryRegistry::MemoryRegistry() = default;
MemoryRegistry::~MemoryRegistry() = default;

// Walks from the root's key by folded names. A link met before the last part, or at the last part
// when followLast is set, is followed into its own root and path. A missing root, or a chain of
// more than 8 links, gives nullptr. Denied keys are still found, so callers check the mark
// themselves.
std::shared_ptr<Key> MemoryRegistry::Find(RegistryRoot root, const std::wstring& path, bool followLast,
                                          int depth) const {
  auto it = roots_.find(root);
  if (it == roots_.end() || depth > 8) return nullptr;
  std::shared_ptr<Key> key = it->second;
  const std::vector<std::wstring_view> parts = SplitPath(path);
  for (size_t i = 0; i < parts.size(); ++i) {
    auto sub = key->subkeys.find(Folded(parts[i]));
    if (sub == key->subkeys.end()) return nullptr;
    key = sub->second;
    if (key->linkRoot != RegistryRoot::None && (followLast || i + 1 < parts.size())) {
      key = Find(key->linkRoot, key->linkTarget, true, depth + 1);
      if (!key) return nullptr;
    }
  }
  return key;
}

void MemoryRegistry::AddKeyLink(RegistryRoot root, const std::wstring& path, RegistryRoot targetRoot,
                                const std::wstring& target) {
  auto key = Create(root, path);
  key->linkRoot = targetRoot;
  key->linkTarget = target;
}

bool MemoryRegistry::IsLink(RegistryRoot root, const std::wstring& path) {
  // The last part is not followed, so this asks about the key the path names, not its target.
  auto key = Find(root, AsCString(path), false);
  return key && key->linkRoot != RegistryRoot::None;
}

bool MemoryRegistry::DeleteEmptyKey(RegistryRoot root, const std::wstring& path) {
  const std::optional<Child> child = FindChild(root, path);
  if (!child) return false;
  const Key& key = *child->key;
  // Refuses a denied key, a link and any key with values or subkeys; handles open on a removed key
  // then see it deleted.
  if (key.denied || key.linkRoot != RegistryRoot::None || !key.values.empty() || !key.subkeys.empty()) return false;
  Remove(*child);
  return true;
}

// Makes the root key and each missing part, keeping the spelling of the first creation. Links on
// the way are not followed, so the parts are made under the link key itself.
std::shared_ptr<Key> MemoryRegistry::Create(RegistryRoot root, const std::wstring& path) {
  auto& rootKey = roots_[root];
  if (!rootKey) rootKey = std::make_shared<Key>();
  std::shared_ptr<Key> key = rootKey;
  for (std::wstring_view part : SplitPath(path)) {
    const std::wstring folded = Folded(part);
    auto& sub = key->subkeys[folded];
    if (!sub) {
      sub = std::make_shared<Key>();
      key->subkeyNames[folded] = std::wstring(part);
    }
    key = sub;
  }
  return key;
}

std::unique_ptr<IRegistryKey> MemoryRegistry::CreateKey(RegistryRoot root, const std::wstring& path) {
  auto key = Create(root, AsCString(path));
  // Only a key already marked denied refuses; a key this call makes never is.
  if (key->denied) return nullptr;
  return std::make_unique<MemoryRegistryKey>(key);
}

void MemoryRegistry::SetValue(RegistryRoot root, const std::wstring& path, const std::wstring& name, uint32_t type,
                              const std::vector<uint8_t>& data) {
  auto key = Create(root, path);
  if (Key::Value* existing = key->FindValue(name)) {
    existing->type = type;
    existing->data = data;
  } else {
    key->values.push_back({name, type, data});
  }
}

void MemoryRegistry::SetString(RegistryRoot root, const std::wstring& path, const std::wstring& name,
                               const std::wstring& text, uint32_t type) {
  SetValue(root, path, name, type, ToUtf16Le(text));
}

// Makes the key if it is missing, then marks it. OpenKey, CreateKey and GetValue refuse it, while
// Find, and so KeyExists, still see it.
void MemoryRegistry::DenyAccess(RegistryRoot root, const std::wstring& path) { Create(root, path)->denied = true; }

bool MemoryRegistry::KeyExists(RegistryRoot root, const std::wstring& path) const {
  return Find(root, path) != nullptr;
}

std::vector<std::wstring> MemoryRegistry::ValueNames(RegistryRoot root, const std::wstring& path) const {
  std::vector<std::wstring> names;
  if (auto key = Find(root, path))
    for (const Key::Value& v : key->values) names.push_back(v.name);
  return names;
}

std::vector<std::wstring> MemoryRegistry::SubkeyNames(RegistryRoot root, const std::wstring& path) const {
  std::vector<std::wstring> names;
  if (auto key = Find(root, path))
    for (const auto& [folded, name] : key->subkeyNames) names.push_back(name);
  return names;
}

// The access mask is ignored; only a missing or denied key refuses.
std::unique_ptr<IRegistryKey> MemoryRegistry::OpenKey(RegistryRoot root, const std::wstring& path, uint32_t) {
  auto key = Find(root, AsCString(path));
  if (!key || key->denied) return nullptr;
  return std::make_unique<MemoryRegistryKey>(key);
}

bool MemoryRegistry::GetValue(RegistryRoot root, const std::wstring& path, const std::wstring& name, uint32_t* type,
                              void* data, uint32_t* size) {
  auto key = Find(root, AsCString(path));
  Key::Value* value = key && !key->denied ? key->FindValue(AsCString(name)) : nullptr;
  if (!value) return false;
  // An expandable string is expanded through ExpandVariables and reported as kRegSz, so the size
  // reported is that of the expanded text.
  if (value->type == kRegExpandSz)
    return CopyValue(kRegSz, ToUtf16Le(ExpandVariables(FromUtf16Le(value->data.data(), value->data.size()))), type,
                     data, size);
  return CopyValue(value->type, value->data, type, data, size);
}

bool MemoryRegistry::DeleteKeyTree(RegistryRoot root, const std::wstring& path) {
  // Removes the key and everything under it, denied or not; only a key that cannot be found fails.
  const std::optional<Child> child = FindChild(root, path);
  if (!child) return false;
  Remove(*child);
  return true;
}

// The last part is looked up directly among the parent's subkeys, so a link named last is found as
// the link key, never as its target. An empty last name gives nullopt.
std::optional<MemoryRegistry::Child> MemoryRegistry::FindChild(RegistryRoot root, const std::wstring& path) const {
  const auto [parentPath, name] = SplitLast(AsCString(path));
  auto parent = Find(root, parentPath);
  if (!parent || name.empty()) return std::nullopt;
  std::wstring folded = Folded(name);
  auto it = parent->subkeys.find(folded);
  if (it == parent->subkeys.end()) return std::nullopt;
  return Child{parent, std::move(folded), it->second};
}

void MemoryRegistry::Remove(const Child& child) {
  // Marking before erasing lets handles that still hold the subtree see it as deleted. Both of the
  // parent's maps lose the name.
  MarkDeleted(*child.key);
  child.parent->subkeys.erase(child.folded);
  child.parent->subkeyNames.erase(child.folded);
}

bool MemoryProcesses::RunningNames(std::vector<std::wstring>& out) {
  // out is cleared first, so a failed snapshot leaves it empty.
  out.clear();
  if (snapshotFails) return false;
  out = names;
  return true;
}

std::wstring MemorySystem::KnownFolderPath(KnownFolder folder) {
  auto it = knownFolders.find(folder);
  // A folder that was never set gives empty text.
  return it == knownFolders.end() ? std::wstring() : it->second;
}

std::optional<LocalTime> MemorySystem::LocalTimeOf(uint64_t fileTime) {
  return CalendarTimeOf(fileTime, utcOffsetMinutes);
}

std::optional<std::wstring> MemorySystem::EnvironmentVariable(const std::wstring& name) {
  // Names are compared without regard to case, as Windows treats environment names, and the first
  // match wins.
  for (const auto& [key, value] : environment)
    if (EqualsNoCase(key, name)) return value;
  return std::nullopt;
}

std::string MemorySystem::ToAnsi(const std::wstring& text) { return ToUtf8(text); }

// Releases one take of its named lock when destroyed. The last release removes the entry and wakes
// every waiter.
class MemorySessionLock : public ISessionLock {
 public:
  MemorySessionLock(MemorySystem& system, std::wstring name) : system_(system), name_(std::move(name)) {}
  ~MemorySessionLock() override {
    std::lock_guard guard(system_.lockMutex_);
    auto it = system_.locks_.find(name_);
    if (--it->second.count == 0) system_.locks_.erase(it);
    system_.lockReleased_.notify_all();
  }

 private:
  MemorySystem& system_;
  std::wstring name_;
};

// Waits up to waitMs for the name to be free: not marked as held elsewhere, and either untaken or
// taken by this same thread. That thread may take it again, and the count tracks how many takes
// are out. A wait that runs out gives nullptr.
std::unique_ptr<ISessionLock> MemorySystem::TakeLock(const std::wstring& name, uint32_t waitMs) {
  std::unique_lock guard(lockMutex_);
  const auto self = std::this_thread::get_id();
  // The predicate is tested before any wait, so a free lock is taken at once and a waitMs of 0
  // means a single test.
  const bool taken = lockReleased_.wait_for(guard, std::chrono::milliseconds(waitMs), [&] {
    auto it = locks_.find(name);
    return !heldElsewhere.count(name) && (it == locks_.end() || it->second.owner == self);
  });
  if (!taken) return nullptr;
  LockState& state = locks_[name];
  state.owner = self;
  ++state.count;
  return std::make_unique<MemorySessionLock>(*this, name);
}

void MemorySystem::ReleaseElsewhere(const std::wstring& name) {
  {
    std::lock_guard guard(lockMutex_);
    // Clearing the mark lets waiters succeed, and notifying after the guard ends lets them retake
    // lockMutex_ at once and test again.
    heldElsewhere.erase(name);
  }
  lockReleased_.notify_all();
}

// Throws rather than ending the process, so the caller can catch the exit and read its text.
void MemorySystem::ExitWithMessage(const std::wstring& text) { throw ProcessExit{text, 0}; }

void MemoryCookieStores::AddStore(const std::wstring& path, const std::map<std::wstring, uint32_t>& hosts) {
  // Also places a file at the path, sized 4096 bytes plus 512 per host, so that ReadHosts and
  // DeleteHosts find it; 3 hosts give 5632 bytes. A refusal set earlier is reset.
  files_.AddFile(path, 4096 + 512 * hosts.size());
  std::lock_guard lock(mutex_);
  stores_[Folded(path)] = Store{hosts, {}};
}

void MemoryCookieStores::Refuse(const std::wstring& path, StoreRefusal refusal) {
  std::lock_guard lock(mutex_);
  // With no store at the path, this makes an empty one that has no file behind it, so reads report
  // CannotOpen.
  stores_[Folded(path)].refusal = refusal;
}

std::map<std::wstring, uint32_t> MemoryCookieStores::Hosts(const std::wstring& path) const {
  std::lock_guard lock(mutex_);
  const auto it = stores_.find(Folded(path));
  return it == stores_.end() ? std::map<std::wstring, uint32_t>() : it->second.hosts;
}

CookieStoreRead MemoryCookieStores::ReadHosts(const std::wstring& path) {
  std::lock_guard lock(mutex_);
  const auto it = stores_.find(Folded(path));
  // An unknown path, or a store whose file has left the file system, reads as CannotOpen ahead of
  // any refusal set on it.
  if (it == stores_.end() || !files_.PathExists(path)) return {{}, StoreRefusal::CannotOpen, {}};
  if (it->second.refusal != StoreRefusal::None) return {{}, it->second.refusal, {}};
  CookieStoreRead read;
  // Hosts come in the map's sorted order, each once.
  for (const auto& [host, cookies] : it->second.hosts) read.hosts.push_back({host, cookies});
  return read;
}

CookieStoreClean MemoryCookieStores::DeleteHosts(const std::wstring& path, const std::vector<std::wstring>& hosts) {
  std::lock_guard lock(mutex_);
  const auto it = stores_.find(Folded(path));
  if (it == stores_.end() || !files_.PathExists(path)) return {0, StoreRefusal::CannotOpen, {}};
  if (it->second.refusal != StoreRefusal::None) return {0, it->second.refusal, {}};
  CookieStoreClean clean;
  // Hosts are matched exactly, case included, and unknown or repeated hosts add nothing. Example:
  // a store with example.com 3 and .example.com 2, asked for both, reports 5 deleted.
  for (const std::wstring& host : hosts) {
    const auto found = it->second.hosts.find(host);
    if (found == it->second.hosts.end()) continue;
    clean.deleted += found->second;
    it->second.hosts.erase(found);
  }
  return clean;
}

// Installs its services on construction, and the destructor installs an empty set, so the
// platform's services point at these members only while this object lives.
MemoryPlatform::MemoryPlatform() { Install(); }
void MemoryPlatform::Install() {
  platform::Install(Services{&files, &processes, &system, &ini, &recycleBin, &registry, &cookieStores});
}
MemoryPlatform::~MemoryPlatform() { platform::Install(Services{}); }

}  // namespace platform::memory
