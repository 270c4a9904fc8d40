#include "console/quibclean.h"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <sstream>

#include "app/keep_list_file.h"
#include "app/settings.h"
#include "app/tick_states.h"
#include "app/version.h"
#include "app/workflow.h"
#include "catalogue/memory_tree.h"
#include "catalogue/scan_catalogue.h"
#include "console/item_names.h"
#include "console/messages.h"
#include "engine/clean_log.h"
#include "engine/result_text.h"
#include "platform/text.h"
#include "registry/reg_file.h"
#include "registry/registry_backup.h"
#include "registry/registry_restore.h"

namespace {

constexpr int kEntriesLeft = 1;
constexpr int kBadInput = 2;
constexpr int kAnotherRun = 3;
constexpr int kStopped = 4;
constexpr int kStoppedByUser = 5;
constexpr Words kSeeHelp = {"Run 'quibclean --help' for the commands and options.\n",
                            "运行“quibclean --help”查看命令和选项。\n"};

// The run in progress, for Ctrl+C to stop (StopQuibCleanRun), and whether it was asked to.
std::mutex runningMutex;
ScanWorkflow* running = nullptr;
std::atomic<bool> stopAsked{false};

// Marks a command's runs as in progress from its first start until its last has ended.
class RunningScope {
 public:
  explicit RunningScope(ScanWorkflow& workflow) {
    std::lock_guard lock(runningMutex);
    running = &workflow;
  }
  ~RunningScope() {
    std::lock_guard lock(runningMutex);
    running = nullptr;
  }
  RunningScope(const RunningScope&) = delete;
  RunningScope& operator=(const RunningScope&) = delete;
};

std::string Utf8(const std::wstring& text) { return platform::ToUtf8(text); }

// Where a console run's findings go as they are listed: the scan's report.
class FindingSink {
 public:
  virtual ~FindingSink() = default;
  virtual void Found(const ICleanerBase& item, const Finding& finding) = 0;
};

nlohmann::json FindingJson(const Finding& finding);

// Why a clean left a cookie store as it was, as a script reads it.
std::string StoreLeftReason(platform::StoreRefusal refusal, const std::wstring& detail) {
  using enum platform::StoreRefusal;
  switch (refusal) {
    case None:
      break;
    case InUse:
      return "its cookie store is in use by its browser";
    case Damaged:
      return "its cookie store is damaged, or no database";
    case UnknownSchema:
      return "its cookie store is of no browser this program knows";
    case CannotOpen:
      return "its cookie store could not be opened, or was swapped for a link";
    case ReadOnly:
      return "its cookie store is read-only, or access was denied";
    case DiskFull:
      return "the disk is full";
    case Other:
      return "its cookie store refused: " + Utf8(detail);
  }
  return "the run was stopped first";
}

// What a clean did with each finding it tried, by item, recorded by the worker and read
// once the run has ended.
class CleanedFindings {
 public:
  void Record(const ICleanerBase& item, const Finding& finding) {
    nlohmann::json json = FindingJson(finding);
    switch (finding.outcome) {
      case FindingOutcome::Deleted:
        json["outcome"] = "deleted";
        break;
      case FindingOutcome::Gone:
        json["outcome"] = "gone";
        json["reason"] = "no longer there: another item or program deleted it first";
        break;
      case FindingOutcome::SkippedChanged:
        json["outcome"] = "skipped";
        json["reason"] = "changed since it was found (moved, or swapped for a link)";
        break;
      case FindingOutcome::PassedOver:
        json["outcome"] = "kept";
        json["reason"] = "on the keep-list";
        break;
      case FindingOutcome::LeftByStop:
        json["outcome"] = "left";
        json["reason"] = "the run was stopped first";
        break;
      default:
        json["outcome"] = "left";
        json["reason"] = finding.IsCookieSite()
                             ? StoreLeftReason(finding.cookie->leftBecause, finding.cookie->leftDetail)
                             : "in use, not empty, refused, or its registry backup could not be written";
        break;
    }
    byItem_[&item].push_back(std::move(json));
  }
  nlohmann::json Of(const ICleanerBase& item) const {
    const auto found = byItem_.find(&item);
    return found == byItem_.end() ? nlohmann::json::array() : found->second;
  }

 private:
  std::map<const ICleanerBase*, nlohmann::json> byItem_;
};

// The window's notice and findings, as a console run sees them; the status line is not
// shown: the report ends with the run's summary instead.
class ConsoleView : public WorkflowView {
 public:
  void SetStatusText(const std::wstring&) override {}
  void ShowButton(RunButton, bool) override {}
  void SetPauseButtonSkin(bool) override {}
  void RepaintWindow() override {}
  void PostBrowserNotice() override { browserRunning_ = true; }
  void ShowBrowserNoticeDialog() override {}
  void ShowFinding(const ICleanerBase& item, const Finding& finding) override {
    if (findings) findings->Found(item, finding);
  }
  void ShowCleaned(const ICleanerBase& item, const Finding& finding) override { cleaned.Record(item, finding); }

  bool BrowserRunning() const { return browserRunning_; }

  FindingSink* findings = nullptr;
  CleanedFindings cleaned;

 private:
  std::atomic<bool> browserRunning_{false};
};

// The system as an unattended run needs it: the path-safety stop says on stderr what
// stopped the run and ends the process with its own exit code, with no message box,
// which nobody would be there to close. Everything else is the installed system's.
class ConsoleSystem : public platform::ISystem {
 public:
  ConsoleSystem(platform::ISystem& system, ConsoleOutput& output) : system_(system), output_(output) {}
  std::wstring ModulePath() override { return system_.ModulePath(); }
  std::wstring TempPath() override { return system_.TempPath(); }
  std::wstring WindowsFolder() override { return system_.WindowsFolder(); }
  std::wstring KnownFolderPath(platform::KnownFolder folder) override { return system_.KnownFolderPath(folder); }
  std::optional<std::wstring> EnvironmentVariable(const std::wstring& name) override {
    return system_.EnvironmentVariable(name);
  }
  std::optional<platform::LocalTime> Now() override { return system_.Now(); }
  std::optional<platform::LocalTime> LocalTimeOf(uint64_t fileTime) override { return system_.LocalTimeOf(fileTime); }
  bool IsElevated() override { return system_.IsElevated(); }
  bool UiLanguageIsChinese() override { return system_.UiLanguageIsChinese(); }
  std::wstring ShellItemName(const std::vector<uint8_t>& idList) override { return system_.ShellItemName(idList); }
  std::string ToAnsi(const std::wstring& text) override { return system_.ToAnsi(text); }
  std::unique_ptr<platform::ISessionLock> TakeLock(const std::wstring& name, uint32_t waitMs) override {
    return system_.TakeLock(name, waitMs);
  }
  [[noreturn]] void ExitWithMessage(const std::wstring& text) override {
    output_.Err(
        Say({"quibclean: stopped before touching anything more: {1}\n", "quibclean: 在进一步操作之前停止：{1}\n"},
            {Utf8(text)}));
    std::_Exit(kStopped);
  }

 private:
  platform::ISystem& system_;
  ConsoleOutput& output_;
};

// Installs a console system for the life of a command, then the one before it again.
class ConsoleSystemScope {
 public:
  explicit ConsoleSystemScope(ConsoleOutput& output)
      : before_(platform::InstalledServices()), system_(platform::System(), output) {
    platform::Services services = before_;
    services.system = &system_;
    platform::Install(services);
  }
  ~ConsoleSystemScope() { platform::Install(before_); }
  ConsoleSystemScope(const ConsoleSystemScope&) = delete;
  ConsoleSystemScope& operator=(const ConsoleSystemScope&) = delete;

