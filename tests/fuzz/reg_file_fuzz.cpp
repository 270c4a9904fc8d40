// A restore reads whatever file the user names: whatever its bytes, the export parser
// must neither crash nor read out of bounds, must refuse a file whole or read it whole,
// and what it accepts must be written back by the backup's writer as a file that reads
// the same, key for key and byte for byte.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "registry/reg_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const RegFileParse parsed = ParseRegFile(std::string(reinterpret_cast<const char*>(data), size));
  if (!parsed.error.empty()) {
    if (!parsed.keys.empty()) std::abort();
    return 0;
  }
  std::string written = RegFileStart();
  std::vector<const RegFileKey*> kept;
  for (const RegFileKey& key : parsed.keys) {
    if (!CanWriteKeyPath(key.path)) continue;  // the backup never writes such a key
    kept.push_back(&key);
    written += RegFileKeyLine(key.root, key.path);
    for (const RegFileValue& value : key.values) written += RegFileValueLines(value);
  }
  const RegFileParse again = ParseRegFile(written);
  if (!again.error.empty() || again.keys.size() != kept.size()) std::abort();
  for (size_t i = 0; i < kept.size(); ++i) {
    const RegFileKey& a = *kept[i];
    const RegFileKey& b = again.keys[i];
    if (a.root != b.root || a.path != b.path || a.values.size() != b.values.size()) std::abort();
    for (size_t v = 0; v < a.values.size(); ++v)
      if (a.values[v].name != b.values[v].name || a.values[v].type != b.values[v].type ||
          a.values[v].data != b.values[v].data)
        std::abort();
  }
  return 0;
}
