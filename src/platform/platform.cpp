/*
 * Keeps the process-wide service table that Install copies in, and hands out references to each
 * service by dereferencing the stored pointers, so Install must come before any accessor is
 * called. Also turns file times into calendar dates.
 */
#include "platform/platform.h"

namespace platform {

namespace {
Services g_services;
}

LocalTime CalendarTimeOf(uint64_t fileTime, int32_t offsetMinutes) {
  constexpr int64_t kSecondsFrom1601To1970 = 11644473600;
  // Dividing the 100 ns count by ten million gives seconds since 1601; moving the origin to 1970
  // and adding the offset gives local seconds.
  const int64_t seconds = int64_t(fileTime / 10000000) - kSecondsFrom1601To1970 + int64_t(offsetMinutes) * 60;
  int64_t days = seconds / 86400, rest = seconds % 86400;
  // Floors toward earlier days: −1 second becomes day −1 at 23:59:59.
  if (rest < 0) rest += 86400, --days;
  // Days since 1970-01-01 to a civil date.
  days += 719468;
  // An era is 146097 days, one 400-year Gregorian cycle; subtracting 146096 first makes the
  // division floor for negative days.
  const int64_t era = (days >= 0 ? days : days - 146096) / 146097;
  const int64_t dayOfEra = days - era * 146097;
  const int64_t yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
  const int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
  const int64_t monthIndex = (5 * dayOfYear + 2) / 153;
  const int day = int(dayOfYear - (153 * monthIndex + 2) / 5 + 1);
  // Months are counted from March, so indices 10 and 11 are January and February, which belong to
  // the following year.
  const int month = int(monthIndex < 10 ? monthIndex + 3 : monthIndex - 9);
  const int year = int(yearOfEra + era * 400 + (month <= 2 ? 1 : 0));
  return LocalTime{year, month, day, int(rest / 3600), int(rest / 60 % 60), int(rest % 60)};
}

void Install(const Services& services) { g_services = services; }
const Services& InstalledServices() { return g_services; }
IFileSystem& Files() { return *g_services.files; }
IProcesses& Processes() { return *g_services.processes; }
ISystem& System() { return *g_services.system; }
IIniFiles& IniFiles() { return *g_services.ini; }
IRecycleBin& RecycleBinOfAllDrives() { return *g_services.recycleBin; }
IRegistry& Registry() { return *g_services.registry; }
ICookieStores& CookieStores() { return *g_services.cookieStores; }

}  // namespace platform
