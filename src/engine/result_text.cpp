/*
 * Turns counts and byte totals into the label, tooltip and status texts shown to the user. Sizes
 * pass through UnitFor and Scaled, and the unit's index picks the matching row of each format
 * table, so every table's rows must keep the order of Unit. Times go through the platform's
 * local-time conversion.
 */
#include "engine/result_text.h"

#include "platform/platform.h"
#include "platform/text.h"

namespace {

enum class Unit { Megabytes, Kilobytes, Bytes };

// Both thresholds are strict: 1048576 bytes is still 1024.00 KB, 1024 bytes is 1024 字节.
Unit UnitFor(double bytes) {
  if (bytes > 1048576.0) return Unit::Megabytes;
  if (bytes > 1024.0) return Unit::Kilobytes;
  return Unit::Bytes;
}

// Divides by the unit's size: 1536 bytes in Kilobytes gives 1.5, printed as 1.50 KB; in Bytes the
// value is returned as it is.
double Scaled(double bytes, Unit unit) {
  switch (unit) {
    case Unit::Megabytes:
      return bytes / 1048576.0;
    case Unit::Kilobytes:
      return bytes / 1024.0;
    case Unit::Bytes:
      break;
  }
  return bytes;
}

}  // namespace

std::wstring FormatFileTotals(int32_t files, int32_t folders, uint64_t bytes, bool skippedRunning) {
  static constexpr const wchar_t* kPlain[] = {
      L"(共 %d 个文件, %d 个文件夹, %.2f MB)",
      L"(共 %d 个文件, %d 个文件夹, %.2f KB)",
      L"(共 %d 个文件, %d 个文件夹, %.0f 字节)",
  };
  static constexpr const wchar_t* kSkipped[] = {
      L"(共 %d 个文件, %d 个文件夹, %.2f MB 已跳过正在运行的相关项)",
      L"(共 %d 个文件, %d 个文件夹, %.2f KB 已跳过正在运行的相关项)",
      L"(共 %d 个文件, %d 个文件夹, %.0f 字节 已跳过正在运行的相关项)",
  };
  const double size = double(bytes);
  const Unit unit = UnitFor(size);
  // For example, 3145728 bytes is above 1048576, so Megabytes picks row 0 and Scaled gives 3.00.
  const wchar_t* format = (skippedRunning ? kSkipped : kPlain)[int(unit)];
  return platform::FormatText(format, files, folders, Scaled(size, unit));
}

std::wstring FormatSiteTotals(uint32_t sites, uint64_t cookies) {
  return L"(共 " + std::to_wstring(sites) + L" 个网站, " + std::to_wstring(cookies) + L" 个Cookie)";
}

// The count goes through int to match %d.
std::wstring FormatRegistryTotals(uint32_t entries) { return platform::FormatText(L"(共%d条注册表)", int(entries)); }

std::wstring FormatSize(uint64_t bytes) {
  static constexpr const wchar_t* kFormats[] = {L"%.2f MB", L"%.2f KB", L"%.0f 字节"};
  const double size = double(bytes);
  const Unit unit = UnitFor(size);
  return platform::FormatText(kFormats[int(unit)], Scaled(size, unit));
}

std::wstring FormatFindingDetails(const Finding& finding) {
  if (finding.IsRegistry()) return finding.Shown();
  if (finding.IsCookieSite()) {
    std::wstring hosts;
    // Hosts are joined with ", ", with no separator before the first.
    for (const std::wstring& host : finding.cookie->hosts) hosts += (hosts.empty() ? L"" : L", ") + host;
    return platform::FormatText(L"%d 个Cookie: ", int(finding.cookie->cookies)) + hosts;
  }
  // A folder shows no size, only its kind, followed by its time when there is one.
  std::wstring text = finding.kind == FindingKind::Folder ? L"文件夹" : L"大小: " + FormatSize(finding.bytes);
  const std::wstring modified = FormatLastWrite(finding.lastWrite);
  return modified.empty() ? text : text + L"  修改时间: " + modified;
}

std::wstring FormatLastWrite(uint64_t fileTime) {
  // 0 stands for no time known; a conversion that fails also yields empty text, so callers leave
  // the time out.
  if (fileTime == 0) return {};
  const std::optional<platform::LocalTime> time = platform::System().LocalTimeOf(fileTime);
  if (!time) return {};
  return platform::FormatText(L"%04d-%02d-%02d %02d:%02d", time->year, time->month, time->day, time->hour,
                              time->minute);
}

std::wstring FormatCleanProgress(const std::wstring& item, int32_t registryEntries, int32_t files, int32_t folders,
                                 uint64_t bytes) {
  // The item goes in through %ls; the size is appended afterwards, with FormatSize choosing its
  // unit.
  return platform::FormatText(L"正在清理: %ls  已删除 %d 条注册表信息, %d 个文件, %d 个文件夹, 共 ", item.c_str(),
                              registryEntries, files, folders) +
         FormatSize(bytes);
}

std::wstring FormatRunSummary(int32_t registryEntries, int32_t files, int32_t folders, double bytes, int32_t scanOnly,
                              uint32_t sites, uint64_t cookies) {
  static constexpr const wchar_t* kFormats[] = {
      L"共%ls %d 条注册表信息, %d 个文件, %d 个文件夹,%ls 共 %.2f MB (%.0f 字节)\n",
      L"共%ls %d 条注册表信息, %d 个文件, %d 个文件夹,%ls 共 %.2f KB (%.0f 字节)\n",
      L"共%ls %d 条注册表信息, %d 个文件, %d 个文件夹,%ls 共 %.0f 字节 (%.0f 字节)\n",
  };
  // The cookie part begins with a space and ends with a comma, so it fits after the folders; with
  // no sites it is empty.
  const std::wstring siteText =
      sites ? L" " + std::to_wstring(sites) + L" 个网站的 " + std::to_wstring(cookies) + L" 个Cookie," : L"";
  // bytes is a double here, so the thresholds apply to it directly and the raw figure is printed
  // whole beside the scaled one: 2048 gives 2.00 KB (2048 字节).
  const Unit unit = UnitFor(bytes);
  return platform::FormatText(kFormats[int(unit)], scanOnly ? L"扫描到" : L"清理", registryEntries, files, folders,
                              siteText.c_str(), Scaled(bytes, unit), bytes);
}