 private:
  platform::Services before_;
  ConsoleSystem system_;
};

enum class Selection { Stored, All, Recommended, Keys };

// One item of a plan: the findings of its scan that are to be deleted, in order.
struct PlanItem {
  std::string key;
  std::vector<std::string> findings;
};

struct Request {
  std::string command;
  std::string keepAction;                // keep list|add|remove
  std::string keepEntry;                 // keep add|remove ENTRY
  std::optional<std::string> keepValue;  // keep add|remove --value NAME
  std::optional<std::string> keepSite;   // keep add|remove --site DOMAIN
  std::string restorePath;               // restore FILE
  bool listBackups = false;              // restore --list
  bool anyFile = false;                  // restore --any-file
  Selection selection = Selection::Stored;
  std::vector<std::string> keys;  // settings keys or aliases, as given
  // The items the names chose (their aliases), and those of them whose program is not
  // installed on this PC: known, and not run here.
  std::set<std::wstring> chosen;
  std::vector<const CatalogueItem*> notPresent;
  bool json = false;
  bool jsonUtf8 = false;  // --json-utf8: JSON with its text as UTF-8, not escaped
  bool utf8 = false;      // --utf8: redirected text as UTF-8, not in the console's code page
  std::string outPath;    // --out: the report goes to this file
  bool quiet = false;
  unsigned waitSeconds = 0;  // --wait: how long to wait for another run to end
  std::string planPath;      // clean --plan
  std::vector<PlanItem> plan;
};

// Reads a plan: a scan report of this program, perhaps with findings or items taken
// out. What is wrong with it, when it is not one.
std::optional<std::string> ReadPlan(const std::string& path, std::vector<PlanItem>& plan) {
  // Read whole and parsed as a document, a plan takes some thirty times its size in
  // memory: a scan of 250,000 findings makes a plan of about 30 MB.
  constexpr uintmax_t kLargestPlanBytes = 32u << 20;
  std::error_code error;
  const uintmax_t size = std::filesystem::file_size(std::filesystem::path(platform::FromUtf8(path)), error);
  if (!error && size > kLargestPlanBytes)
    return Say({"the plan '{1}' is larger than {2} MB, more than a scan report of this program holds; clean its "
                "items in several plans",
                "计划文件“{1}”超过 {2} MB，比本程序的扫描报告还大；请把它的项目分成几个计划来清理"},
               {path, std::to_string(kLargestPlanBytes >> 20)});
  std::ifstream in(std::filesystem::path(platform::FromUtf8(path)), std::ios::binary);
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (!in.is_open() || in.bad()) return Say({"cannot read the plan '{1}'", "无法读取计划文件“{1}”"}, {path});
  nlohmann::json json;
  try {
    json = nlohmann::json::parse(text);
  } catch (const nlohmann::json::parse_error& error) {
    return Say({"the plan '{1}' is not JSON: {2}", "计划文件“{1}”不是 JSON：{2}"}, {path, error.what()});
  }
  const std::string notReport =
      Say({"the plan '{1}' is not a scan report: it must be what 'quibclean scan --json' wrote, an object with "
           "\"command\": \"scan\" and \"items\", each with a \"key\" and its \"findings\"",
           "计划文件“{1}”不是扫描报告：它应当是“quibclean scan --json”写出的内容，一个含有 \"command\": \"scan\" 和 "
           "\"items\" 的对象，每个项目有 \"key\" 和 \"findings\""},
          {path});
  if (!json.is_object() || json.value("command", nlohmann::json()) != "scan" || !json.contains("items") ||
      !json["items"].is_array())
    return notReport;
  for (const auto& item : json["items"]) {
    if (!item.is_object() || !item.contains("key") || !item["key"].is_string() || !item.contains("findings") ||
        !item["findings"].is_array())
      return notReport;
    PlanItem entry{item["key"].get<std::string>(), {}};
    // A report of this version names each finding by an object, an earlier one by its text.
    for (const auto& finding : item["findings"]) {
      const nlohmann::json shown = finding.is_object() ? finding.value("shown", nlohmann::json()) : finding;
      if (!shown.is_string()) return notReport;
      entry.findings.push_back(shown.get<std::string>());
    }
    plan.push_back(std::move(entry));
  }
  return std::nullopt;
}

std::wstring GroupOf(ISelectionTree& tree, const ICleanerBase& item) { return tree.GetItemText(item.categoryNode); }

// Ticks the requested items in the run's own tree; the stored ticks stay as they are.
void Select(CleanerList& items, ISelectionTree& tree, const Request& request) {
  if (request.selection == Selection::Stored) return;
  for (const auto& item : items) {
    int tick = 1;
    if (request.selection == Selection::Recommended) tick = item->recommended;
    if (request.selection == Selection::Keys) tick = request.chosen.count(item->alias) > 0;
    SetItemCheck(tree, item->itemNode, tick);
  }
}

// Finds the items the names given mean. A name no PC knows is refused, with the nearest
// name when one is near; an item this PC lacks (its program is not installed) is noted and
// left out, so that one script serves every PC.
int ChooseItems(const CleanerList& items, Request& request, ConsoleOutput& output) {
  std::string unknown;
  for (const std::string& name : request.keys) {
    const std::vector<const CatalogueItem*> rows = RowsNamed(name);
    if (rows.empty()) {
      const std::string nearest = NearestItemName(name);
      unknown += nearest.empty() ? Say({"quibclean: unknown item '{1}'\n", "quibclean: 未知的项目“{1}”\n"},
                                       {std::string(TrimmedName(name))})
                                 : Say({"quibclean: unknown item '{1}'; did you mean '{2}'?\n",
                                        "quibclean: 未知的项目“{1}”；您是不是要找“{2}”？\n"},
                                       {std::string(TrimmedName(name)), nearest});
    }
    for (const CatalogueItem* row : rows) {
      if (!request.chosen.insert(row->alias).second) continue;
      const bool here =
          std::any_of(items.begin(), items.end(), [&](const auto& item) { return item->alias == row->alias; });
      if (!here) request.notPresent.push_back(row);
    }
  }
  if (unknown.empty()) return 0;
  std::string message =
      unknown + Say({"The items, by settings key and alias (either may be given, in any letter case):\n",
                     "所有项目的键名和别名（两者都可以使用，不区分大小写）：\n"});
  for (const CatalogueItem& row : CatalogueItems())
    message += "  " + Utf8(row.settingsKey) + "  " + Utf8(row.alias) + "\n";
  output.Err(message);
  return kBadInput;
}

// Says which chosen items this PC does not have; their names are known, so the run goes on.
void NoteNotPresent(const Request& request, ConsoleOutput& output) {
  for (const CatalogueItem* row : request.notPresent)
    output.Err(Say({"quibclean: {1} ({2}, {3}) is not present on this PC: its program is not installed; nothing to "
                    "do for it.\n",
                    "quibclean: 本机没有 {1}（{2}，{3}）：它的程序没有安装，该项目无需处理。\n"},
                   {Utf8(row->alias), Utf8(row->settingsKey), Utf8(row->title)}));
}

// The report's entries of the chosen items this PC lacks.
nlohmann::json NotPresentJson(const Request& request) {
  nlohmann::json json = nlohmann::json::array();
  for (const CatalogueItem* row : request.notPresent)
    json.push_back({{"group", Utf8(CatalogueGroups()[size_t(row->group)])},
                    {"key", Utf8(row->settingsKey)},
                    {"alias", Utf8(row->alias)},
                    {"title", Utf8(row->title)},
                    {"status", "not-present"}});
  return json;
}

int List(CleanerList& items, ISelectionTree& tree, const Request& request, ConsoleOutput& output) {
  nlohmann::json json = nlohmann::json::array();
  std::string text;
  std::wstring group;
  for (const auto& item : items) {
    const bool ticked = IsItemChecked(tree, item->itemNode);
    if (request.json) {
      json.push_back({{"group", Utf8(GroupOf(tree, *item))},
                      {"key", Utf8(item->settingsKey)},
                      {"alias", Utf8(item->alias)},
                      {"title", Utf8(item->title)},
                      {"ticked", ticked}});
      continue;
    }
    if (GroupOf(tree, *item) != group) text += Utf8(group = GroupOf(tree, *item)) + "\n";
    text += std::string("  [") + (ticked ? "x" : " ") + "] " + Utf8(item->settingsKey) + "  " + Utf8(item->alias) +
            "  " + Utf8(item->title) + "\n";
  }
  output.Out(request.json ? json.dump(2) + "\n" : text);
  return 0;
}

// Waits for the run, showing on a terminal one line of progress on stderr (the item in
// hand and the entries found so far), redrawn at most ten times a second and cleared at
// the end. The report on stdout is not touched.
void WaitShowingProgress(CleanerList& items, ISelectionTree& tree, ScanWorkflow& workflow, const Request& request,
                         CommandOutput& output) {
  const bool showing = !request.quiet && output.ErrIsTerminal();
  std::vector<const ICleanerBase*> selected;
  for (const auto& item : items)
    if (IsItemChecked(tree, item->itemNode)) selected.push_back(item.get());
  // On a terminal the line is drawn at least once, however soon the run ends.
  for (bool running = true; running;) {
    running = workflow.IsRunning();
    // Again here: a Ctrl+C that came as the run started, before its worker could take it.
    if (running && stopAsked) workflow.StopRun();
    if (showing) {
      const auto at = std::find(selected.begin(), selected.end(), workflow.CurrentItem());
      const size_t item = at == selected.end() ? 0 : size_t(at - selected.begin()) + 1;
      output.ShowProgress(
          Say({"quibclean: item {1} of {2}, {3} entries", "quibclean: 第 {1}/{2} 项，{3} 条"},
              {std::to_string(item), std::to_string(selected.size()), std::to_string(workflow.FindingsSoFar())}));
    }
    output.FlushIfDue();
    if (running) workflow.WaitForRunEnd(std::chrono::milliseconds(showing ? 100 : 10));
  }
  workflow.WaitForWorker();
  output.ClearProgress();
}

// A run stopped by Ctrl+C: said on stderr after its report, with its exit code.
int StoppedByUser(ConsoleOutput& output) {
  output.Err(
      Say({"quibclean: stopped (Ctrl+C) after the entry in hand; the items with status stopped were not "
           "done.\n",
           "quibclean: 已停止（Ctrl+C），手头的一项已处理完；状态为 stopped 的项目没有完成。\n"}));
  return kStoppedByUser;
}

// What every clean report ends with: the registry backup the run wrote, the lifetime
// counters and where the log is.
void AddCleanRecords(const ScanWorkflow& workflow, nlohmann::json& json, std::string& text) {
  const std::wstring& backup = workflow.RegistryBackupPath();
  json["registryBackup"] = backup.empty() ? nlohmann::json() : nlohmann::json(Utf8(backup));
  json["registryBackupFailed"] = workflow.RegistryBackupFailed();
  if (!backup.empty())
    text += Say({"registry backup (undo with 'quibclean restore FILE'): {1}\n",
                 "注册表备份（可用“quibclean restore 文件”撤销）：{1}\n"},
                {Utf8(backup)});
  if (workflow.RegistryBackupFailed())
    text += Say({"registry backup could not be written: the registry entries it could not hold were not deleted\n",
                 "注册表备份无法写入：未备份的注册表项没有删除\n"});
  json["countersSaved"] = !workflow.CountersNotSaved();
  json["clearedCount"] = GetClearedCount();
  json["clearedSize"] = GetClearedSize();
  json["cleaningLog"] = Utf8(CCleanLog::Path());
  json["cleaningLogWritten"] = workflow.cleanLog.IsOpen();
  text += Say({"cleared so far, in all runs: {1} files, {2}\n", "累计已清理 {1} 个文件，共 {2}\n"},
              {std::to_string(GetClearedCount()), SizeWords(uint64_t(std::max<int64_t>(GetClearedSize(), 0)))});
  text += workflow.cleanLog.IsOpen()
              ? Say({"cleaning log: {1}\n", "清理日志：{1}\n"}, {Utf8(CCleanLog::Path())})
              : Say({"cleaning log: {1} (not written: it cannot be opened, or its name is a link to another file)\n",
                     "清理日志：{1}（没有写入：无法打开，或它的名称是指向另一个文件的链接）\n"},
                    {Utf8(CCleanLog::Path())});
}

// False, said on stderr, when the run's totals could not be added to the counters.
bool SettingsSaved(const ScanWorkflow& workflow, ConsoleOutput& output) {
  if (!workflow.CountersNotSaved()) return true;
  output.Err(Say({"quibclean: config.ini could not be changed: this run's totals were not added to the counters.\n",
                  "quibclean: 无法更改 config.ini：本次的清理数量没有计入累计数。\n"}));
  return false;
}

// The version of the JSON reports' layout: 2 gave every item a status and counts, every
// finding an object, and the report its totals.
constexpr int kSchemaVersion = 2;

nlohmann::json CountsJson(int64_t files, int64_t folders, int64_t registry, uint64_t bytes, int64_t sites,
                          uint64_t cookies) {
  return {{"files", files}, {"folders", folders}, {"registry", registry},
          {"bytes", bytes}, {"sites", sites},     {"cookies", cookies}};
}
nlohmann::json FoundJson(const ItemTotals& item) {
  return CountsJson(item.fileCount, item.folderCount, item.registryCount, item.totalBytes, item.siteCount,
                    item.cookieCount);
}
nlohmann::json DeletedJson(const CleanedTotals& cleaned) {
  return CountsJson(cleaned.files, cleaned.folders, cleaned.registry, cleaned.bytes, cleaned.sites, cleaned.cookies);
}
// Adds what an item found, and what its clean deleted, to a run's totals.
void AddFound(ItemTotals& totals, const ItemTotals& item) {
  totals.fileCount += item.fileCount, totals.folderCount += item.folderCount;
  totals.registryCount += item.registryCount, totals.totalBytes += item.totalBytes;
  totals.siteCount += item.siteCount, totals.cookieCount += item.cookieCount;
}
void AddDeleted(CleanedTotals& totals, const CleanedTotals& item) {
  totals.files += item.files, totals.folders += item.folders;
  totals.registry += item.registry, totals.bytes += item.bytes;
  totals.sites += item.sites, totals.cookies += item.cookies;
}

// A last-write time (100 ns units since 1601, UTC) as ISO 8601 in UTC.
std::string UtcTimeText(uint64_t fileTime) {
  const platform::LocalTime t = platform::CalendarTimeOf(fileTime);
  char text[32];
  std::snprintf(text, sizeof(text), "%04d-%02d-%02dT%02d:%02d:%02dZ", t.year, t.month, t.day, t.hour, t.minute,
                t.second);
  return text;
}

// A registry value's type as regedit and reg.exe name it; a type of no name by its number.
std::string RegistryTypeName(uint32_t type) {
  static const char* const kNames[] = {"REG_NONE",
                                       "REG_SZ",
                                       "REG_EXPAND_SZ",
                                       "REG_BINARY",
                                       "REG_DWORD",
                                       "REG_DWORD_BIG_ENDIAN",
                                       "REG_LINK",
                                       "REG_MULTI_SZ",
                                       "REG_RESOURCE_LIST",
                                       "REG_FULL_RESOURCE_DESCRIPTOR",
                                       "REG_RESOURCE_REQUIREMENTS_LIST",
                                       "REG_QWORD"};
  return type < std::size(kNames) ? kNames[type] : std::to_string(type);
}

// A finding as a script reads it: what it is and where, and what it weighs.
nlohmann::json FindingJson(const Finding& finding) {
  nlohmann::json json;
  switch (finding.kind) {
    case FindingKind::File:
      json["kind"] = "file";
      break;
    case FindingKind::Folder:
      json["kind"] = "folder";
      break;
    case FindingKind::RegistryValue:
      json["kind"] = "registry-value";
      break;
    case FindingKind::RegistryKey:
      json["kind"] = "registry-key";
      break;
    case FindingKind::CookieSite:
      json["kind"] = "cookie-site";
      break;
  }
  if (finding.IsCookieSite()) {
    json["store"] = Utf8(finding.path);
    if (!finding.cookie->domain.empty()) {  // none: the whole store, which a one-click run could not read
      json["site"] = finding.cookie->domain;
      nlohmann::json hosts = nlohmann::json::array();
      for (const std::wstring& host : finding.cookie->hosts) hosts.push_back(Utf8(host));
      json["hosts"] = hosts;
      json["cookies"] = finding.cookie->cookies;
    }
  } else if (finding.IsRegistry()) {
    json["root"] = Utf8(RootKeyName(finding.root));
    json["key"] = Utf8(finding.path);
    if (!finding.IsWholeKey()) json["value"] = Utf8(finding.ValueName());
    if (finding.registry->valueType) json["type"] = RegistryTypeName(*finding.registry->valueType);
  } else {
    json["path"] = Utf8(finding.path);
  }
  if (finding.kind == FindingKind::File) json["bytes"] = finding.bytes;
  if (finding.lastWrite) json["lastWrite"] = UtcTimeText(finding.lastWrite);
  json["shown"] = Utf8(finding.Shown());  // as the window lists it; what a plan names
  return json;
}

// What became of an item in a run: a scan's, or with cleaning a clean's.
nlohmann::json ItemStatusJson(const ICleanerBase& item, bool cleaning) {
  nlohmann::json json;
  if (item.stopped) {
    json["status"] = "stopped";  // cut short by a stop, or never reached
  } else if (item.skippedRunning) {
    json["status"] = "skipped-running";
    json["program"] = Utf8(item.skippedFor);
  } else if (cleaning && item.cleaned.left > 0) {
    json["status"] = "partly-cleaned";
  } else if (item.lacksRights) {
    json["status"] = "needs-admin";  // some of its folders were left unscanned
  } else {
    json["status"] = cleaning ? "cleaned" : "scanned";
  }
  return json;
}

int RefuseAnotherRun(ConsoleOutput& output) {
  output.Err(
      Say({"quibclean: another scan or clean is in progress (in quibclean or in the QuibCleaner window); "
           "nothing was done. Try again once it has ended.\n",
           "quibclean: 另一个扫描或清理正在进行（在 quibclean 或 QuibCleaner 窗口中），什么都没有做。"
           "请等它结束后再试。\n"}));
  return kAnotherRun;
}

// With --wait, waits until no other run in the session holds the run lock, or the time is
// up. The run started next takes the lock itself; one started elsewhere in between still
// refuses it.
void WaitForOtherRun(const Request& request, ConsoleOutput& output) {
  if (request.waitSeconds == 0 || platform::System().TakeLock(kRunLockName, 0)) return;
  output.Err(Say({"quibclean: another scan or clean is in progress; waiting up to {1} s for it to end.\n",
                  "quibclean: 另一个扫描或清理正在进行，最多等待 {1} 秒让它结束。\n"},
                 {std::to_string(request.waitSeconds)}));
  platform::System().TakeLock(kRunLockName, request.waitSeconds * 1000);  // released at once
}

// Why the run just waited for did nothing, said on stderr, with its exit code; 0 when it ran.
int RunNotDone(const ScanWorkflow& workflow, ConsoleOutput& output) {
  if (workflow.RunRefused()) return RefuseAnotherRun(output);
  if (!workflow.KeepListUnreadable()) return 0;
  output.Err("quibclean: " + Utf8(workflow.Summary()) + "\n");
  return kBadInput;
}

// Applies a plan. The plan is outside input: it can only narrow what a fresh scan of
// its items lists now, never name a path of its own. Each item is scanned again; of its
// fresh findings, those the plan names are ticked and the rest unticked; then the clean
// deletes the ticked ones through the checked deletion, in the fresh scan's order,
// which puts every folder after its contents.
int ApplyPlan(CleanerList& items, ISelectionTree& tree, ScanWorkflow& workflow, const ConsoleView& view,
              const Request& request, CommandOutput& output) {
  WaitForOtherRun(request, output);
  RunningScope inProgress(workflow);
  workflow.StartScan();
  WaitShowingProgress(items, tree, workflow, request, output);
  if (const int notDone = RunNotDone(workflow, output)) return notDone;
  if (stopAsked) {
    output.Err(Say({"quibclean: stopped (Ctrl+C) before the clean: nothing was deleted.\n",
                    "quibclean: 已在清理之前停止（Ctrl+C），没有删除任何内容。\n"}));
    return kStoppedByUser;
  }
  struct Outcome {
    const PlanItem* plan;
    std::set<std::string> wanted;
    std::vector<std::string> skipped;
  };
  std::map<const ICleanerBase*, Outcome> outcomes;
  for (const PlanItem& planned : request.plan)
    for (const auto& item : items) {
      if (Utf8(item->settingsKey) != planned.key) continue;
      Outcome& outcome = outcomes[item.get()];
      outcome.plan = &planned;
      outcome.wanted.insert(planned.findings.begin(), planned.findings.end());
      std::set<std::string> listed;
      for (Finding& finding : item->findings) {
        const std::string shown = Utf8(finding.Shown());
        listed.insert(shown);
        finding.ticked = outcome.wanted.count(shown) > 0;
      }
      for (const std::string& finding : planned.findings)
        if (!listed.count(finding)) outcome.skipped.push_back(finding);
    }
  workflow.StartClean();
  WaitShowingProgress(items, tree, workflow, request, output);
  if (const int notDone = RunNotDone(workflow, output)) return notDone;

  nlohmann::json json;
  json["schemaVersion"] = kSchemaVersion;
  json["command"] = "clean";
  json["plan"] = request.planPath;
  json["items"] = nlohmann::json::array();
  std::string text;
  bool complete = true;
  for (const auto& item : items) {
    auto found = outcomes.find(item.get());
    if (found == outcomes.end()) continue;
    const Outcome& outcome = found->second;
    std::vector<std::string> failed;
    for (const Finding& finding : item->findings)
      if (finding.IsPending()) failed.push_back(Utf8(finding.Shown()));
    complete = complete && failed.empty() && outcome.skipped.empty();
    nlohmann::json skipped = nlohmann::json::array();
    const std::string label = Utf8(FormatCleanedLabel(*item, true));
    text += "  " + label + "\n";
    for (const std::string& finding : outcome.skipped) {
      skipped.push_back({{"finding", finding}, {"reason", "not listed by a fresh scan of its item"}});
      text += Say({"    skipped, not listed by a fresh scan: {1}\n", "    跳过，重新扫描时没有列出：{1}\n"}, {finding});
    }
    for (const std::string& finding : failed)
      text += Say({"    not deleted (in use, changed since the scan, or refused): {1}\n",
                   "    没有删除（正在使用、扫描后已改变或被拒绝）：{1}\n"},
                  {finding});
    nlohmann::json entry = {
        {"key", Utf8(item->settingsKey)}, {"alias", Utf8(item->alias)}, {"title", Utf8(item->title)}, {"label", label}};
    entry.update(ItemStatusJson(*item, true));
    entry["deleted"] = DeletedJson(item->cleaned);
    entry["findings"] = view.cleaned.Of(*item);
    entry["skipped"] = skipped;
    entry["failed"] = failed;
    json["items"].push_back(entry);
  }
  const std::string summary = Utf8(workflow.Summary());
  json["summary"] = summary;
  text += summary;
  AddCleanRecords(workflow, json, text);
  output.Out(request.json ? json.dump(2) + "\n" : text);
  if (!SettingsSaved(workflow, output)) return kEntriesLeft;
  if (stopAsked) return StoppedByUser(output);
  return complete ? 0 : kEntriesLeft;
}

// The scan's report, written as the run goes. Each finding is written when the worker
// lists it, and kept nowhere, so that a scan of any size runs in the same memory; the
// JSON form stays one document. An item's label (title and totals) is final once the
// worker has gone on to the next item, and is written then, after its findings; the
// items that found nothing are written in their place, when a later one is reached.
class ScanReport : public FindingSink {
 public:
  ScanReport(const Request& request, CommandOutput& output, ISelectionTree& tree)
      : json_(request.json), output_(output), tree_(tree) {}
  // The items to report, in catalogue order: the ticked ones, once the tree is filled.
  void Follow(const CleanerList& items) {
    for (const auto& item : items)
      if (IsItemChecked(tree_, item->itemNode)) {
        at_[item.get()] = reported_.size();
        reported_.push_back(item.get());
      }
  }
  void Found(const ICleanerBase& item, const Finding& finding) override {
    const auto at = at_.find(&item);
    if (at == at_.end() || finding.Shown().empty()) return;
    ReachItem(at->second);
    Out(json_ ? std::string(findings_++ ? "," : "") + "\n        " + FindingJson(finding).dump()
              : "    " + Utf8(finding.Shown()) + "\n");
  }
  // Once the run has ended: the items not written yet, the summary, the document's end.
  void Finish(const std::string& summary, bool browserRunning, const nlohmann::json& notPresent) {
    while (ended_ < reported_.size()) EndItem();
    if (!json_) return Out(summary);
    std::string end;
    for (const nlohmann::json& item : notPresent) end += std::string(ended_++ ? "," : "") + "\n    " + item.dump();
    ItemTotals found;
    for (const ICleanerBase* item : reported_) AddFound(found, *item);
    const nlohmann::json totals = {{"found", FoundJson(found)}};
    Out(end + std::string(ended_ ? "\n  " : "") + "],\n  \"totals\": " + totals.dump() + ",\n  \"summary\": " +
        nlohmann::json(summary).dump() + ",\n  \"browserRunning\": " + (browserRunning ? "true" : "false") + "\n}\n");
  }

