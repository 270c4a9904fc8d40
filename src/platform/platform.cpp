#include "platform/platform.h"

namespace platform {

namespace {
Services g_services;
}

void Install(const Services& services) { g_services = services; }
IFileSystem& Files() { return *g_services.files; }
IProcesses& Processes() { return *g_services.processes; }
ISystem& System() { return *g_services.system; }
IIniFiles& IniFiles() { return *g_services.ini; }
IRecycleBin& RecycleBinOfAllDrives() { return *g_services.recycleBin; }
IRegistry& Registry() { return *g_services.registry; }

}  // namespace platform
