// In-memory model of the platform services: a case-blind file tree with attributes,
// files held open by other programs and folder links; a settable process list; a
// system whose folders, clock and exit are set by the test.
#pragma once

#include <atomic>
#include <condition_variable>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "platform/cookie_stores.h"
#include "platform/platform.h"

namespace platform::memory {

// Thrown by MemorySystem::ExitWithMessage where the real system ends the process.
struct ProcessExit {
  std::wstring message;
  int exitCode;
};

// Safe to use from several threads at once.
class MemoryFileSystem : public IFileSystem {
 public:
  MemoryFileSystem();
  ~MemoryFileSystem() override;

  // Set-up. Paths are absolute ("C:\a\b"); missing parent folders are created.
  void AddFolder(const std::wstring& path);
  void AddFile(const std::wstring& path, uint64_t size = 0, uint32_t attributes = kAttrNormal);
  // An entry whose name a foreign or damaged file system hands back as it is: ".." or
  // a name holding "\\". It is listed, but no path reaches it.
  void AddForeignEntry(const std::wstring& folder, const std::wstring& name, bool isFolder);
  // A folder entry that leads to another folder (a junction or directory link): it is
  // listed with the reparse-point attribute and paths through it reach the target.
  void AddFolderLink(const std::wstring& path, const std::wstring& target);
  // A file symbolic link, as Windows keeps one: listed as a reparse point; opening it by
  // path reaches the target, opening the entry itself (OpenEntry) reaches the link.
  void AddFileLink(const std::wstring& path, const std::wstring& target);
  // Removes a file, link or folder with all it holds, whatever its attributes.
  void Remove(const std::wstring& path);
  void SetAttributes(const std::wstring& path, uint32_t attributes);
  // The last-write time a listing gives the entry (100 ns units since 1601, UTC).
  void SetLastWrite(const std::wstring& path, uint64_t fileTime);
  // A folder that refuses changes to what it holds (Linux's immutable flag under Wine):
  // a request to delete an entry of it is granted, and the entry stays.
  void SetImmutable(const std::wstring& folder);
  enum class Sharing {
    // Another program opens the file for reading and writing without sharing either:
    // the write probe and deletion fail until the hold is released.
    Nothing,
    // Another program reads it sharing reading and writing but not deletion, as the ini
    // reader does: reads and writes go on, deletion and a replace are refused.
    ReadingAndWriting,
  };
  int HoldOpen(const std::wstring& path, Sharing sharing = Sharing::Nothing);
  void Release(int hold);
  std::string FileBytes(const std::wstring& path) const;
  void SetFileBytes(const std::wstring& path, const std::string& bytes);
  size_t FileCount() const;  // files below every drive, links not followed
  // Entries opened (OpenEntry) and not yet closed.
  size_t OpenEntryCount() const { return openEntries_; }
  // Bytes that writes may still add, every file together; unset, no limit. A write that
  // does not fit writes nothing and fails, as on a full disk.
  std::optional<uint64_t> spaceLeft;
  // Called with an opened entry's final path as its deletion is about to be marked, on
  // the deleting thread: a test acts there as the user or another thread would then.
  std::function<void(const std::wstring&)> onDelete;
  // Called with the path of every entry about to be opened, on the opening thread.
  std::function<void(const std::wstring&)> onOpen;

  std::unique_ptr<IFindFile> FindFirst(const std::wstring& pattern) override;
  std::optional<uint32_t> GetAttributes(const std::wstring& path) override;
  std::unique_ptr<IOpenEntry> OpenEntry(const std::wstring& path, EntryKind kind, OpenMode mode) override;
  std::wstring FinalPath(const std::wstring& folder) override;
  bool PathExists(const std::wstring& path) override;
  std::unique_ptr<IAppendFile> OpenForAppend(const std::wstring& path) override;
  std::unique_ptr<IAppendFile> CreateForAppend(const std::wstring& path) override;
  bool CreateIfMissing(const std::wstring& path) override;
  bool CreateFolder(const std::wstring& path) override;
  std::optional<std::string> ReadWhole(const std::wstring& path, size_t maxBytes) override;
  bool CopyWhole(const std::wstring& from, const std::wstring& to) override;
  bool FlushFile(const std::wstring& path) override;
  bool MoveOver(const std::wstring& from, const std::wstring& to) override;

  struct Node;

 private:
  // The node a path reaches, the folder holding it, and the path the node has once
  // every link on the way is resolved (its final path), in stored letter case.
  struct Resolved {
    std::shared_ptr<Node> node, parent;
    std::wstring finalPath;
  };
  Resolved Walk(const std::wstring& path, bool followLastLink) const;
  std::shared_ptr<Node> Resolve(const std::wstring& path, bool followLastLink) const {
    return Walk(path, followLastLink).node;
  }
  std::shared_ptr<Node> Create(const std::wstring& path, bool folder);