 private:
  // Ends every item before this one (the worker has left them), then begins it.
  void ReachItem(size_t item) {
    while (ended_ < item) EndItem();
    if (!begun_) BeginItem();
  }
  void BeginItem() {
    const ICleanerBase& item = *reported_[ended_];
    const std::wstring group = tree_.GetItemText(item.categoryNode);
    begun_ = true;
    findings_ = 0;
    if (json_) {
      Out(std::string(ended_ ? "," : "") + "\n    {\n      \"group\": " + nlohmann::json(Utf8(group)).dump() +
          ",\n      \"key\": " + nlohmann::json(Utf8(item.settingsKey)).dump() +
          ",\n      \"alias\": " + nlohmann::json(Utf8(item.alias)).dump() +
          ",\n      \"title\": " + nlohmann::json(Utf8(item.title)).dump() + ",\n      \"findings\": [");
      return;
    }
    if (group != group_) Out(Utf8(group_ = group) + "\n");
    Out("  " + Utf8(item.title) + "\n");  // before its findings, whose item it names
  }
  void EndItem() {
    if (!begun_) BeginItem();
    const ICleanerBase& item = *reported_[ended_++];
    begun_ = false;
    const std::wstring label = tree_.GetItemText(item.itemNode);
    if (!json_) {
      // After its findings, what the item's label adds to its title: its totals, or why
      // it found nothing.
      const std::wstring totals = label.rfind(item.title, 0) == 0 ? label.substr(item.title.size()) : label;
      if (!totals.empty()) Out("    " + Utf8(totals) + "\n");
    } else {
      std::string status;
      const nlohmann::json state = ItemStatusJson(item, false);
      for (const auto& [name, value] : state.items())
        status += ",\n      " + nlohmann::json(name).dump() + ": " + value.dump();
      Out(std::string(findings_ ? "\n      " : "") + "],\n      \"label\": " + nlohmann::json(Utf8(label)).dump() +
          status + ",\n      \"found\": " + FoundJson(item).dump() + "\n    }");
    }
    output_.Flush();  // a whole item at a time
  }
  // Writes the text, after the document's head when it is the first.
  void Out(const std::string& text) {
    if (json_ && !headWritten_)
      output_.Out("{\n  \"schemaVersion\": " + std::to_string(kSchemaVersion) +
                  ",\n  \"command\": \"scan\",\n  \"items\": [");
    headWritten_ = true;
    if (!text.empty()) output_.Out(text);
  }

