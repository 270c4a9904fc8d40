#include "targets/app_caches.h"

#include "platform/platform.h"
#include "platform/text.h"
#include "targets/program_folders.h"

CQQTalkCache::CQQTalkCache(const CleanerItemDesc& desc) : CPathListCleaner(desc, RunningCheck::None) {
  const std::wstring qqData = FindQqDataFolder();
  if (!qqData.empty()) paths.push_back(qqData + L"\\All Users\\QQ\\Misc\\com.tencent.qqshow\\*.*");
  const std::wstring tencent = ProfileFolder + L"\\Application Data\\Tencent";
  for (const wchar_t* pattern : {L"\\QQ\\Misc\\*.*", L"\\QQ\\temp\\*.*", L"\\logs\\*.*", L"\\QQ\\pushhead\\*.*",
                                 L"\\QQpinyin\\Repair\\*.exe", L"\\QQ\\AuTemp\\*.*"})
    paths.push_back(tencent + pattern);
}

CQQImageCache::CQQImageCache(const CleanerItemDesc& desc) : CPathListCleaner(desc, RunningCheck::None) {
  const std::wstring qqData = FindQqDataFolder();
  if (qqData.empty()) return;
  const std::wstring separator = qqData.back() == L'\\' ? L"" : L"\\";
  for (const std::wstring& name : RealSubfolderNames(qqData)) {
    const std::wstring account = qqData + separator + name;
    for (const wchar_t* folder : {L"\\Image\\", L"\\FileRecv\\"})
      if (platform::Files().PathExists(account + folder)) paths.push_back(account + folder + L"*.*");
  }
}

CFlashcookie::CFlashcookie(const CleanerItemDesc& desc) : CPathListCleaner(desc, RunningCheck::None) {
  paths = {AppDataFolder() + L"\\Macromedia\\Flash Player\\#SharedObjects\\*.*"};
}

CFlyTudou::CFlyTudou(const CleanerItemDesc& desc) : CPathListCleaner(desc, RunningCheck::None) {
  const std::wstring tudou = AppDataFolder() + L"\\tudou\\飞速tudou\\tudou";
  paths = {tudou + L"\\download\\*.*", tudou + L"\\downloadinfo\\*.*"};
}

CTTPlayer::CTTPlayer(const CleanerItemDesc& desc) : CPathListCleaner(desc, RunningCheck::Program, L"TTPlayer.exe") {
  present = 1;
  paths = {ProfileFolder + L"\\Application Data\\TTPlayer\\cache\\*.*"};
}

CXunleiKankan::CXunleiKankan(const CleanerItemDesc& desc) : CPathListCleaner(desc, RunningCheck::None) {
  paths = FindXunleiCacheFolders();
}
