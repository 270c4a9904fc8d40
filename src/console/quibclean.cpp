#include "console/quibclean.h"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <sstream>

#include "app/clean_log.h"
#include "app/settings.h"
#include "app/tick_states.h"
#include "app/workflow.h"
#include "catalogue/memory_tree.h"
#include "catalogue/scan_catalogue.h"
#include "platform/text.h"
#include "targets/system_junk.h"

namespace {

constexpr int kEntriesLeft = 1;
constexpr int kBadInput = 2;
constexpr int kAnotherRun = 3;
constexpr int kStopped = 4;

std::string Utf8(const std::wstring& text) { return platform::ToUtf8(text); }

// The window's status line and notice, as a console run sees them.
class ConsoleView : public WorkflowView {
 public:
  void SetStatusText(const std::wstring& text) override {
    std::lock_guard lock(mutex_);
    status_ = text;
  }
  void ShowButton(int, bool) override {}
  void SetPauseButtonSkin(int, int) override {}
  void RepaintWindow() override {}
  void PostBrowserNotice() override { browserRunning_ = true; }
  void ShowBrowserNoticeDialog() override {}

  std::wstring Status() {
    std::lock_guard lock(mutex_);
    return status_;
  }
  bool BrowserRunning() const { return browserRunning_; }

 private:
  std::mutex mutex_;
  std::wstring status_;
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
  std::string ToAnsi(const std::wstring& text) override { return system_.ToAnsi(text); }
  std::unique_ptr<platform::ISessionLock> TakeLock(const std::wstring& name, uint32_t waitMs) override {
    return system_.TakeLock(name, waitMs);
  }
  [[noreturn]] void ExitWithMessage(const std::wstring& text) override {
    output_.Err("quibclean: stopped before touching anything more: " + Utf8(text) + "\n");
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
      : before_{&platform::Files(),
                &platform::Processes(),
                &platform::System(),
                &platform::IniFiles(),
                &platform::RecycleBinOfAllDrives(),
                &platform::Registry()},
        system_(platform::System(), output) {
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

struct Request {
  std::string command;
  Selection selection = Selection::Stored;
  std::vector<std::string> keys;
  bool json = false;
};

std::wstring GroupOf(ISelectionTree& tree, const ICleanerBase& item) { return tree.GetItemText(item.categoryNode); }

// Ticks the requested items in the run's own tree; the stored ticks stay as they are.
void Select(CleanerList& items, ISelectionTree& tree, const Request& request) {
  if (request.selection == Selection::Stored) return;
  for (const auto& item : items) {
    int tick = 1;
    if (request.selection == Selection::Recommended) tick = item->recommended;
    if (request.selection == Selection::Keys)
      tick = std::count(request.keys.begin(), request.keys.end(), Utf8(item->settingsKey)) > 0;
    SetItemCheck(tree, item->itemNode, tick);
  }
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
                      {"title", Utf8(item->title)},
                      {"ticked", ticked}});
      continue;
    }
    if (GroupOf(tree, *item) != group) text += Utf8(group = GroupOf(tree, *item)) + "\n";
    text +=
        std::string("  [") + (ticked ? "x" : " ") + "] " + Utf8(item->settingsKey) + "  " + Utf8(item->title) + "\n";
  }
  output.Out(request.json ? json.dump(2) + "\n" : text);
  return 0;
}

int Run(CleanerList& items, ISelectionTree& tree, ScanWorkflow& workflow, ConsoleView& view, const Request& request,
        ConsoleOutput& output) {
  const bool scanOnly = request.command == "scan";
  scanOnly ? workflow.StartScan() : workflow.StartOneClickClean();
  workflow.WaitForWorker();
  if (workflow.RunRefused()) {
    output.Err(
        "quibclean: another scan or clean is in progress (in quibclean or in the QuibCleaner window); "
        "nothing was done. Try again once it has ended.\n");
    return kAnotherRun;
  }

  nlohmann::json json;
  json["command"] = request.command;
  json["items"] = nlohmann::json::array();
  std::string text;
  std::wstring group;
  for (const auto& item : items) {
    if (!IsItemChecked(tree, item->itemNode)) continue;
    if (GroupOf(tree, *item) != group) text += Utf8(group = GroupOf(tree, *item)) + "\n";
    nlohmann::json findings = nlohmann::json::array();
    std::string lines;
    for (TreeItem child = tree.GetChildItem(item->itemNode); child; child = tree.GetNextSiblingItem(child)) {
      findings.push_back(Utf8(tree.GetItemText(child)));
      lines += "    " + Utf8(tree.GetItemText(child)) + "\n";
    }
    const std::string label = Utf8(tree.GetItemText(item->itemNode));
    json["items"].push_back({{"group", Utf8(GroupOf(tree, *item))},
                             {"key", Utf8(item->settingsKey)},
                             {"title", Utf8(item->title)},
                             {"label", label},
                             {"findings", findings}});
    text += "  " + label + "\n" + lines;
  }
  const std::string summary = Utf8(view.Status());
  json["summary"] = summary;
  json["browserRunning"] = view.BrowserRunning();
  text += summary;
  if (!scanOnly) {
    json["clearedCount"] = GetClearedCount();
    json["clearedSize"] = GetClearedSize();
    json["cleaningLog"] = Utf8(CleanLogPath());
    text += "JunkFilesClearedCount=" + std::to_string(GetClearedCount()) +
            " JunkFilesClearedSize=" + std::to_string(GetClearedSize()) + "\n";
    text += "cleaning log: " + Utf8(CleanLogPath()) + "\n";
  }
  output.Out(request.json ? json.dump(2) + "\n" : text);
  if (scanOnly) return 0;
  for (const auto& item : items)
    if (IsItemChecked(tree, item->itemNode) && item->cleaned.left > 0) return kEntriesLeft;
  return 0;
}

}  // namespace