  const bool json_;
  bool headWritten_ = false;
  CommandOutput& output_;
  ISelectionTree& tree_;
  std::vector<const ICleanerBase*> reported_;
  std::map<const ICleanerBase*, size_t> at_;  // a reported item, to its place in reported_
  size_t ended_ = 0;                          // the items written whole
  bool begun_ = false;                        // the item reported_[ended_] has been begun
  size_t findings_ = 0;                       // of the item in hand
  std::wstring group_;
};

// A scan, its report written as it goes.
int Scan(CleanerList& items, ISelectionTree& tree, ScanWorkflow& workflow, ConsoleView& view, const Request& request,
         CommandOutput& output) {
  ScanReport report(request, output, tree);
  report.Follow(items);
  view.findings = &report;
  WaitForOtherRun(request, output);
  RunningScope inProgress(workflow);
  workflow.StartScan();
  WaitShowingProgress(items, tree, workflow, request, output);
  view.findings = nullptr;
  if (const int notDone = RunNotDone(workflow, output)) return notDone;
  report.Finish(Utf8(workflow.Summary()), view.BrowserRunning(), NotPresentJson(request));
  return stopAsked ? StoppedByUser(output) : 0;
}

// A one-click clean, reported once it has ended: it lists no findings, only what each
// item deleted and left.
int Clean(CleanerList& items, ISelectionTree& tree, ScanWorkflow& workflow, ConsoleView& view, const Request& request,
          CommandOutput& output) {
  WaitForOtherRun(request, output);
  RunningScope inProgress(workflow);
  workflow.StartOneClickClean();
  WaitShowingProgress(items, tree, workflow, request, output);
  if (const int notDone = RunNotDone(workflow, output)) return notDone;

  nlohmann::json json;
  json["schemaVersion"] = kSchemaVersion;
  json["command"] = "clean";
  json["items"] = nlohmann::json::array();
  std::string text;
  std::wstring group;
  CleanedTotals deleted;
  ItemTotals found;
  uint64_t left = 0;
  bool entriesLeft = false;
  for (const auto& item : items) {
    if (!IsItemChecked(tree, item->itemNode)) continue;
    if (GroupOf(tree, *item) != group) text += Utf8(group = GroupOf(tree, *item)) + "\n";
    const std::string label = Utf8(tree.GetItemText(item->itemNode));
    nlohmann::json entry = {{"group", Utf8(GroupOf(tree, *item))},
                            {"key", Utf8(item->settingsKey)},
                            {"alias", Utf8(item->alias)},
                            {"title", Utf8(item->title)},
                            {"label", label}};
    entry.update(ItemStatusJson(*item, true));
    entry["findings"] = view.cleaned.Of(*item);  // what the clean did with each it tried
    entry["found"] = FoundJson(*item);
    entry["deleted"] = DeletedJson(item->cleaned);
    entry["left"] = item->cleaned.left;
    json["items"].push_back(entry);
    text += "  " + label + "\n";
    // An item skipped because its program runs is left whole: the clean did not do it.
    entriesLeft = entriesLeft || item->cleaned.left > 0 || item->skippedRunning;
    AddFound(found, *item);
    AddDeleted(deleted, item->cleaned);
    left += item->cleaned.left;
  }
  for (const nlohmann::json& entry : NotPresentJson(request)) json["items"].push_back(entry);
  json["totals"] = {{"found", FoundJson(found)}, {"deleted", DeletedJson(deleted)}, {"left", left}};
  const std::string summary = Utf8(workflow.Summary());
  json["summary"] = summary;
  json["browserRunning"] = view.BrowserRunning();
  text += summary;
  AddCleanRecords(workflow, json, text);
  output.Out(request.json ? json.dump(2) + "\n" : text);
  if (!SettingsSaved(workflow, output)) return kEntriesLeft;
  if (stopAsked) return StoppedByUser(output);
  return entriesLeft ? kEntriesLeft : 0;
}

std::string TimeText(const platform::LocalTime& t) {
  return Utf8(
      platform::FormatText(L"%04d-%02d-%02d %02d:%02d:%02d", t.year, t.month, t.day, t.hour, t.minute, t.second));
}

// The backups beside config.ini, newest first, with what each would put back.
int ListBackups(const Request& request, ConsoleOutput& output) {
  const std::wstring folder = RegistryBackupFolder();
  nlohmann::json json = nlohmann::json::array();
  std::string text =
      Say({"registry backups in {1}, newest first:\n", "{1} 中的注册表备份，最新的在前：\n"}, {Utf8(folder)});
  const std::vector<RegistryBackupInfo> backups = ListRegistryBackups(folder);
  for (const RegistryBackupInfo& backup : backups) {
    const RegBackupRead read = ReadRegBackupAt(backup.path).value_or(RegBackupRead{false, {{}, L"cannot be read"}, {}});
    const RegFileParse& parsed = read.parse;
    size_t values = 0;
    for (const RegFileKey& key : parsed.keys) values += key.values.size();
    nlohmann::json entry = {{"file", Utf8(backup.path)}, {"time", TimeText(backup.time)}};
    text += "  " + TimeText(backup.time) + "  ";
    if (parsed.error.empty()) {
      entry["keys"] = parsed.keys.size();
      entry["values"] = values;
      text += Say({"{1} key sections, {2} values  ", "{1} 个键，{2} 个值  "},
                  {std::to_string(parsed.keys.size()), std::to_string(values)});
      if (!read.incomplete.empty()) {
        entry["incompleteSection"] = Utf8(read.incomplete);
        text +=
            Say({"(and a section cut short, from {1})  ", "（另有一节不完整，从 {1} 起）  "}, {Utf8(read.incomplete)});
      }
    } else {
      entry["error"] = Utf8(parsed.error);
      text += Say({"not a well-formed export ({1})  ", "不是格式正确的导出文件（{1}）  "}, {Utf8(parsed.error)});
    }
    json.push_back(entry);
    text += Utf8(backup.path) + "\n";
  }
  if (backups.empty()) text += Say({"  none\n", "  没有\n"});
  output.Out(request.json ? json.dump(2) + "\n" : text);
  return 0;
}

// Imports a backup through the program's own registry layer. The file is read and
// checked first: a file that is not a well-formed export touches nothing. Of a backup of
// this program, the sections a clean wrote whole are put back, and one cut short (by a
// kill or a full disk) is named and left; any other file only with --any-file. Either
// way only keys of the registry areas the items clean are written, and no value that
// is there already is replaced.
int Restore(const Request& request, ConsoleOutput& output) {
  RegBackupRead backup;
  switch (ReadBackupToRestore(platform::FromUtf8(request.restorePath), request.anyFile, backup)) {
    case BackupRefusal::None:
      break;
    case BackupRefusal::Unreadable:
      output.Err(Say({"quibclean: cannot read the backup '{1}' (missing, unreadable, or over {2} MB); nothing was "
                      "restored.\n",
                      "quibclean: 无法读取备份“{1}”（不存在、无法读取或超过 {2} MB），没有恢复任何内容。\n"},
                     {request.restorePath, std::to_string(kLargestRegFileBytes >> 20)}));
      return kBadInput;
    case BackupRefusal::NotABackup:
      output.Err(Say({"quibclean: '{1}' is not a registry backup written by QuibCleaner; nothing was restored. To "
                      "import it anyway, add --any-file: only keys of the registry areas the items clean are written, "
                      "and no value that is there already is replaced.\n",
                      "quibclean: “{1}”不是 QuibCleaner 写出的注册表备份，没有恢复任何内容。如果仍要导入，请加上 "
                      "--any-file：只写入各项目所清理的注册表区域中的键，已有的值不会被替换。\n"},
                     {request.restorePath}));
      return kBadInput;
    case BackupRefusal::Malformed:
      output.Err(Say({"quibclean: '{1}' is not a well-formed registry export: {2}; nothing was restored.\n",
                      "quibclean: “{1}”不是格式正确的注册表导出文件：{2}；没有恢复任何内容。\n"},
                     {request.restorePath, Utf8(backup.parse.error)}));
      return kBadInput;
  }
  const RegFileParse& parsed = backup.parse;
  const auto lock = platform::System().TakeLock(kRunLockName, 0);
  if (!lock) return RefuseAnotherRun(output);
  const RegistryRestore restored = ImportRegFileKeys(parsed.keys);
  std::string text = Say({"restored {1} keys and {2} values from {3}\n", "已从 {3} 恢复 {1} 个键和 {2} 个值\n"},
                         {std::to_string(restored.keys), std::to_string(restored.values), request.restorePath});
  auto listed = [&](const std::vector<std::wstring>& entries, const Words& why) {
    nlohmann::json json = nlohmann::json::array();
    for (const std::wstring& entry : entries) {
      json.push_back(Utf8(entry));
      text += "  " + Say(why, {Utf8(entry)}) + "\n";
    }
    return json;
  };
  nlohmann::json json = {
      {"command", "restore"},
      {"file", request.restorePath},
      {"keys", restored.keys},
      {"values", restored.values},
      {"failed", listed(restored.failed, {"not restored (refused): {1}", "没有恢复（被拒绝）：{1}"})},
      {"outside", listed(restored.outside, {"not restored (outside the registry areas QuibCleaner cleans): {1}",
                                            "没有恢复（不在 QuibCleaner 清理的注册表区域内）：{1}"})},
      {"existing",
       listed(restored.existing, {"kept (a value of that name is there now): {1}", "保留（现在已有同名的值）：{1}"})}};
  json["incompleteSection"] = backup.incomplete.empty() ? nlohmann::json() : nlohmann::json(Utf8(backup.incomplete));
  if (!backup.incomplete.empty())
    text += Say({"  not restored: a section cut short (the clean was stopped or the disk was full), from {1}\n",
                 "  没有恢复：从 {1} 起的一节不完整（清理被停止或磁盘已满）\n"},
                {Utf8(backup.incomplete)});
  output.Out(request.json ? json.dump(2) + "\n" : text);
  return restored.Complete() && backup.incomplete.empty() ? 0 : kEntriesLeft;
}

// Lists, adds to or removes from the keep-list beside config.ini.
int Keep(const Request& request, ConsoleOutput& output) {
  const std::wstring path = KeepListPath();
  if (request.keepAction == "list") {
    const KeepListRead read = ReadKeepList(path);
    if (!read.error.empty()) {
      output.Err(Say({"quibclean: the keep-list {1} cannot be read ({2}); no scan or clean runs until it can.\n",
                      "quibclean: 保留列表 {1} 无法读取（{2}），在能读取之前不会进行任何扫描或清理。\n"},
                     {Utf8(path), Utf8(read.error)}));
      return kBadInput;
    }
    nlohmann::json json = {{"command", "keep"}, {"file", Utf8(path)}, {"entries", nlohmann::json::array()}};
    std::string text =
        Say({"kept (never listed, never cleaned), from {1}:\n", "保留的内容（不列出，不清理），来自 {1}：\n"},
            {Utf8(path)});
    for (const KeptEntry& entry : read.list.Entries()) {
      nlohmann::json kept;
      if (entry.IsSite())
        kept["site"] = Utf8(entry.site);
      else
        kept["path"] = Utf8(entry.IsRegistry() ? RootKeyName(entry.root) + L"\\" + entry.path : entry.path);
      if (entry.isValue) kept["value"] = Utf8(entry.valueName);
      json["entries"].push_back(kept);
      text += "  " + Utf8(KeptEntryText(entry)) + "\n";
    }
    if (read.list.Empty()) text += Say({"  nothing\n", "  没有\n"});
    output.Out(request.json ? json.dump(2) + "\n" : text);
    return 0;
  }
  if (request.keepEntry.empty() && !request.keepSite) {
    output.Err(Say({"quibclean: keep {1} needs an ENTRY, or --site DOMAIN.\n",
                    "quibclean: keep {1} 需要 ENTRY 或 --site 域名。\n"},
                   {request.keepAction}));
    return kBadInput;
  }
  const std::string& given = request.keepSite ? *request.keepSite : request.keepEntry;
  std::wstring line = platform::FromUtf8(given);
  if (request.keepValue) line += L"\t" + platform::FromUtf8(*request.keepValue);
  const std::optional<KeptEntry> entry = ParseKeptEntry(line);
  if (request.keepSite && (!entry || !entry->IsSite())) {
    output.Err(Say({"quibclean: '{1}' is not a site's domain (such as example.com).\n",
                    "quibclean: “{1}”不是网站的域名（例如 example.com）。\n"},
                   {given}));
    return kBadInput;
  }
  if (!entry || !CanKeep(*entry) || (request.keepValue && !entry->IsRegistry())) {
    output.Err(Say({"quibclean: '{1}' is neither a full file or folder path (C:\\... or \\\\server\\share\\...) nor a "
                    "registry key below a root (HKEY_CURRENT_USER\\...); --value goes only with a key.\n",
                    "quibclean: “{1}”既不是完整的文件或文件夹路径（C:\\... 或 \\\\server\\share\\...），也不是根键下的"
                    "注册表键（HKEY_CURRENT_USER\\...）；--value 只能与键一起使用。\n"},
                   {given}));
    return kBadInput;
  }
  const bool adding = request.keepAction == "add";
  bool changed = false;
  const std::wstring problem = ChangeKeepList(path, [&](KeepList& list) {
    changed = adding ? list.Add(*entry) : list.Remove(*entry);
    return changed;
  });
  if (!problem.empty()) {
    output.Err(
        Say({"quibclean: the keep-list {1} was not changed: {2}.\n", "quibclean: 保留列表 {1} 没有更改：{2}。\n"},
            {Utf8(path), Utf8(problem)}));
    return kEntriesLeft;
  }
  const std::string shown = Utf8(KeptEntryText(*entry));
  if (!adding && !changed) {
    output.Err(Say({"quibclean: '{1}' is not in the keep-list; nothing was changed.\n",
                    "quibclean: “{1}”不在保留列表中，没有更改任何内容。\n"},
                   {shown}));
    return kBadInput;
  }
  const Words said = adding ? (changed ? Words{"kept from now on: {1}\n", "从现在起保留：{1}\n"}
                                       : Words{"already kept: {1}\n", "已经保留：{1}\n"})
                            : Words{"no longer kept: {1}\n", "不再保留：{1}\n"};
  output.Out(Say(said, {shown}));
  return 0;
}

}  // namespace