  // Every call holds this while it reads or changes the tree: a scan probes files on
  // threads of its own while its worker walks and deletes.
  std::unique_lock<std::recursive_mutex> Lock() const { return std::unique_lock(mutex_); }

  mutable std::recursive_mutex mutex_;
  std::shared_ptr<Node> root_;  // holds the drives ("C:") as its children
  std::map<int, std::pair<std::shared_ptr<Node>, Sharing>> holds_;
  std::atomic<size_t> openEntries_{0};
  int nextHold_ = 1;
};

// A reader and writer of ini files kept in the in-memory file system, as UTF-8 text
// (this model's ANSI code page), with the private-profile rules of Windows.
class MemoryIniFiles : public IIniFiles {
 public:
  explicit MemoryIniFiles(MemoryFileSystem& files) : files_(files) {}
  std::wstring ReadString(const std::wstring& path, const std::wstring& section, const std::wstring* key,
                          const std::wstring& defaultValue, size_t bufferChars) override;
  int32_t ReadInt(const std::wstring& path, const std::wstring& section, const std::wstring& key,
                  int32_t defaultValue) override;
  bool WriteString(const std::wstring& path, const std::wstring& section, const std::wstring& key,
                   const std::wstring& value) override;

 private:
  MemoryFileSystem& files_;
};

class MemoryRecycleBin : public IRecycleBin {
 public:
  uint64_t items = 0;
  uint64_t bytes = 0;
  bool queryFails = false;
  int emptyFailures = 0;             // how many Empty calls fail before one succeeds
  std::vector<uint32_t> emptyCalls;  // the flags of every Empty call

  bool Query(uint64_t* totalBytes, uint64_t* itemCount) override;
  bool Empty(uint32_t flags) override;
};

// A registry of keys with typed values: subkeys enumerate in name order (ignoring
// case), values in the order they were first set; names are matched ignoring case. The
// registry calls take names as C strings, up to their first zero, as the Win32 calls do;
// set-up may store names holding a zero, as the native API can, and enumeration gives
// them whole.
class MemoryRegistry : public IRegistry {
 public:
  MemoryRegistry();
  ~MemoryRegistry() override;

  // Set-up; missing keys on the path are created.
  void SetValue(RegistryRoot root, const std::wstring& path, const std::wstring& name, uint32_t type,
                const std::vector<uint8_t>& data);
  // Text stored as Windows stores it: UTF-16LE with its terminating zero.
  void SetString(RegistryRoot root, const std::wstring& path, const std::wstring& name, const std::wstring& text,
                 uint32_t type = kRegSz);
  // Opening the key then fails, as for a user without the right.
  void DenyAccess(RegistryRoot root, const std::wstring& path);
  // A registry link: opening path (or a path through it) lands in target.
  void AddKeyLink(RegistryRoot root, const std::wstring& path, RegistryRoot targetRoot, const std::wstring& target);
  bool KeyExists(RegistryRoot root, const std::wstring& path) const;
  std::vector<std::wstring> ValueNames(RegistryRoot root, const std::wstring& path) const;
  std::vector<std::wstring> SubkeyNames(RegistryRoot root, const std::wstring& path) const;

  std::unique_ptr<IRegistryKey> OpenKey(RegistryRoot root, const std::wstring& path, uint32_t access) override;
  bool GetValue(RegistryRoot root, const std::wstring& path, const std::wstring& name, uint32_t* type, void* data,
                uint32_t* size) override;
  bool DeleteKeyTree(RegistryRoot root, const std::wstring& path) override;
  bool IsLink(RegistryRoot root, const std::wstring& path) override;
  bool DeleteEmptyKey(RegistryRoot root, const std::wstring& path) override;
  // Missing keys on the path are created; null for a key whose access is denied.
  std::unique_ptr<IRegistryKey> CreateKey(RegistryRoot root, const std::wstring& path) override;

  struct Key;

 private:
  // The key at path, links on the way followed, and the last one too when followLast is set.
  std::shared_ptr<Key> Find(RegistryRoot root, const std::wstring& path, bool followLast = true, int depth = 0) const;
  std::shared_ptr<Key> Create(RegistryRoot root, const std::wstring& path);
  // The key at path itself (a link not followed) with the key that holds it.
  struct Child {
    std::shared_ptr<Key> parent;
    std::wstring folded;  // the key's name, as its parent keys it
    std::shared_ptr<Key> key;
  };
  std::optional<Child> FindChild(RegistryRoot root, const std::wstring& path) const;
  // Takes the key and all below it out of its parent.
  void Remove(const Child& child);

