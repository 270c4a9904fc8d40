// The registry side of the undo test, through the real Win32 registry:
//   registry_round_trip fixture   sets every kind of value among the typed addresses
//                                 (deleted value by value) and in a stale uninstall entry
//                                 with subkeys (deleted as a whole)
//   registry_round_trip dump      prints every key and value, with its type and bytes,
//                                 below the registry items' locations, sorted
//   registry_round_trip link      makes an uninstall entry that is a registry link to a
//                                 key elsewhere, whose uninstaller is missing
//   registry_round_trip unlink    removes that link and its target
#include <fcntl.h>
#include <io.h>

#include <cstdio>
#include <cstring>

#include "platform/text.h"
#include "platform/win32/win32_platform.h"
#include "registry/reg_file.h"
#include "registry/registry_data.h"
#include "registry/registry_items.h"
#include "support/reg_file.h"
#include "support/registry_link.h"

using platform::RegistryRoot;

namespace {

const std::wstring kTypedUrls = L"Software\\Microsoft\\Internet Explorer\\TypedURLs";
const std::wstring kStale = L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\QuibTestTyped";
const std::wstring kLinked = L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\QuibTestLinked";
const std::wstring kLinkTarget = L"SOFTWARE\\QuibTestPrecious";

bool SetAll(RegistryRoot root, const std::wstring& path) {
  auto key = platform::Registry().CreateKey(root, path);
  if (!key) return false;
  for (const RegFileValue& value : EveryKindOfValue())
    if (!key->SetValue(value.name, value.type, value.data)) return false;
  return true;
}

bool MakeLink() {
  auto target = platform::Registry().CreateKey(RegistryRoot::LocalMachine, kLinkTarget + L"\\Settings");
  auto entry = platform::Registry().CreateKey(RegistryRoot::LocalMachine, kLinkTarget);
  return target && entry && entry->SetValue(L"UninstallString", platform::kRegSz, TextBytes(L"C:\\QuibGone\\p.exe")) &&
         MakeRegistryLink(kLinked, kLinkTarget);
}

}  // namespace

int main(int argc, char** argv) {
  _setmode(_fileno(stdout), _O_BINARY);
  platform::win32::Win32Platform system;
  if (argc > 1 && std::strcmp(argv[1], "fixture") == 0) {
    const bool set = SetAll(RegistryRoot::CurrentUser, kTypedUrls) && SetAll(RegistryRoot::LocalMachine, kStale) &&
                     SetAll(RegistryRoot::LocalMachine, kStale + L"\\Nested\\Deeper");
    auto stale = platform::Registry().CreateKey(RegistryRoot::LocalMachine, kStale);
    if (!set || !stale || !stale->SetValue(L"UninstallString", platform::kRegSz, TextBytes(L"C:\\QuibGone\\u.exe"))) {
      std::fprintf(stderr, "the fixture could not be set\n");
      return 1;
    }
    return 0;
  }
  if (argc > 1 && std::strcmp(argv[1], "dump") == 0) {
    for (const RegistryItemRules& rules : RegistryItems())
      for (const wchar_t* location : rules.locations)
        for (const std::wstring& line : RegistryDump(rules.root, location))
          std::printf("%s %s\n", platform::ToUtf8(RootKeyName(rules.root)).c_str(), platform::ToUtf8(line).c_str());
    return 0;
  }
  if (argc > 1 && std::strcmp(argv[1], "link") == 0) {
    if (MakeLink()) return 0;
    std::fprintf(stderr, "the registry link could not be made\n");
    return 1;
  }
  if (argc > 1 && std::strcmp(argv[1], "unlink") == 0) {
    RemoveRegistryLink(kLinked);
    platform::Registry().DeleteKeyTree(RegistryRoot::LocalMachine, kLinkTarget);
    return 0;
  }
  std::fprintf(stderr, "usage: registry_round_trip fixture|dump|link|unlink\n");
  return 2;
}
