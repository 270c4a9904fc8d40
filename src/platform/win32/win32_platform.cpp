#include "platform/win32/win32_platform.h"

// windows.h comes first: the other system headers build on it.
#include <windows.h>

#include <sddl.h>
#include <shellapi.h>
#include <shlobj.h>
#include <shlwapi.h>
#include <tlhelp32.h>

#include <algorithm>
#include <cstring>
#include <ctime>
#include <vector>

#include "platform/text.h"
#include "platform/win32/unique_handle.h"

namespace platform::win32 {

namespace {

class Win32Find : public IFindFile {
 public:
  Win32Find(UniqueFind handle, const WIN32_FIND_DATAW& data, std::wstring folderPrefix) : handle_(std::move(handle)) {
    entry_.fullPath = std::move(folderPrefix);
    entry_.nameOffset = entry_.fullPath.size();
    Fill(data);
  }
  const FindEntry& Entry() const override { return entry_; }
  bool Next() override {
    WIN32_FIND_DATAW data;
    if (!FindNextFileW(handle_.Get(), &data)) return false;  // ERROR_NO_MORE_FILES or a failure: the walk ends
    Fill(data);
    return true;
  }

 private:
  void Fill(const WIN32_FIND_DATAW& data) {
    entry_.fullPath.resize(entry_.nameOffset);
    entry_.fullPath += data.cFileName;
    const wchar_t* name = data.cFileName;
    entry_.isDots = name[0] == L'.' && (name[1] == 0 || (name[1] == L'.' && name[2] == 0));
    entry_.isFolder = (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    entry_.isReparsePoint = (data.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
    entry_.size = (uint64_t(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
    entry_.lastWrite = (uint64_t(data.ftLastWriteTime.dwHighDateTime) << 32) | data.ftLastWriteTime.dwLowDateTime;
  }

  UniqueFind handle_;
  FindEntry entry_;
};

// The final path of a handle opened by path, which names the drive it was opened on.
std::wstring FinalPathOf(HANDLE handle, const std::wstring& openedPath) {
  std::wstring path(MAX_PATH, L'\0');
  DWORD length = GetFinalPathNameByHandleW(handle, path.data(), DWORD(path.size()), FILE_NAME_NORMALIZED);
  if (length >= path.size()) {  // too small: the length asked for counts the terminating zero
    path.assign(length, L'\0');
    length = GetFinalPathNameByHandleW(handle, path.data(), DWORD(path.size()), FILE_NAME_NORMALIZED);
    if (length >= path.size()) length = 0;
  }
  if (length > 0 || GetLastError() != ERROR_MORE_DATA) {
    path.resize(length);
    return path;
  }
  // Wine gives no final path longer than MAX_PATH, whatever the buffer. The file's path
  // on its volume is read instead, and put after the drive it was opened on, once that
  // drive is known to be the file's volume: a link to another volume is never taken
  // for the file it replaced.
  const std::wstring_view opened(openedPath);
  const size_t drive = opened.starts_with(L"\\\\?\\") ? 4 : 0;
  if (opened.size() < drive + 3 || opened[drive + 1] != L':' || opened[drive + 2] != L'\\') return std::wstring();
  const std::wstring root = std::wstring(opened.substr(drive, 3));
  DWORD handleSerial = 0, driveSerial = 0;
  if (!GetVolumeInformationByHandleW(handle, nullptr, 0, &handleSerial, nullptr, nullptr, nullptr, 0) ||
      !GetVolumeInformationW(root.c_str(), nullptr, 0, &driveSerial, nullptr, nullptr, nullptr, 0) ||
      handleSerial != driveSerial)
    return std::wstring();
  std::vector<uint8_t> info(sizeof(FILE_NAME_INFO) + 32768 * sizeof(wchar_t));
  if (!GetFileInformationByHandleEx(handle, FileNameInfo, info.data(), DWORD(info.size()))) return std::wstring();
  const auto* name = reinterpret_cast<const FILE_NAME_INFO*>(info.data());
  return L"\\\\?\\" + root.substr(0, 2) + std::wstring(name->FileName, name->FileNameLength / sizeof(wchar_t));
}

// The path in its "\\?\" form, which the system takes as it is: longer than MAX_PATH,
// and with names the Win32 path rules would change or take for a device ("aux.txt",
// "nul", "com1.log", a trailing dot or space), as a foreign volume or another system
// may have made them. Only a full path made of plain names is given that form: in it
// "." and ".." and doubled or forward slashes are not resolved any more.
std::wstring ExtendedPath(const std::wstring& path) {
  const bool drive = path.size() >= 3 && path[1] == L':' && path[2] == L'\\';
  const bool unc = path.size() > 2 && path[0] == L'\\' && path[1] == L'\\' && path[2] != L'?' && path[2] != L'.';
  if (!drive && !unc) return path;
  if (path.find(L'/') != std::wstring::npos || path.find(L"\\\\", unc ? 2 : 0) != std::wstring::npos ||
      path.find(L"\\.\\") != std::wstring::npos || path.find(L"\\..\\") != std::wstring::npos ||
      path.ends_with(L"\\.") || path.ends_with(L"\\.."))
    return path;
  return unc ? L"\\\\?\\UNC\\" + path.substr(2) : L"\\\\?\\" + path;
}

class Win32AppendFile : public IAppendFile {
 public:
  Win32AppendFile(UniqueFile file, std::wstring path) : file_(std::move(file)), path_(std::move(path)) {}
  uint32_t Size() override { return GetFileSize(file_.Get(), nullptr); }
  void Truncate() override {
    // An append-only handle cannot shorten its file: a second handle, for writing, does,
    // when it reaches the same file (the name may have been swapped for a link since).
    UniqueFile writer(CreateFileW(path_.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                  OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
    const std::wstring final = FinalPathOf(file_.Get(), path_);
    // A failure leaves the log as it was: it only grows.
    if (writer && !final.empty() && EqualsNoCase(final, FinalPathOf(writer.Get(), path_))) SetEndOfFile(writer.Get());
  }
  bool Write(const char* bytes, size_t count) override {
    DWORD written = 0;
    return count <= MAXDWORD && WriteFile(file_.Get(), bytes, DWORD(count), &written, nullptr) && written == count;
  }
  bool Flush() override { return FlushFileBuffers(file_.Get()) != 0; }
  std::wstring FinalPath() override { return FinalPathOf(file_.Get(), path_); }

 private:
  UniqueFile file_;
  std::wstring path_;
};

class Win32OpenEntry : public IOpenEntry {
 public:
  Win32OpenEntry(UniqueFile file, std::wstring path) : file_(std::move(file)), path_(std::move(path)) {}
  std::wstring FinalPath() override { return FinalPathOf(file_.Get(), path_); }
  uint32_t Attributes() override {
    FILE_BASIC_INFO info;
    if (!GetFileInformationByHandleEx(file_.Get(), FileBasicInfo, &info, sizeof(info))) return 0;
    return info.FileAttributes;
  }
  uint32_t Size() override { return GetFileSize(file_.Get(), nullptr); }
  bool SetAttributes(uint32_t attributes) override {
    FILE_BASIC_INFO info = {};  // times of zero are left as they are
    info.FileAttributes = attributes;
    return SetFileInformationByHandle(file_.Get(), FileBasicInfo, &info, sizeof(info)) != 0;
  }
  bool Delete() override {
    FILE_DISPOSITION_INFO disposition = {TRUE};
    return SetFileInformationByHandle(file_.Get(), FileDispositionInfo, &disposition, sizeof(disposition)) != 0;
  }

 private:
  UniqueFile file_;
  std::wstring path_;  // as it was opened
};

int Csidl(KnownFolder folder) {
  switch (folder) {
    case KnownFolder::Profile:
      return CSIDL_PROFILE;
    case KnownFolder::ProgramFiles:
      return CSIDL_PROGRAM_FILES;
    case KnownFolder::AppData:
      return CSIDL_APPDATA;
    case KnownFolder::LocalAppData:
      return CSIDL_LOCAL_APPDATA;
    case KnownFolder::CommonDocuments:
      return CSIDL_COMMON_DOCUMENTS;
    case KnownFolder::Documents:
      return CSIDL_PERSONAL;
    case KnownFolder::CommonAppData:
      return CSIDL_COMMON_APPDATA;
  }
  return -1;
}

HKEY RootHandle(RegistryRoot root) {
  switch (root) {
    case RegistryRoot::ClassesRoot:
      return HKEY_CLASSES_ROOT;
    case RegistryRoot::CurrentUser:
      return HKEY_CURRENT_USER;
    case RegistryRoot::LocalMachine:
      return HKEY_LOCAL_MACHINE;
    case RegistryRoot::Users:
      return HKEY_USERS;
    case RegistryRoot::CurrentConfig:
      return HKEY_CURRENT_CONFIG;
    case RegistryRoot::DynData:
      return HKEY_DYN_DATA;
    case RegistryRoot::PerformanceData:
      return HKEY_PERFORMANCE_DATA;
    case RegistryRoot::None:
      break;
  }
  return nullptr;
}

class Win32RegistryKey : public IRegistryKey {
 public:
  explicit Win32RegistryKey(UniqueRegKey key) : key_(std::move(key)) {}
  bool EnumValue(uint32_t index, std::wstring& name) override {
    return Enum(name, [&](wchar_t* buffer, DWORD* length) {
      return RegEnumValueW(key_.Get(), index, buffer, length, nullptr, nullptr, nullptr, nullptr);
    });
  }
  bool EnumKey(uint32_t index, std::wstring& name) override {
    return Enum(name, [&](wchar_t* buffer, DWORD* length) {
      return RegEnumKeyExW(key_.Get(), index, buffer, length, nullptr, nullptr, nullptr, nullptr);
    });
  }
  bool QueryValue(const std::wstring& name, uint32_t* type, void* data, uint32_t* size) override {
    DWORD valueType = 0, bytes = *size;
    if (RegQueryValueExW(key_.Get(), name.c_str(), nullptr, &valueType, static_cast<BYTE*>(data), &bytes) !=
        ERROR_SUCCESS)
      return false;
    if (type) *type = valueType;
    *size = bytes;
    return true;
  }
  bool QueryDefaultValue(const std::wstring& subkey, void* data, uint32_t* size) override {
    LONG bytes = LONG(*size);
    if (RegQueryValueW(key_.Get(), subkey.c_str(), static_cast<wchar_t*>(data), &bytes) != ERROR_SUCCESS) return false;
    *size = uint32_t(bytes);
    return true;
  }
  bool ReadValue(const std::wstring& name, uint32_t& type, std::vector<uint8_t>& data) override {
    // Most values fit a small buffer and are read in one call. A larger one reports its
    // size and is read again with that much room; one that grows in between, again.
    DWORD bytes = DWORD(std::max<size_t>(data.capacity(), 1024));
    for (int attempt = 0; attempt < 8; ++attempt) {
      data.resize(bytes);
      DWORD valueType = 0;
      const LSTATUS status = RegQueryValueExW(key_.Get(), name.c_str(), nullptr, &valueType, data.data(), &bytes);
      if (status == ERROR_MORE_DATA) continue;
      if (status != ERROR_SUCCESS) return false;
      data.resize(bytes);
      type = valueType;
      return true;
    }
    return false;
  }
  bool SetValue(const std::wstring& name, uint32_t type, const std::vector<uint8_t>& data) override {
    if (data.size() > MAXDWORD - 2) return false;
    // For text types RegSetValueExW reads the character after the data, and when the
    // data's last character is not zero but that one is, it stores it too, adding a
    // terminator the value never had. A character that is not zero after the data keeps
    // the bytes exactly as given (and the read within the buffer).
    std::vector<uint8_t> buffer(data);
    buffer.insert(buffer.end(), {0xFF, 0xFF});
    return RegSetValueExW(key_.Get(), name.c_str(), 0, type, buffer.data(), DWORD(data.size())) == ERROR_SUCCESS;
  }
  bool DeleteValue(const std::wstring& name) override {
    return RegDeleteValueW(key_.Get(), name.c_str()) == ERROR_SUCCESS;
  }

 private:
  template <typename Call>
  static bool Enum(std::wstring& name, Call call) {
    // Names fit MAX_PATH but for rare ones. A longer name is read again with room for the
    // longest the registry allows (16,383 characters for a value, 255 for a key), so
    // that it does not end the walk and hide the names after it.
    constexpr DWORD kUsualChars = MAX_PATH, kLongestChars = 16384;
    std::wstring buffer(kUsualChars, L'\0');
    DWORD length = kUsualChars;
    LSTATUS status = call(buffer.data(), &length);
    if (status == ERROR_MORE_DATA) {
      buffer.assign(kLongestChars, L'\0');
      length = kLongestChars;
      status = call(buffer.data(), &length);
    }
    if (status != ERROR_SUCCESS) return false;  // past the end
    name.assign(buffer.data(), length);
    return true;
  }

  UniqueRegKey key_;
};

}  // namespace

std::unique_ptr<IFindFile> Win32FileSystem::FindFirst(const std::wstring& pattern) {
  const size_t slash = pattern.rfind(L'\\');
  if (slash == std::wstring::npos) return nullptr;
  WIN32_FIND_DATAW data;
  UniqueFind handle(FindFirstFileExW(ExtendedPath(pattern).c_str(), FindExInfoBasic, &data, FindExSearchNameMatch,
                                     nullptr, FIND_FIRST_EX_LARGE_FETCH));
  if (!handle) return nullptr;  // nothing matches, or the folder is missing
  return std::make_unique<Win32Find>(std::move(handle), data, pattern.substr(0, slash + 1));
}

std::optional<uint32_t> Win32FileSystem::GetAttributes(const std::wstring& path) {
  const DWORD attributes = GetFileAttributesW(ExtendedPath(path).c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) return std::nullopt;
  return attributes;
}

std::unique_ptr<IOpenEntry> Win32FileSystem::OpenEntry(const std::wstring& path, EntryKind kind, OpenMode mode) {
  const bool probe = mode == OpenMode::ProbingWrite;
  const DWORD access = DELETE | FILE_READ_ATTRIBUTES | FILE_WRITE_ATTRIBUTES | (probe ? GENERIC_WRITE : 0);
  const DWORD share = probe ? FILE_SHARE_DELETE : FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
  // Without backup semantics CreateFileW refuses a folder, so a file's handle is a file's.
  const DWORD flags = FILE_FLAG_OPEN_REPARSE_POINT | (kind == EntryKind::Folder ? FILE_FLAG_BACKUP_SEMANTICS : 0);
  UniqueFile file(CreateFileW(ExtendedPath(path).c_str(), access, share, nullptr, OPEN_EXISTING, flags, nullptr));
  if (!file) return nullptr;
  return std::make_unique<Win32OpenEntry>(std::move(file), path);
}

std::wstring Win32FileSystem::FinalPath(const std::wstring& folder) {
  UniqueFile file(CreateFileW(ExtendedPath(folder).c_str(), FILE_READ_ATTRIBUTES,
                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                              FILE_FLAG_BACKUP_SEMANTICS, nullptr));
  return file ? FinalPathOf(file.Get(), folder) : std::wstring();
}

bool Win32FileSystem::PathExists(const std::wstring& path) { return PathFileExistsW(path.c_str()) != 0; }

std::unique_ptr<IAppendFile> Win32FileSystem::OpenForAppend(const std::wstring& path) {
  // Without write access to the data, every write goes to the end of the file as it is
  // then, so lines of two programs appending at once neither overwrite nor tear each other.
  UniqueFile file(CreateFileW(path.c_str(), FILE_APPEND_DATA | FILE_READ_ATTRIBUTES | SYNCHRONIZE, FILE_SHARE_WRITE,
                              nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file) return nullptr;
  return std::make_unique<Win32AppendFile>(std::move(file), path);
}

std::unique_ptr<IAppendFile> Win32FileSystem::CreateForAppend(const std::wstring& path) {
  UniqueFile file(CreateFileW(path.c_str(), FILE_APPEND_DATA | FILE_READ_ATTRIBUTES | SYNCHRONIZE, FILE_SHARE_READ,
                              nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file) return nullptr;
  return std::make_unique<Win32AppendFile>(std::move(file), path);
}

bool Win32FileSystem::CreateFolder(const std::wstring& path) {
  if (CreateDirectoryW(path.c_str(), nullptr)) return true;
  const DWORD attributes = GetFileAttributesW(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

std::optional<std::string> Win32FileSystem::ReadWhole(const std::wstring& path, size_t maxBytes) {
  UniqueFile file(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr));
  LARGE_INTEGER size;
  if (!file || !GetFileSizeEx(file.Get(), &size) || uint64_t(size.QuadPart) > maxBytes) return std::nullopt;
  std::string bytes(size_t(size.QuadPart), '\0');
  size_t done = 0;
  while (done < bytes.size()) {
    DWORD read = 0;
    const DWORD ask = DWORD(std::min<size_t>(bytes.size() - done, 1 << 20));
    if (!ReadFile(file.Get(), bytes.data() + done, ask, &read, nullptr) || read == 0) return std::nullopt;
    done += read;
  }
  return bytes;
}

bool Win32FileSystem::CreateIfMissing(const std::wstring& path) {
  UniqueFile file(
      // Shared every way: a settings change of another program must not find it refused.
      CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                  OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
  return file.IsValid();
}

bool Win32FileSystem::CopyWhole(const std::wstring& from, const std::wstring& to) {
  return CopyFileW(from.c_str(), to.c_str(), FALSE) != 0;
}

bool Win32FileSystem::FlushFile(const std::wstring& path) {
  UniqueFile file(CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr));
  return file && FlushFileBuffers(file.Get()) != 0;
}

bool Win32FileSystem::MoveOver(const std::wstring& from, const std::wstring& to) {
  return MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
}

std::wstring Win32IniFiles::ReadString(const std::wstring& path, const std::wstring& section, const std::wstring* key,
                                       const std::wstring& defaultValue, size_t bufferChars) {
  if (bufferChars == 0) return std::wstring();
  std::wstring buffer(bufferChars, L'\0');
  const DWORD length = GetPrivateProfileStringW(section.c_str(), key ? key->c_str() : nullptr, defaultValue.c_str(),
                                                buffer.data(), DWORD(bufferChars), path.c_str());
  buffer.resize(length);
  return buffer;
}

int32_t Win32IniFiles::ReadInt(const std::wstring& path, const std::wstring& section, const std::wstring& key,
                               int32_t defaultValue) {
  return int32_t(GetPrivateProfileIntW(section.c_str(), key.c_str(), defaultValue, path.c_str()));
}

bool Win32IniFiles::WriteString(const std::wstring& path, const std::wstring& section, const std::wstring& key,
                                const std::wstring& value) {
  return WritePrivateProfileStringW(section.c_str(), key.c_str(), value.c_str(), path.c_str()) != 0;
}

std::unique_ptr<IRegistryKey> Win32Registry::OpenKey(RegistryRoot root, const std::wstring& path, uint32_t access) {
  HKEY key = nullptr;
  if (RegOpenKeyExW(RootHandle(root), path.c_str(), 0, access, &key) != ERROR_SUCCESS) return nullptr;
  return std::make_unique<Win32RegistryKey>(UniqueRegKey(key));
}

bool Win32Registry::GetValue(RegistryRoot root, const std::wstring& path, const std::wstring& name, uint32_t* type,
                             void* data, uint32_t* size) {
  DWORD valueType = 0, bytes = *size;
  if (SHGetValueW(RootHandle(root), path.c_str(), name.c_str(), &valueType, data, &bytes) != ERROR_SUCCESS)
    return false;
  if (type) *type = valueType;
  *size = bytes;
  return true;
}

bool Win32Registry::DeleteKeyTree(RegistryRoot root, const std::wstring& path) {
  return SHDeleteKeyW(RootHandle(root), path.c_str()) == ERROR_SUCCESS;
}

namespace {

// The key itself, a link's own key rather than its target; null when it cannot be opened.
UniqueRegKey OpenKeyItself(RegistryRoot root, const std::wstring& path, REGSAM access) {
  HKEY key = nullptr;
  if (RegOpenKeyExW(RootHandle(root), path.c_str(), REG_OPTION_OPEN_LINK, access, &key) != ERROR_SUCCESS)
    return UniqueRegKey();
  return UniqueRegKey(key);
}

bool IsLinkKey(HKEY key) {
  DWORD type = 0;
  return RegQueryValueExW(key, L"SymbolicLinkValue", nullptr, &type, nullptr, nullptr) == ERROR_SUCCESS &&
         type == REG_LINK;
}

}  // namespace

bool Win32Registry::IsLink(RegistryRoot root, const std::wstring& path) {
  const UniqueRegKey key = OpenKeyItself(root, path, KEY_QUERY_VALUE);
  return key && IsLinkKey(key.Get());
}

bool Win32Registry::DeleteEmptyKey(RegistryRoot root, const std::wstring& path) {
  const UniqueRegKey key = OpenKeyItself(root, path, KEY_QUERY_VALUE | DELETE);
  DWORD subkeys = 0, values = 0;
  if (!key || IsLinkKey(key.Get()) ||
      RegQueryInfoKeyW(key.Get(), nullptr, nullptr, nullptr, &subkeys, nullptr, nullptr, &values, nullptr, nullptr,
                       nullptr, nullptr) != ERROR_SUCCESS ||
      subkeys != 0 || values != 0)
    return false;
  // RegDeleteKeyW would open the key again by name, following a link put there since;
  // the native call deletes exactly the key this handle holds.
  using NtDeleteKeyFn = LONG(WINAPI*)(HANDLE);
  static const auto ntDeleteKey = reinterpret_cast<NtDeleteKeyFn>(
      reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "NtDeleteKey")));
  return ntDeleteKey && ntDeleteKey(key.Get()) == 0;
}

std::unique_ptr<IRegistryKey> Win32Registry::CreateKey(RegistryRoot root, const std::wstring& path) {
  HKEY key = nullptr;
  if (RegCreateKeyExW(RootHandle(root), path.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr,
                      &key, nullptr) != ERROR_SUCCESS)
    return nullptr;
  return std::make_unique<Win32RegistryKey>(UniqueRegKey(key));
}

bool Win32RecycleBin::Query(uint64_t* totalBytes, uint64_t* items) {
  SHQUERYRBINFO info = {};
  info.cbSize = sizeof(info);
  if (FAILED(SHQueryRecycleBinW(nullptr, &info))) return false;
  *totalBytes = uint64_t(info.i64Size);
  *items = uint64_t(info.i64NumItems);
  return true;
}

bool Win32RecycleBin::Empty(uint32_t flags) { return SUCCEEDED(SHEmptyRecycleBinW(nullptr, nullptr, flags)); }

bool Win32Processes::RunningNames(std::vector<std::wstring>& names) {
  names.clear();
  UniqueFile snapshot(CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0));
  if (!snapshot) return false;
  PROCESSENTRY32W entry;
  entry.dwSize = sizeof(entry);
  for (BOOL more = Process32FirstW(snapshot.Get(), &entry); more; more = Process32NextW(snapshot.Get(), &entry))
    names.emplace_back(entry.szExeFile);
  return true;
}

std::wstring Win32System::ModulePath() {
  wchar_t path[MAX_PATH] = {};
  const DWORD length = GetModuleFileNameW(nullptr, path, MAX_PATH);
  return std::wstring(path, length < MAX_PATH ? length : MAX_PATH - 1);
}

std::wstring Win32System::TempPath() {
  wchar_t path[MAX_PATH + 1] = {};
  const DWORD length = GetTempPathW(MAX_PATH + 1, path);
  return length <= MAX_PATH ? std::wstring(path, length) : std::wstring();
}

std::wstring Win32System::WindowsFolder() {
  wchar_t path[MAX_PATH] = {};
  const UINT length = GetWindowsDirectoryW(path, MAX_PATH);
  return length < MAX_PATH ? std::wstring(path, length) : std::wstring();
}

std::wstring Win32System::KnownFolderPath(KnownFolder folder) {
  wchar_t path[MAX_PATH] = {};
  // Create flag set: a standard folder that does not exist yet is made, not reported missing.
  if (!SHGetSpecialFolderPathW(nullptr, path, Csidl(folder), TRUE)) return std::wstring();
  return path;
}

bool Win32System::UiLanguageIsChinese() { return PRIMARYLANGID(GetUserDefaultUILanguage()) == LANG_CHINESE; }

bool Win32System::IsElevated() {
  HANDLE token = nullptr;
  if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token)) return false;
  TOKEN_ELEVATION elevation = {};
  DWORD size = 0;
  const bool read = GetTokenInformation(token, TokenElevation, &elevation, sizeof elevation, &size);
  CloseHandle(token);
  return read && elevation.TokenIsElevated != 0;
}

std::wstring Win32System::ShellItemName(const std::vector<uint8_t>& idList) {
  // The bytes are any program's: the list is walked within them first, so that the shell
  // is only ever handed items that end where the data does, with their closing zero.
  size_t offset = 0;
  for (;;) {
    if (offset + sizeof(USHORT) > idList.size()) return std::wstring();
    USHORT itemSize = 0;
    std::memcpy(&itemSize, idList.data() + offset, sizeof itemSize);
    if (itemSize == 0) break;
    if (itemSize < sizeof(USHORT) || itemSize > idList.size() - offset) return std::wstring();
    offset += itemSize;
  }
  if (offset == 0) return std::wstring();  // the desktop itself: not a place anyone opened
  std::vector<uint8_t> aligned(idList.begin(), idList.begin() + offset + sizeof(USHORT));
  const auto list = reinterpret_cast<PCIDLIST_ABSOLUTE>(aligned.data());
  wchar_t path[MAX_PATH] = {};
  if (SHGetPathFromIDListW(list, path) && path[0]) return path;
  PWSTR name = nullptr;
  if (FAILED(SHGetNameFromIDList(list, SIGDN_NORMALDISPLAY, &name)) || !name) return std::wstring();
  std::wstring shown = name;
  CoTaskMemFree(name);
  return shown;
}

std::optional<std::wstring> Win32System::EnvironmentVariable(const std::wstring& name) {
  std::wstring value(64, L'\0');
  for (;;) {
    SetLastError(ERROR_SUCCESS);
    const DWORD length = GetEnvironmentVariableW(name.c_str(), value.data(), DWORD(value.size()));
    if (length == 0) {
      if (GetLastError() == ERROR_ENVVAR_NOT_FOUND) return std::nullopt;
      return std::wstring();
    }
    if (length < value.size()) return value.substr(0, length);
    value.resize(length);  // too small: length is the size it needs
  }
}

std::optional<LocalTime> Win32System::Now() {
  const __time64_t now = _time64(nullptr);
  struct tm fields;
  if (now == -1 || _localtime64_s(&fields, &now) != 0) return std::nullopt;
  return LocalTime{fields.tm_year + 1900, fields.tm_mon + 1, fields.tm_mday,
                   fields.tm_hour,        fields.tm_min,     fields.tm_sec};
}

std::optional<LocalTime> Win32System::LocalTimeOf(uint64_t fileTime) {
  FILETIME utc{DWORD(fileTime), DWORD(fileTime >> 32)};
  SYSTEMTIME universal, local;
  if (!FileTimeToSystemTime(&utc, &universal) || !SystemTimeToTzSpecificLocalTime(nullptr, &universal, &local))
    return std::nullopt;
  return LocalTime{local.wYear, local.wMonth, local.wDay, local.wHour, local.wMinute, local.wSecond};
}

std::string Win32System::ToAnsi(const std::wstring& text) {
  if (text.empty()) return std::string();
  const int length = WideCharToMultiByte(CP_ACP, 0, text.data(), int(text.size()), nullptr, 0, nullptr, nullptr);
  if (length <= 0) return std::string();
  std::string out(size_t(length), '\0');
  WideCharToMultiByte(CP_ACP, 0, text.data(), int(text.size()), out.data(), length, nullptr, nullptr);
  return out;
}

namespace {

class Win32SessionLock : public ISessionLock {
 public:
  explicit Win32SessionLock(UniqueKernelHandle mutex) : mutex_(std::move(mutex)) {}
  ~Win32SessionLock() override { ReleaseMutex(mutex_.Get()); }

 private:
  UniqueKernelHandle mutex_;
};

}  // namespace

namespace {

// The user this process runs as, as a SID string ("S-1-5-21-..."); empty when it cannot
// be read.
std::wstring UserSidText() {
  HANDLE token = nullptr;
  if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token)) return {};
  DWORD size = 0;
  GetTokenInformation(token, TokenUser, nullptr, 0, &size);
  std::vector<BYTE> buffer(size);
  std::wstring text;
  if (size && GetTokenInformation(token, TokenUser, buffer.data(), size, &size)) {
    LPWSTR sid = nullptr;
    if (ConvertSidToStringSidW(reinterpret_cast<TOKEN_USER*>(buffer.data())->User.Sid, &sid)) {
      text = sid;
      LocalFree(sid);
    }
  }
  CloseHandle(token);
  return text;
}

}  // namespace

std::unique_ptr<ISessionLock> Win32System::TakeLock(const std::wstring& name, uint32_t waitMs) {
  // One lock per user in every session: a task that runs without a window (in a session of
  // its own) and the user's window clean the same profile, and must never run at once.
  // Without the user's SID, the lock of this session.
  static const std::wstring user = UserSidText();
  const std::wstring fullName = user.empty() ? L"Local\\" + name : L"Global\\" + name + L"-" + user;
  UniqueKernelHandle mutex(CreateMutexW(nullptr, FALSE, fullName.c_str()));
  if (!mutex) return nullptr;
  const DWORD result = WaitForSingleObject(mutex.Get(), waitMs);
  if (result != WAIT_OBJECT_0 && result != WAIT_ABANDONED) return nullptr;
  return std::make_unique<Win32SessionLock>(std::move(mutex));
}

void Win32System::ExitWithMessage(const std::wstring& text) {
  MessageBoxW(nullptr, text.c_str(), L"QuibCleaner", MB_OK);
  ExitProcess(0);
}

Win32Platform::Win32Platform() { Install({&files, &processes, &system, &ini, &recycleBin, &registry, &cookieStores}); }
Win32Platform::~Win32Platform() { Install({}); }

}  // namespace platform::win32
