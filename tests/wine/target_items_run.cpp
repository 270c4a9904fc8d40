// Prints what the browser and application items find on this (Wine) machine, in the
// form the in-memory run of the same sample profile is checked against.
#include <fcntl.h>
#include <io.h>

#include <cstdio>

#include "platform/win32/win32_platform.h"
#include "support/sample_profile.h"

int main() {
  _setmode(_fileno(stdout), _O_BINARY);  // the listing's lines end in LF, as the expected text does
  platform::win32::Win32Platform system;
  std::fputs(TargetItemsListing().c_str(), stdout);
  return 0;
}