bool StopQuibCleanRun() {
  std::lock_guard lock(runningMutex);
  if (!running) return false;
  stopAsked = true;
  running->StopRun();
  return true;
}

// The options every command with a report takes: its form and where it goes.
void AddReportOptions(CLI::App* command, Request& request) {
  command->add_flag("--json-utf8", request.jsonUtf8,
                    Say({"print one JSON document with its text as UTF-8 (--json escapes all but ASCII as \\uXXXX)",
                         "输出一个文字为 UTF-8 的 JSON 文档（--json 把 ASCII 以外的字符写成 \\uXXXX）"}));
  command->add_flag(
      "--utf8", request.utf8,
      Say({"write text as UTF-8 when it goes to a file or a pipe (without it: in the console's code page)",
           "输出到文件或管道时使用 UTF-8（不加此选项：使用控制台的代码页）"}));
  command
      ->add_option("--out", request.outPath,
                   Say({"write the report to FILE instead of standard output", "把报告写入 FILE，而不是标准输出"}))
      ->type_name("FILE");
}

// The help's own words (headings, the help flag) in the language chosen, through every
// command.
void SpeakHelp(CLI::App& command) {
  if (SpeaksChinese()) {
    const auto formatter = command.get_formatter();
    formatter->label("Usage", "用法");
    formatter->label("OPTIONS", "选项");
    formatter->label("SUBCOMMAND", "命令");
    formatter->label("[SUBCOMMAND]", "[命令]");
    formatter->label("SUBCOMMANDS", "命令");
    formatter->label("Excludes", "不能同时使用");
    formatter->label("Needs", "需要");
    formatter->label("REQUIRED", "必需");
    formatter->label("Positionals", "参数");
  }
  command.set_help_flag("-h,--help", Say({"Print this help message and exit", "显示此帮助并退出"}));
  for (CLI::Option* option : command.get_options())
    if (option->get_group() == "Options") option->group(Say({"Options", "选项"}));
  for (CLI::App* sub : command.get_subcommands({})) {
    sub->group(Say({"Subcommands", "命令"}));
    SpeakHelp(*sub);
  }
}

