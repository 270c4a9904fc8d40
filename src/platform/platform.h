// The operating-system services the portable core relies on. Nothing here includes
// windows.h: the Win32 build maps each call onto the named Win32 function
// (platform/win32), tests and the native benchmarks use the in-memory model
// (platform/memory).
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// File attribute bits, with the values the Windows file system uses.
inline constexpr uint32_t kAttrReadOnly = 0x1;
inline constexpr uint32_t kAttrHidden = 0x2;
inline constexpr uint32_t kAttrSystem = 0x4;
inline constexpr uint32_t kAttrDirectory = 0x10;
inline constexpr uint32_t kAttrNormal = 0x80;
inline constexpr uint32_t kAttrReparsePoint = 0x400;

// The predefined registry roots.
enum class RegistryRoot : uint32_t {
  None = 0,
  ClassesRoot,
  CurrentUser,
  LocalMachine,
  Users,
  CurrentConfig,
  DynData,
  PerformanceData,
};

// Registry value types, with the values Windows uses.
inline constexpr uint32_t kRegNone = 0;
inline constexpr uint32_t kRegSz = 1;
inline constexpr uint32_t kRegExpandSz = 2;
inline constexpr uint32_t kRegBinary = 3;
inline constexpr uint32_t kRegDword = 4;
inline constexpr uint32_t kRegMultiSz = 7;
inline constexpr uint32_t kRegQword = 11;
// Every right on a key (KEY_ALL_ACCESS), and the right to read it (KEY_READ).
inline constexpr uint32_t kKeyAllAccess = 0xF003F;
inline constexpr uint32_t kKeyRead = 0x20019;

struct FindEntry {
  std::wstring fullPath;  // folder of the pattern, a backslash, the entry's name
  size_t nameOffset = 0;  // where the name starts in fullPath
  // The name as the file system handed it back. Not always one plain name: a foreign or
  // damaged volume (or a Linux name under Wine) may give "..", or a name holding "\".
  std::wstring_view Name() const { return std::wstring_view(fullPath).substr(nameOffset); }
  bool isFolder = false;
  bool isDots = false;  // "." or ".."
  bool isReparsePoint = false;
  uint64_t size = 0;
  uint64_t lastWrite = 0;  // 100 ns units since 1601 (UTC), as the file system keeps it
};

// One FindFirstFileW / FindNextFileW walk; closes its handle when destroyed.
class IFindFile {
 public:
  virtual ~IFindFile() = default;
  virtual const FindEntry& Entry() const = 0;
  // Moves to the next entry; false once the last one has been passed.
  virtual bool Next() = 0;
};

// A file opened for appending (the cleaning log, a registry backup): every write lands
// whole at the file's end, whoever else appends to it meanwhile.
class IAppendFile {
 public:
  virtual ~IAppendFile() = default;
  virtual uint32_t Size() = 0;  // low 32 bits, as GetFileSize gives them
  virtual void Truncate() = 0;  // to zero length
  // True when every byte was written; a full disk writes none or part of them.
  virtual bool Write(const char* bytes, size_t count) = 0;
  // Writes what was written through to the disk (FlushFileBuffers).
  virtual bool Flush() = 0;
  // GetFinalPathNameByHandleW: the file this handle reaches; empty when unreadable.
  virtual std::wstring FinalPath() = 0;
};

enum class EntryKind : uint8_t { File, Folder };

enum class OpenMode : uint8_t {
  // Deletion and attribute writing, sharing everything: what DeleteFileW asks.
  Deleting,
  // The write probe: writing and deletion, granting others only delete sharing. Fails
  // while any other holder reads or writes the file, and for a read-only file.
  ProbingWrite,
};

// One file or folder opened by its own handle (IFileSystem::OpenEntry), so that what is
// checked is what gets deleted. Closed when destroyed.
class IOpenEntry {
 public:
  virtual ~IOpenEntry() = default;
  // GetFinalPathNameByHandleW of the opened object; empty when it cannot be read.
  virtual std::wstring FinalPath() = 0;
  virtual uint32_t Attributes() = 0;  // 0 when they cannot be read
  virtual uint32_t Size() = 0;        // low 32 bits, as GetFileSize gives them
  virtual bool SetAttributes(uint32_t attributes) = 0;
  // Marks the object for deletion (FileDispositionInfo); it is gone once every handle
  // to it is closed. Fails for a read-only entry and a folder that is not empty.
  virtual bool Delete() = 0;
};

