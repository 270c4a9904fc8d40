// Changes config.ini beside this program without end, as fast as it can: a test ends it
// at a random moment and checks that the file is whole.
#include "app/settings.h"
#include "platform/win32/win32_platform.h"

int wmain() {
  platform::win32::Win32Platform system;
  if (!BindSettings()) return 1;
  // A write lost to another program's change is of no interest here: only the file's state.
  for (int i = 0;; ++i) (void)Settings.WriteInt(kSettingsSection, L"ScanUserTempFile", i % 2 ? 2 : 1);
}