  std::map<RegistryRoot, std::shared_ptr<Key>> roots_;
};

class MemoryProcesses : public IProcesses {
 public:
  std::vector<std::wstring> names;
  bool snapshotFails = false;

  bool RunningNames(std::vector<std::wstring>& out) override;
};

class MemorySystem : public ISystem {
 public:
  std::wstring modulePath = L"C:\\Program Files\\QuibCleaner\\QuibCleaner.exe";
  std::wstring tempPath = L"C:\\Users\\user\\AppData\\Local\\Temp\\";
  std::wstring windowsFolder = L"C:\\Windows";
  std::map<KnownFolder, std::wstring> knownFolders;
  std::map<std::wstring, std::wstring> environment;
  std::optional<LocalTime> now = LocalTime{2026, 12, 13, 9, 5, 7};
  bool elevated = true;

  std::wstring ModulePath() override { return modulePath; }
  std::wstring TempPath() override { return tempPath; }
  std::wstring WindowsFolder() override { return windowsFolder; }
  std::wstring KnownFolderPath(KnownFolder folder) override;
  std::optional<std::wstring> EnvironmentVariable(const std::wstring& name) override;
  std::optional<LocalTime> Now() override { return now; }
  // This model's local time is UTC shifted by utcOffsetMinutes.
  std::optional<LocalTime> LocalTimeOf(uint64_t fileTime) override;
  int utcOffsetMinutes = 0;
  bool IsElevated() override { return elevated; }
  bool UiLanguageIsChinese() override { return chineseUi; }
  bool chineseUi = false;
  // The names given to item ID lists; any other list has none.
  std::wstring ShellItemName(const std::vector<uint8_t>& idList) override {
    const auto it = shellNames.find(idList);
    return it == shellNames.end() ? std::wstring() : it->second;
  }
  std::map<std::vector<uint8_t>, std::wstring> shellNames;
  // This model's ANSI code page is UTF-8.
  std::string ToAnsi(const std::wstring& text) override;
  // Locks are held per thread, as mutexes are; one named in heldElsewhere is held by
  // another process for as long as it stays there.
  std::unique_ptr<ISessionLock> TakeLock(const std::wstring& name, uint32_t waitMs) override;
  [[noreturn]] void ExitWithMessage(const std::wstring& text) override;

  std::set<std::wstring> heldElsewhere;
  // The other process lets go of a lock named in heldElsewhere (any thread).
  void ReleaseElsewhere(const std::wstring& name);

 private:
  friend class MemorySessionLock;
  struct LockState {
    std::thread::id owner;
    int count = 0;
  };
  std::mutex lockMutex_;
  std::condition_variable lockReleased_;
  std::map<std::wstring, LockState> locks_;
};

// Cookie stores as hosts with their cookie counts, each store a file of the file system
// too, so that a scan finds it where a browser keeps it.
class MemoryCookieStores : public ICookieStores {
 public:
  explicit MemoryCookieStores(MemoryFileSystem& files) : files_(files) {}
  // A store at the path holding these hosts' cookies; its file is made as well.
  void AddStore(const std::wstring& path, const std::map<std::wstring, uint32_t>& hosts);
  // From now on the store is neither read nor changed, for this reason.
  void Refuse(const std::wstring& path, StoreRefusal refusal);
  // The store's hosts and their counts now.
  std::map<std::wstring, uint32_t> Hosts(const std::wstring& path) const;

  CookieStoreRead ReadHosts(const std::wstring& path) override;
  CookieStoreClean DeleteHosts(const std::wstring& path, const std::vector<std::wstring>& hosts) override;

 private:
  struct Store {
    std::map<std::wstring, uint32_t> hosts;
    StoreRefusal refusal = StoreRefusal::None;
  };
  MemoryFileSystem& files_;
  mutable std::mutex mutex_;
  std::map<std::wstring, Store> stores_;  // by path, letter case folded
};

// Every service, installed as the process-wide services while it lives.
class MemoryPlatform {
 public:
  MemoryPlatform();
  ~MemoryPlatform();
  MemoryPlatform(const MemoryPlatform&) = delete;
  MemoryPlatform& operator=(const MemoryPlatform&) = delete;
  // Installs these services again, after another platform's time.
  void Install();

  MemoryFileSystem files;
  MemoryProcesses processes;
  MemorySystem system;
  MemoryIniFiles ini{files};
  MemoryRecycleBin recycleBin;
  MemoryRegistry registry;
  MemoryCookieStores cookieStores{files};
};

}  // namespace platform::memory