int RunQuibClean(const std::vector<std::string>& args, ConsoleOutput& output) {
  CLI::App app{
      "quibclean: scans for junk files, browser traces and stale registry records, and cleans them.\n"
      "The items and their default selection are those of the QuibCleaner window (config.ini)."};
  app.name("quibclean");
  app.require_subcommand(1, 1);
  Request request;
  CLI::App* list = app.add_subcommand("list", "every item of this machine's catalogue and whether it is ticked");
  CLI::App* scan = app.add_subcommand("scan", "a scan only: lists what a clean would delete, deletes nothing");
  CLI::App* clean =
      app.add_subcommand("clean",
                         "a one-click clean: deletes what the scan finds, as it finds it, and empties the "
                         "recycle bin and the registry records after their scan");
  std::string keys;
  bool all = false, recommended = false;
  list->add_flag("--json", request.json, "print one JSON document");
  std::vector<CLI::Option*> itemOptions;
  for (CLI::App* run : {scan, clean}) {
    CLI::Option* items = run->add_option("--items", keys, "only these items (settings keys, comma-separated)");
    itemOptions.push_back(items);
    CLI::Option* allFlag = run->add_flag("--all", all, "every item");
    CLI::Option* recommendedFlag = run->add_flag("--recommended", recommended, "the recommended items");
    items->excludes(allFlag)->excludes(recommendedFlag);
    allFlag->excludes(recommendedFlag);
    run->add_flag("--json", request.json, "print one JSON document");
    run->footer("Without --items, --all or --recommended the items ticked in config.ini are used.");
  }
  if (!args.empty() && args.front()[0] != '-' && args.front() != "list" && args.front() != "scan" &&
      args.front() != "clean") {
    output.Err("quibclean: unknown command '" + args.front() +
               "'; the commands are list, scan and clean.\nRun 'quibclean --help' for the commands and options.\n");
    return kBadInput;
  }
  // Arguments no command takes are gathered and refused here rather than by CLI11, which
  // would name them last first.
  for (CLI::App* command : {&app, list, scan, clean}) command->allow_extras();
  try {
    std::vector<std::string> reversed(args.rbegin(), args.rend());  // CLI11 takes them last first
    app.parse(reversed);
    if (const std::vector<std::string> extras = app.remaining(true); !extras.empty()) {
      std::string names;
      for (const std::string& extra : extras) names += (names.empty() ? "" : " ") + extra;
      throw CLI::ExtrasError("The following arguments were not expected: " + names, CLI::ExitCodes::ExtrasError);
    }
  } catch (const CLI::CallForHelp&) {
    CLI::App* command = &app;
    for (CLI::App* sub : {list, scan, clean})
      if (!args.empty() && args.front() == sub->get_name()) command = sub;
    output.Out(command->help());
    return 0;
  } catch (const CLI::ParseError& error) {
    output.Err("quibclean: " + std::string(error.what()) + "\nRun 'quibclean --help' for the commands and options.\n");
    return kBadInput;
  }
  request.command = app.get_subcommands().front()->get_name();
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
          "quibclean: --items names no item; give settings keys separated by commas, or use --all or "
          "--recommended.\nRun 'quibclean list' for the items of this machine, 'quibclean --help' for the options.\n");
      return kBadInput;
    }
  }

  ConsoleSystemScope system(output);
  // Build the catalogue first: unknown keys are refused before anything is touched.
  FillBaseFolders();
  MemoryTree tree;
  ConsoleView view;
  ScanWorkflow workflow(view, tree);
  ScanCatalogueBuild(workflow.items, tree, ResultCallback);
  std::set<std::string> valid;
  for (const auto& item : workflow.items) valid.insert(Utf8(item->settingsKey));
  for (const std::string& key : request.keys) {
    if (valid.count(key)) continue;
    std::string message = "quibclean: unknown item '" + key + "'. The items of this machine are:\n";
    for (const std::string& name : valid) message += "  " + name + "\n";
    output.Err(message);
    return kBadInput;
  }

  BindSettings();
  if (request.command == "clean") OpenCleanLog();
  TreeFill(workflow.items, tree);
  ApplyStoredTickStates(workflow.items, tree);
  Select(workflow.items, tree, request);
  const int code = request.command == "list" ? List(workflow.items, tree, request, output)
                                             : Run(workflow.items, tree, workflow, view, request, output);
  CleanLog.reset();
  return code;
}
