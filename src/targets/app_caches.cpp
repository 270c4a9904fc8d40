#include "targets/app_caches.h"

#include "platform/platform.h"
#include "targets/program_folders.h"

FileItemPaths QqRunTemp(const PatternBases&) {
  const std::wstring qqData = FindQqDataFolder();
  if (qqData.empty()) return {};
  return {{qqData + L"\\All Users\\QQ\\Misc\\com.tencent.qqshow\\*.*"}, false};
}

FileItemPaths QqReceivedFiles(const PatternBases&) {
  FileItemPaths found;
  const std::wstring qqData = FindQqDataFolder();
  if (qqData.empty()) return found;
  const std::wstring separator = qqData.back() == L'\\' ? L"" : L"\\";
  for (const std::wstring& name : RealSubfolderNames(qqData)) {
    const std::wstring account = qqData + separator + name;
    for (const wchar_t* folder : {L"\\Image\\", L"\\FileRecv\\"})
      if (platform::Files().PathExists(account + folder)) found.patterns.push_back(account + folder + L"*.*");
  }
  return found;
}

FileItemPaths XunleiCaches(const PatternBases&) { return {FindXunleiCacheFolders(), false}; }