int RunQuibClean(const std::vector<std::string>& args, ConsoleOutput& callerOutput) {
  stopAsked = false;
  CommandOutput output(callerOutput);
  SpeakChinese(platform::System().UiLanguageIsChinese());
  CLI::App app{
      Say({"quibclean: scans for junk files, browser traces and stale registry records, and cleans them.\n"
           "The items and their default selection are those of the QuibCleaner window (config.ini).",
           "quibclean：扫描并清理垃圾文件、浏览器痕迹和无效的注册表记录。\n"
           "项目及其默认勾选与 QuibCleaner 窗口相同（config.ini）。"})};
  app.name("quibclean");
  app.require_subcommand(1, 1);
  Request request;
  CLI::App* list = app.add_subcommand("list", Say({"every item of this machine's catalogue and whether it is ticked",
                                                   "列出本机的所有项目以及是否勾选"}));
  CLI::App* scan = app.add_subcommand("scan", Say({"a scan only: lists what a clean would delete, deletes nothing",
                                                   "只扫描：列出清理会删除的内容，不删除"}));
  CLI::App* clean = app.add_subcommand(
      "clean", Say({"a one-click clean: deletes what the scan finds, as it finds it, and empties the recycle bin and "
                    "the registry records after their scan",
                    "一键清理：边扫描边删除找到的内容，回收站和注册表记录在扫描后清理"}));
  std::string keys;
  bool all = false, recommended = false;
  const std::string jsonHelp = Say({"print one JSON document", "输出一个 JSON 文档"});
  list->add_flag("--json", request.json, jsonHelp);
  AddReportOptions(list, request);
  std::vector<CLI::Option*> itemOptions;
  for (CLI::App* run : {scan, clean}) {
    CLI::Option* items =
        run->add_option("--items", keys,
                        Say({"only these items: settings keys or aliases (see list), comma-separated, any letter case",
                             "只处理这些项目：键名或别名（见 list），用逗号分隔，不区分大小写"}))
            ->type_name("NAMES");
    itemOptions.push_back(items);
    CLI::Option* allFlag = run->add_flag("--all", all, Say({"every item", "所有项目"}));
    CLI::Option* recommendedFlag =
        run->add_flag("--recommended", recommended, Say({"the recommended items", "推荐的项目"}));
    items->excludes(allFlag)->excludes(recommendedFlag);
    allFlag->excludes(recommendedFlag);
    run->add_flag("--json", request.json, jsonHelp);
    AddReportOptions(run, request);
    run->add_flag("--quiet", request.quiet, Say({"no progress line on a terminal", "在终端上不显示进度行"}));
    run->add_option("--wait", request.waitSeconds,
                    Say({"if another scan or clean is in progress, wait up to this many seconds for it to end "
                         "(without it: exit code 3 at once)",
                         "另一个扫描或清理正在进行时，最多等待这么多秒让它结束（不加此选项：立即以退出代码 3 结束）"}))
        ->check(CLI::Range(0u, 86400u).description("0-86400"))
        ->type_name("SECONDS");
    run->footer(
        Say({"Without --items, --all or --recommended the items ticked in config.ini are used.\n"
             "Ctrl+C stops a run after the entry in hand (exit code 5).",
             "不加 --items、--all 或 --recommended 时，使用 config.ini 中勾选的项目。\n"
             "按 Ctrl+C 会在处理完手头的一项后停止（退出代码 5）。"}));
  }
  CLI::Option* planOption =
      clean
          ->add_option("--plan", request.planPath,
                       Say({"delete what this scan report (quibclean scan --json, perhaps edited) lists and a fresh "
                            "scan of its items still finds, nothing else",
                            "只删除这份扫描报告（quibclean scan --json 的输出，可以编辑过）中列出、并且重新扫描时"
                            "仍然找到的内容"}))
          ->type_name("FILE");
  // A plan names its items itself.
  for (const char* selection : {"--items", "--all", "--recommended"})
    planOption->excludes(clean->get_option(selection));
  CLI::App* restore = app.add_subcommand(
      "restore", Say({"puts back registry entries a clean deleted, from one of the backups it wrote before deleting",
                      "从清理删除之前写下的备份中恢复被删除的注册表项"}));
  CLI::Option* fileOption =
      restore->add_option("FILE", request.restorePath, Say({"the backup (.reg) to import", "要导入的备份（.reg）"}))
          ->type_name("");
  CLI::Option* listOption =
      restore->add_flag("--list", request.listBackups,
                        Say({"the backups beside config.ini, newest first", "列出 config.ini 旁的备份，最新的在前"}));
  fileOption->excludes(listOption);
  restore
      ->add_flag(
          "--any-file", request.anyFile,
          Say({"import FILE though it is not a backup QuibCleaner wrote (still only the registry areas the "
               "items clean, and no value that is there already)",
               "即使 FILE 不是 QuibCleaner 写出的备份也导入（仍然只写入各项目清理的注册表区域，不替换已有的值）"}))
      ->excludes(listOption);
  restore->add_flag("--json", request.json, jsonHelp);
  AddReportOptions(restore, request);
  restore->footer(Say({"Give FILE or --list. The backups are in the folder RegistryBackup beside config.ini.",
                       "请给出 FILE 或 --list。备份在 config.ini 旁的 RegistryBackup 文件夹中。"}));
  CLI::App* keep = app.add_subcommand(
      "keep", Say({"the keep-list: files, folders and registry entries no scan lists and no clean deletes",
                   "保留列表：扫描不列出、清理不删除的文件、文件夹和注册表项"}));
  keep->require_subcommand(1, 1);
  CLI::App* keepList = keep->add_subcommand("list", Say({"what is kept", "列出保留的内容"}));
  keepList->add_flag("--json", request.json, jsonHelp);
  AddReportOptions(keepList, request);
  for (CLI::App* change : {keep->add_subcommand("add", Say({"keep an entry from now on (a folder with all below it)",
                                                            "从现在起保留一项（文件夹连同其中的一切）"})),
                           keep->add_subcommand("remove", Say({"no longer keep an entry", "不再保留一项"}))}) {
    CLI::Option* entry = change
                             ->add_option("ENTRY", request.keepEntry,
                                          Say({"a full file or folder path, or a registry key (HKEY_...\\...)",
                                               "完整的文件或文件夹路径，或注册表键（HKEY_...\\...）"}))
                             ->type_name("");
    change
        ->add_option("--value", request.keepValue,
                     Say({"one value of the registry key ENTRY, by name", "注册表键 ENTRY 中的一个值，按名称"}))
        ->type_name("NAME");
    CLI::Option* site = change
                            ->add_option("--site", request.keepSite,
                                         Say({"a site whose cookies are kept, with its subdomains' (example.com)",
                                              "保留其 Cookie 的网站，连同其子域名（例如 example.com）"}))
                            ->type_name("DOMAIN");
    entry->excludes(site);
  }
  keep->footer(Say({"The keep-list is KeepList.txt beside config.ini; the window's menus change it too.",
                    "保留列表是 config.ini 旁的 KeepList.txt，窗口中的菜单也会更改它。"}));
  app.footer(Say({"quibclean --version prints the version.", "quibclean --version 显示版本。"}));
  SpeakHelp(app);
  if (args.size() == 1 && args.front() == "--version") {
    output.Out("quibclean " QUIB_VERSION "\n");
    return 0;
  }
  if (!args.empty() && args.front()[0] != '-' && args.front() != "list" && args.front() != "scan" &&
      args.front() != "clean" && args.front() != "restore" && args.front() != "keep") {
    output.Err(Say({"quibclean: unknown command '{1}'; the commands are list, scan, clean, restore and keep.\n",
                    "quibclean: 未知的命令“{1}”；命令有 list、scan、clean、restore 和 keep。\n"},
                   {args.front()}) +
               Say(kSeeHelp));
    return kBadInput;
  }
  // Arguments no command takes are gathered and refused here rather than by CLI11, which
  // would name them last first.
  for (CLI::App* command : {&app, list, scan, clean, restore, keep}) command->allow_extras();
  for (CLI::App* command : keep->get_subcommands({})) command->allow_extras();
  try {
    std::vector<std::string> reversed(args.rbegin(), args.rend());  // CLI11 takes them last first
    app.parse(reversed);
    if (const std::vector<std::string> extras = app.remaining(true); !extras.empty()) {
      std::string names;
      for (const std::string& extra : extras) names += (names.empty() ? "" : " ") + extra;
      throw CLI::ExtrasError(Say({"The following arguments were not expected: {1}", "以下参数不应出现：{1}"}, {names}),
                             CLI::ExitCodes::ExtrasError);
    }
  } catch (const CLI::CallForHelp&) {
    // The command asked about, and the command line that leads to it, for its usage line.
    CLI::App* command = &app;
    std::string leading;
    for (CLI::App* sub : {list, scan, clean, restore, keep})
      if (!args.empty() && args.front() == sub->get_name()) command = sub, leading = "quibclean";
    if (command == keep)
      for (CLI::App* sub : keep->get_subcommands({}))
        if (args.size() > 1 && args[1] == sub->get_name()) command = sub, leading = "quibclean keep";
    output.WriteUtf8WhenRedirected(request.utf8 || request.jsonUtf8);  // read before help was asked for
    output.Out(command->help(leading));
    return 0;
  } catch (const CLI::ParseError& error) {
    output.Err("quibclean: " + std::string(error.what()) + "\n" + Say(kSeeHelp));
    return kBadInput;
  }
  request.command = app.get_subcommands().front()->get_name();
  request.json = request.json || request.jsonUtf8;
  output.asciiJson = request.json && !request.jsonUtf8;
  output.WriteUtf8WhenRedirected(request.utf8 || request.jsonUtf8);
  // A text report is UTF-8 with its mark, which Notepad and PowerShell 5.1 read as such; a
  // JSON one is ASCII, or UTF-8 as JSON has it, without one.
  if (!request.outPath.empty() &&
      !output.OpenReport(std::filesystem::path(platform::FromUtf8(request.outPath)), !request.json)) {
    output.Err(Say({"quibclean: cannot write the report to '{1}'; nothing was done.\n",
                    "quibclean: 无法把报告写入“{1}”，什么都没有做。\n"},
                   {request.outPath}));
    return kBadInput;
  }
  if (request.command == "keep") {
    request.keepAction = keep->get_subcommands().front()->get_name();
    ConsoleSystemScope system(output);
    return Keep(request, output);
  }
  if (request.command == "restore") {
    if (request.restorePath.empty() && !request.listBackups) {
      output.Err(Say({"quibclean: restore needs the backup FILE, or --list to see the backups.\n",
                      "quibclean: restore 需要备份文件 FILE，或用 --list 查看备份。\n"}));
      return kBadInput;
    }
    ConsoleSystemScope system(output);
    return request.listBackups ? ListBackups(request, output) : Restore(request, output);
  }
  if (all) request.selection = Selection::All;
  if (recommended) request.selection = Selection::Recommended;
  if (std::any_of(itemOptions.begin(), itemOptions.end(), [](CLI::Option* o) { return o->count() > 0; })) {
    request.selection = Selection::Keys;
    std::stringstream stream(keys);
    for (std::string key; std::getline(stream, key, ',');)
      if (!key.empty()) request.keys.push_back(key);
    // Naming no item must not fall back to the stored selection: a clean would then
    // delete what the user never asked for here.
    if (request.keys.empty()) {
      output.Err(
          Say({"quibclean: --items names no item; give settings keys separated by commas, or use --all or "
               "--recommended.\nRun 'quibclean list' for the items of this machine, 'quibclean --help' for the "
               "options.\n",
               "quibclean: --items 没有给出任何项目；请给出用逗号分隔的键名，或使用 --all 或 --recommended。\n"
               "运行“quibclean list”查看本机的项目，“quibclean --help”查看选项。\n"}));
      return kBadInput;
    }
  }

  ConsoleSystemScope system(output);
  if (!request.planPath.empty()) {
    if (const auto problem = ReadPlan(request.planPath, request.plan)) {
      output.Err("quibclean: " + *problem + "\n");
      return kBadInput;
    }
    request.selection = Selection::Keys;
    for (const PlanItem& item : request.plan) request.keys.push_back(item.key);
  }
  // Build the catalogue first: unknown keys are refused before anything is touched.
  MemoryTree tree;
  ConsoleView view;
  ScanWorkflow workflow(view, tree);
  // The console shows findings as they come and keeps them only for a plan's clean.
  workflow.listsFindingsInTree = false;
  workflow.keepsFindings = !request.planPath.empty();
  ScanCatalogueBuild(workflow.items, tree);
  if (const int refused = ChooseItems(workflow.items, request, output)) return refused;

  BindSettings();
  if (request.command == "clean") workflow.cleanLog.Open();
  TreeFill(workflow.items, tree);
  if (!StoreDefaultTickStates(workflow.items))
    output.Err(Say({"quibclean: config.ini could not be changed: the items' default ticks were not stored.\n",
                    "quibclean: 无法更改 config.ini：项目的默认勾选没有保存。\n"}));
  ApplyStoredTickStates(workflow.items, tree);
  Select(workflow.items, tree, request);
  if (request.command != "list") NoteNotPresent(request, output);
  const int code = request.command == "list"   ? List(workflow.items, tree, request, output)
                   : request.command == "scan" ? Scan(workflow.items, tree, workflow, view, request, output)
                   : !request.planPath.empty() ? ApplyPlan(workflow.items, tree, workflow, view, request, output)
                                               : Clean(workflow.items, tree, workflow, view, request, output);
  return code;
}