class IFileSystem {
 public:
  virtual ~IFileSystem() = default;
  // Null when nothing matches the pattern or its folder does not exist. Wildcards
  // "*" and "?" in the last part, matched without regard to letter case.
  virtual std::unique_ptr<IFindFile> FindFirst(const std::wstring& pattern) = 0;
  virtual std::optional<uint32_t> GetAttributes(const std::wstring& path) = 0;
  // Opens a file or folder by its own handle, not what a final link on the path points
  // at (FILE_FLAG_OPEN_REPARSE_POINT). Null when it is missing, held by another program
  // that does not share deletion, or refused by the mode; a folder never opens as a
  // file. Links on the way to it are followed, and so, under Wine, is a final Unix
  // symbolic link: only the handle's FinalPath tells what was opened.
  virtual std::unique_ptr<IOpenEntry> OpenEntry(const std::wstring& path, EntryKind kind, OpenMode mode) = 0;
  // The path by which the file system reaches the folder (GetFinalPathNameByHandleW):
  // links on the way resolved, short names long, letter case as stored. Empty when
  // it cannot be opened.
  virtual std::wstring FinalPath(const std::wstring& folder) = 0;
  virtual bool PathExists(const std::wstring& path) = 0;
  // Opens or creates a file for appending only (FILE_APPEND_DATA), sharing writing;
  // null when that fails.
  virtual std::unique_ptr<IAppendFile> OpenForAppend(const std::wstring& path) = 0;
  // Creates a file that must not exist yet (CREATE_NEW) and opens it for appending,
  // sharing reading; null when it exists or cannot be created.
  virtual std::unique_ptr<IAppendFile> CreateForAppend(const std::wstring& path) = 0;
  // Creates the file when it is missing (open-always, sharing every way) and closes it.
  virtual bool CreateIfMissing(const std::wstring& path) = 0;
  // CreateDirectoryW; true when the folder is there afterwards, made now or before.
  virtual bool CreateFolder(const std::wstring& path) = 0;
  // The file's whole contents; nothing when it cannot be read or is longer than maxBytes.
  virtual std::optional<std::string> ReadWhole(const std::wstring& path, size_t maxBytes) = 0;
  // CopyFileW: the file with its contents and attributes, over what is at to.
  virtual bool CopyWhole(const std::wstring& from, const std::wstring& to) = 0;
  // Writes the file's contents through to the disk (FlushFileBuffers).
  virtual bool FlushFile(const std::wstring& path) = 0;
  // MoveFileExW replacing what is at to, written through: to is then either what it
  // was or all of from, whenever the program or the machine stops.
  virtual bool MoveOver(const std::wstring& from, const std::wstring& to) = 0;
};

// Private-profile (ini) files: GetPrivateProfileStringW and its kin. Section and key
// names are matched without regard to letter case; every write reaches the file at once.
class IIniFiles {
 public:
  virtual ~IIniFiles() = default;
  // The value, or the default when the key (or the file) is missing, cut to fit a
  // buffer of bufferChars characters with its terminating zero. With no key: the
  // section's key names, each followed by a zero.
  virtual std::wstring ReadString(const std::wstring& path, const std::wstring& section, const std::wstring* key,
                                  const std::wstring& defaultValue, size_t bufferChars) = 0;
  // The value read as an integer (sign and leading blanks allowed; reading stops at the
  // first character that is not a digit); the default when the key is missing or empty.
  virtual int32_t ReadInt(const std::wstring& path, const std::wstring& section, const std::wstring& key,
                          int32_t defaultValue) = 0;
  // Creates the file, section and key as needed.
  virtual bool WriteString(const std::wstring& path, const std::wstring& section, const std::wstring& key,
                           const std::wstring& value) = 0;
};

// One open registry key (RegOpenKeyExW); closed when destroyed.
class IRegistryKey {
 public:
  virtual ~IRegistryKey() = default;
  // RegEnumValueW / RegEnumKeyExW: the name at the index, read whole whatever its
  // length; false once the index passes the last entry.
  virtual bool EnumValue(uint32_t index, std::wstring& name) = 0;
  virtual bool EnumKey(uint32_t index, std::wstring& name) = 0;
  // RegQueryValueExW of a value of this key into data (*size bytes). On success *size
  // is the data's size; false when the value is missing or does not fit, and then the
  // buffer's contents are undefined.
  virtual bool QueryValue(const std::wstring& name, uint32_t* type, void* data, uint32_t* size) = 0;
  // RegQueryValueW: the default value of a subkey, as text, with the same results.
  virtual bool QueryDefaultValue(const std::wstring& subkey, void* data, uint32_t* size) = 0;
  // The value's type and data, whole, read with the size the registry reports for it
  // however large; false when it is missing or cannot be read.
  virtual bool ReadValue(const std::wstring& name, uint32_t& type, std::vector<uint8_t>& data) = 0;
  // RegSetValueExW: creates or replaces the value with exactly these bytes.
  virtual bool SetValue(const std::wstring& name, uint32_t type, const std::vector<uint8_t>& data) = 0;
  virtual bool DeleteValue(const std::wstring& name) = 0;
};

