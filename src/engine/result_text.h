// The texts by which amounts are shown: an item's totals suffix and the run summary.
#pragma once

#include <cstdint>
#include <string>

#include "engine/finding.h"

inline constexpr wchar_t kSkippedRunningSuffix[] = L"(相关项正在运行，跳过)";
inline constexpr wchar_t kNeedsRightsSuffix[] = L"(部分位置需要管理员权限)";

// "(共 3 个文件, 1 个文件夹, 1.00 MB)", or its "已跳过正在运行的相关项" form.
std::wstring FormatFileTotals(int32_t files, int32_t folders, uint64_t bytes, bool skippedRunning);
// "(共 5 个网站, 38 个Cookie)": the cookie sites of an item.
std::wstring FormatSiteTotals(uint32_t sites, uint64_t cookies);
// "(共7条注册表)".
std::wstring FormatRegistryTotals(uint32_t entries);
// The status line at the end of a run, in the scan wording when scanOnly is non-zero; the
// cookie sites are named only when there are some.
std::wstring FormatRunSummary(int32_t registryEntries, int32_t files, int32_t folders, double bytes, int32_t scanOnly,
                              uint32_t sites = 0, uint64_t cookies = 0);
// A size as the summaries give it: "12.34 MB", "1.50 KB" or "512 字节".
std::wstring FormatSize(uint64_t bytes);
// What a finding's tooltip says: a file's size and last-write time (local), a folder's
// time, a registry entry's place.
std::wstring FormatFindingDetails(const Finding& finding);
// A last-write time (100 ns units since 1601, UTC) as local "YYYY-MM-DD hh:mm"; empty
// when it is 0 or cannot be converted.
std::wstring FormatLastWrite(uint64_t fileTime);
// The status line while a clean runs: the item in hand and what the run deleted so far.
std::wstring FormatCleanProgress(const std::wstring& item, int32_t registryEntries, int32_t files, int32_t folders,
                                 uint64_t bytes);
// Put before the summary of a cleaning run that was stopped: what it did until then.
inline constexpr wchar_t kStoppedText[] = L"已停止，";
