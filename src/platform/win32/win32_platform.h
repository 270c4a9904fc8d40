// The platform services over the real Win32 calls: a literal mapping, no behaviour
// of its own.
#pragma once

#include "platform/platform.h"
#include "platform/sqlite/sqlite_cookie_stores.h"

namespace platform::win32 {

// Declares one Win32 implementation of each platform service interface (file system, INI files,
// registry, recycle bin, processes, system) and Win32Platform, which holds one of each plus the
// SQLite cookie stores as plain members. The service classes hold no state of their own; each
// method overrides its interface method directly. Code elsewhere reaches them through the platform
// interfaces, so they serve calls only while a Win32Platform has them installed.
class Win32FileSystem : public IFileSystem {
 public:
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
};

class Win32IniFiles : public IIniFiles {
 public:
  // Only here is the key passed by pointer, so a caller can pass no key at all; bufferChars sets
  // how many characters the read may hold.
  std::wstring ReadString(const std::wstring& path, const std::wstring& section, const std::wstring* key,
                          const std::wstring& defaultValue, size_t bufferChars) override;
  int32_t ReadInt(const std::wstring& path, const std::wstring& section, const std::wstring& key,
                  int32_t defaultValue) override;
  bool WriteString(const std::wstring& path, const std::wstring& section, const std::wstring& key,
                   const std::wstring& value) override;
};

class Win32Registry : public IRegistry {
 public:
  std::unique_ptr<IRegistryKey> OpenKey(RegistryRoot root, const std::wstring& path, uint32_t access) override;
  // The out-parameters follow the registry call's pattern: type and data receive the value, and
  // size is passed by pointer so the call can read and update it.
  bool GetValue(RegistryRoot root, const std::wstring& path, const std::wstring& name, uint32_t* type, void* data,
                uint32_t* size) override;
  bool DeleteKeyTree(RegistryRoot root, const std::wstring& path) override;
  bool IsLink(RegistryRoot root, const std::wstring& path) override;
  bool DeleteEmptyKey(RegistryRoot root, const std::wstring& path) override;
  std::unique_ptr<IRegistryKey> CreateKey(RegistryRoot root, const std::wstring& path) override;
};

// Query reports through out-pointers and returns whether the query succeeded; Empty passes its
// flags on unchanged.
class Win32RecycleBin : public IRecycleBin {
 public:
  bool Query(uint64_t* totalBytes, uint64_t* items) override;
  bool Empty(uint32_t flags) override;
};

class Win32Processes : public IProcesses {
 public:
  bool RunningNames(std::vector<std::wstring>& names) override;
};

// Process-level facts: paths, environment, clock, elevation, UI language, text conversion and a
// named lock.
class Win32System : public ISystem {
 public:
  std::wstring ModulePath() override;
  std::wstring TempPath() override;
  std::wstring WindowsFolder() override;
  std::wstring KnownFolderPath(KnownFolder folder) override;
  std::optional<std::wstring> EnvironmentVariable(const std::wstring& name) override;
  std::optional<LocalTime> Now() override;
  std::optional<LocalTime> LocalTimeOf(uint64_t fileTime) override;
  bool IsElevated() override;
  bool UiLanguageIsChinese() override;
  std::wstring ShellItemName(const std::vector<uint8_t>& idList) override;
  std::string ToAnsi(const std::wstring& text) override;
  // The lock is returned as an owned object, so it is held for as long as the caller keeps that
  // object.
  std::unique_ptr<ISessionLock> TakeLock(const std::wstring& name, uint32_t waitMs) override;
  // Declared [[noreturn]], so callers need no code after the call and the compiler may assume
  // control never comes back.
  [[noreturn]] void ExitWithMessage(const std::wstring& text) override;
};

// Every service, installed as the process-wide services while it lives.
class Win32Platform {
 public:
  Win32Platform();
  ~Win32Platform();
  // Copying is deleted, so the installed services stay bound to this one object's lifetime.
  Win32Platform(const Win32Platform&) = delete;
  Win32Platform& operator=(const Win32Platform&) = delete;

  // Members are constructed in declaration order and destroyed in reverse, so the cookie stores
  // are torn down first.
  Win32FileSystem files;
  Win32Processes processes;
  Win32System system;
  Win32IniFiles ini;
  Win32RecycleBin recycleBin;
  Win32Registry registry;
  // The one member that is not a Win32 class: the cookie stores come from the SQLite
  // implementation.
  SqliteCookieStores cookieStores;
};

}  // namespace platform::win32