class IRegistry {
 public:
  virtual ~IRegistry() = default;
  // Null when the key is missing or the access is refused.
  virtual std::unique_ptr<IRegistryKey> OpenKey(RegistryRoot root, const std::wstring& path, uint32_t access) = 0;
  // SHGetValueW: a value of root\path read in one call; expandable text comes back
  // expanded, as plain text. Same results as QueryValue.
  virtual bool GetValue(RegistryRoot root, const std::wstring& path, const std::wstring& name, uint32_t* type,
                        void* data, uint32_t* size) = 0;
  // SHDeleteKeyW: the key with all its subkeys and values.
  virtual bool DeleteKeyTree(RegistryRoot root, const std::wstring& path) = 0;
  // Whether the key itself is a registry link (REG_OPTION_CREATE_LINK, its value
  // "SymbolicLinkValue" of type REG_LINK): opening it by path lands in its target.
  virtual bool IsLink(RegistryRoot root, const std::wstring& path) = 0;
  // Deletes the key when it has no value and no subkey; never a link, nor through one
  // at its end (REG_OPTION_OPEN_LINK). False when it is not there, not empty, or refused.
  virtual bool DeleteEmptyKey(RegistryRoot root, const std::wstring& path) = 0;
  // RegCreateKeyExW with every right: opens the key, creating it and the keys on the
  // way when missing; null when that is refused.
  virtual std::unique_ptr<IRegistryKey> CreateKey(RegistryRoot root, const std::wstring& path) = 0;
};

// The recycle bin of all drives together.
class IRecycleBin {
 public:
  virtual ~IRecycleBin() = default;
  virtual bool Query(uint64_t* totalBytes, uint64_t* items) = 0;
  // SHEmptyRecycleBinW flags: 1 no confirmation, 2 no progress window, 4 no sound.
  virtual bool Empty(uint32_t flags) = 0;
};

class IProcesses {
 public:
  virtual ~IProcesses() = default;
  // Replaces names with the executable names (no folder) of the running processes,
  // in snapshot order; false, with names empty, when no snapshot could be taken.
  virtual bool RunningNames(std::vector<std::wstring>& names) = 0;
};

enum class KnownFolder { Profile, ProgramFiles, AppData, LocalAppData, CommonDocuments, Documents, CommonAppData };

struct LocalTime {
  int year, month, day, hour, minute, second;
};
// The calendar time of a file time (100 ns units since 1601, UTC) shifted by an offset
// from UTC, in the proleptic Gregorian calendar.
LocalTime CalendarTimeOf(uint64_t fileTime, int32_t offsetMinutes = 0);

// A named lock shared by every process of the user's session. Held until destroyed,
// which must happen on the thread that took it.
class ISessionLock {
 public:
  virtual ~ISessionLock() = default;
};

class ISystem {
 public:
  virtual ~ISystem() = default;
  virtual std::wstring ModulePath() = 0;  // full path of the program file
  virtual std::wstring TempPath() = 0;    // with its trailing backslash
  virtual std::wstring WindowsFolder() = 0;
  virtual std::wstring KnownFolderPath(KnownFolder folder) = 0;  // empty when unknown
  virtual std::optional<std::wstring> EnvironmentVariable(const std::wstring& name) = 0;
  virtual std::optional<LocalTime> Now() = 0;
  // A file time (100 ns units since 1601, UTC) in the local time; nothing when out of range.
  virtual std::optional<LocalTime> LocalTimeOf(uint64_t fileTime) = 0;
  // Whether the process runs with administrator rights (elevated, where the system elevates).
  virtual bool IsElevated() = 0;
  // Whether the user's display language is Chinese (GetUserDefaultUILanguage, any region).
  virtual bool UiLanguageIsChinese() = 0;
  // What the shell shows for an item ID list as the registry stores one (a file's path, or
  // a place's display name); empty when the bytes are not a well-formed list.
  virtual std::wstring ShellItemName(const std::vector<uint8_t>& idList) = 0;
  // The text in the system's ANSI code page, without a terminating zero.
  virtual std::string ToAnsi(const std::wstring& text) = 0;
  // Takes the named lock (a mutex of the user's, shared by all their sessions), waiting at
  // most waitMs for another holder to let go; null when it stays held. A thread may take
  // again a lock it holds. A lock whose holder ended without letting go is free.
  virtual std::unique_ptr<ISessionLock> TakeLock(const std::wstring& name, uint32_t waitMs) = 0;
  // Shows the text in a message box with an OK button, then ends the process with
  // exit code 0. The in-memory system throws ProcessExit instead.
  [[noreturn]] virtual void ExitWithMessage(const std::wstring& text) = 0;
};

class ICookieStores;

struct Services {
  IFileSystem* files = nullptr;
  IProcesses* processes = nullptr;
  ISystem* system = nullptr;
  IIniFiles* ini = nullptr;
  IRecycleBin* recycleBin = nullptr;
  IRegistry* registry = nullptr;
  ICookieStores* cookieStores = nullptr;
};

// The process-wide services: the program installs the Win32 ones at start-up, tests
// install the in-memory ones. Not thread-safe: install before any worker starts.
void Install(const Services& services);
// The services installed now: what a scope that replaces one of them puts back.
const Services& InstalledServices();
IFileSystem& Files();
IProcesses& Processes();
ISystem& System();
IIniFiles& IniFiles();
IRecycleBin& RecycleBinOfAllDrives();
IRegistry& Registry();
ICookieStores& CookieStores();

}  // namespace platform
