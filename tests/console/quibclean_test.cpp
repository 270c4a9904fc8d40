// The console front end on the sample machine in memory.
#include "console/quibclean.h"

#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <thread>

#include "app/version.h"
#include "console/command_output.h"
#include "console/item_names.h"
#include "support/engine_fixture.h"
#include "support/reg_file.h"
#include "support/sample_profile.h"

namespace {

// Stands in for the console: it keeps what the front end writes to stdout and stderr in two
// strings and does not print it. It counts each call to Out, and it answers ErrIsTerminal with
// whatever flag the test has set, so one fixture covers both a piped run and a terminal run.
class RecordingOutput : public ConsoleOutput {
 public:
  // Every call counts one write, however much text it carries. The item-at-a-time test holds this
  // count to a bound, so batching inside the front end shows up here as fewer calls.
  void Out(const std::string& text) override {
    out += text;
    ++outWrites;
  }
  // Writes to stderr are kept but not counted; only the report on stdout is held to a write
  // budget.
  void Err(const std::string& text) override { err += text; }
  // The front end asks this to decide whether to draw a progress line on stderr. Run sets the flag
  // before each call.
  bool ErrIsTerminal() override { return terminal; }
  // Both strings grow across every write of one run and are emptied only by Run. A test that calls
  // RunQuibClean directly therefore sees what is left over from the run before.
  std::string out, err;
  bool terminal = false;
  size_t outWrites = 0;
};

// Fixture for the console front end. It stacks the sample profile on EngineTest's in-memory
// machine and places the program's module in C:\QuibSafe. The tests expect config.ini, the
// QuibDeleteFile log, KeepList.txt and the RegistryBackup folder to be written beside that module.
class QuibCleanTest : public EngineTest {
 protected:
  // The order matters. The base SetUp builds the memory machine first, the profile is loaded into
  // it, and only then are the module path and its folder laid over it.
  void SetUp() override {
    EngineTest::SetUp();
    LoadSampleProfile(memory);
    memory.system.modulePath = L"C:\\QuibSafe\\quibclean.exe";
    // The folder must exist so the program can write its settings, log, keep-list and backups into
    // it. Several tests check that nothing was written there at all.
    fs.AddFolder(L"C:\\QuibSafe");
  }
  // Empties both captured streams and the write counter, so each assertion sees only this call's
  // output. It returns RunQuibClean's exit code unchanged. The terminal flag is false by default,
  // which is the piped case.
  int Run(std::vector<std::string> args, bool terminal = false) {
    output.out.clear();
    output.err.clear();
    output.outWrites = 0;
    output.terminal = terminal;
    return RunQuibClean(args, output);
  }
  // Adds --json, expects exit code 0 (printing stderr as the failure note) and parses stdout. If
  // the output is not JSON, the parse throws and the test fails. Because args is taken by value,
  // the caller's vector is left as it was.
  nlohmann::json Json(std::vector<std::string> args) {
    args.push_back("--json");
    EXPECT_EQ(Run(args), 0) << output.err;
    return nlohmann::json::parse(output.out);
  }

  // One recorder is shared by every Run of a test and is read straight after each call.
  RecordingOutput output;
};

}  // namespace

// Every malformed command line must end with code 2, a message on stderr naming the problem, and
// an empty stdout. After all of them, neither config.ini nor the delete log exists, which shows
// the refusal comes before any setting is saved or any deletion is logged.
TEST_F(QuibCleanTest, BadInputIsRefusedWithNothingTouched) {
  // Each case pairs an argument list with a piece of text that stderr must contain; the piece is
  // also used as the failure label.
  struct Case {
    std::vector<std::string> args;
    const char* message;
  } cases[] = {
      {{"scan", "--items", "ScanChrome,NoSuchItem"}, "unknown item 'NoSuchItem'"},
      {{"scan", "--all", "--recommended"}, "excludes"},
      {{"clean", "--items", "ScanChrome", "--all"}, "excludes"},
      {{"defrag"}, "unknown command 'defrag'"},
      {{}, "subcommand"},
      {{"scan", "--frobnicate"}, "frobnicate"},
      // Naming no item must not mean the stored selection.
      {{"clean", "--items", ""}, "names no item"},
      {{"clean", "--items", ","}, "names no item"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Run(c.args), 2) << c.message;
    EXPECT_NE(output.err.find(c.message), std::string::npos) << output.err;
    // Nothing partial is printed as a report before the refusal.
    EXPECT_TRUE(output.out.empty());
  }
  // This checks only the stderr of the last case in the table, a lone comma given to --items. That
  // message must point the user to --help.
  EXPECT_NE(output.err.find("--help"), std::string::npos);
  // The user's arguments are named in the order given.
  EXPECT_EQ(Run({"scan", "--frobnicate", "--bar", "baz"}), 2);
  EXPECT_LT(output.err.find("--frobnicate"), output.err.find("--bar")) << output.err;
  EXPECT_LT(output.err.find("--bar"), output.err.find("baz")) << output.err;
  // The exit code is not checked here; this run only produces the list of known item names.
  Run({"scan", "--items", "Nope"});
  // Each row of that list is two spaces, the settings key, two spaces, then the alias.
  EXPECT_NE(output.err.find("  ScanXunleiVedioOnline  xunlei-cache\n"), std::string::npos);  // the names are listed
  // The absence of config.ini proves that no refused run saved the tick settings.
  EXPECT_FALSE(fs.PathExists(L"C:\\QuibSafe\\config.ini"));
  EXPECT_FALSE(fs.PathExists(L"C:\\QuibSafe\\QuibDeleteFile"));
}

// Top-level help must mention all three subcommands, and the scan subcommand's help must mention
// each of its options and the settings file.
TEST_F(QuibCleanTest, HelpExplainsTheCommandsAndOptions) {
  EXPECT_EQ(Run({"--help"}), 0);
  for (const char* word : {"list", "scan", "clean"}) EXPECT_NE(output.out.find(word), std::string::npos) << word;
  EXPECT_EQ(Run({"scan", "--help"}), 0);
  for (const char* word : {"--items", "--all", "--recommended", "--json", "config.ini"})
    EXPECT_NE(output.out.find(word), std::string::npos) << word;
}

TEST_F(QuibCleanTest, VersionIsTheProjectVersion) {
  ASSERT_EQ(Run({"--version"}), 0);
  // QUIB_VERSION is a string macro joined to the literal at compile time. The whole of stdout must
  // be exactly this one line.
  EXPECT_EQ(output.out, "quibclean " QUIB_VERSION "\n");
  // --version refuses company: combined with a subcommand, it is a usage error with code 2.
  EXPECT_EQ(Run({"--version", "scan"}), 2) << "the version flag stands alone";
}

// The list command prints the catalogue group by group. Each row's tick comes from the
// [Contribution] section of config.ini.
TEST_F(QuibCleanTest, ListShowsTheCatalogueWithStoredTicks) {
  // The file uses CRLF line ends. With these values the test expects ScanUserTempFile=1 to show
  // unticked and ScanCookie=2 to show ticked.
  fs.SetFileBytes(L"C:\\QuibSafe\\config.ini", "[Contribution]\r\nScanUserTempFile=1\r\nScanCookie=2\r\n");
  ASSERT_EQ(Run({"list"}), 0);
  // A match at position 0 means the output starts with the first group's header and its first row.
  EXPECT_EQ(output.out.find("普通路径\n  [ ] ScanUserTempFile  user-temp  用户临时文件\n"), 0u);
  EXPECT_NE(output.out.find("  [x] ScanCookie  cookies  清理网页Cookie\n"), std::string::npos);
  // In JSON the catalogue is a flat array of 59 rows. The last row carries its key, its alias and
  // its group name.
  const auto json = Json({"list"});
  ASSERT_EQ(json.size(), 59u);
  EXPECT_EQ(json[58]["key"], "ScanLastVisitedPlaces");
  EXPECT_EQ(json[58]["alias"], "last-visited-places");
  EXPECT_EQ(json[58]["group"], "注册表");
}

// A scan reports each chosen item with a label, its findings and a summary, and it deletes
// nothing.
TEST_F(QuibCleanTest, ScanListsWhatTheWindowWouldAndDeletesNothing) {
  const auto json = Json({"scan", "--items", "ScanChrome,ScanXunleiVedioOnline,ScanSeAddressHistory"});
  ASSERT_EQ(json["items"].size(), 3u);
  EXPECT_EQ(json["items"][0]["key"], "ScanChrome");
  // The label joins the item's title to its counts. For example, 130636 bytes divided by 1024 is
  // 127.57 KB, and 13 files plus 4 folders gives the 17 findings checked next.
  EXPECT_EQ(json["items"][0]["label"], "谷歌浏览器临时文件(共 13 个文件, 4 个文件夹, 127.57 KB)");
  EXPECT_EQ(json["items"][0]["findings"].size(), 17u);
  EXPECT_EQ(json["items"][1]["findings"][0]["path"], "C:\\XunleiCache\\vod_cache_data\\film1.dat");
  // A registry value is shown as root\key:valueName, then a backslash, then the value's data.
  EXPECT_EQ(json["items"][2]["findings"][0]["shown"],
            "HKEY_CURRENT_USER\\Software\\Microsoft\\Internet Explorer\\TypedURLs:url1\\http://www.example.com/");
  // The summary adds up all three items. For example, 630636 bytes divided by 1024 is 615.86 KB,
  // and the exact byte count follows in brackets.
  EXPECT_EQ(json["summary"], "共扫描到 1 条注册表信息, 15 个文件, 4 个文件夹, 共 615.86 KB (630636 字节)\n");
  // The file found by the scan is still on disk, and the cumulative cleared counter has not moved.
  EXPECT_TRUE(fs.PathExists(L"C:\\XunleiCache\\vod_cache_data\\film1.dat"));
  EXPECT_EQ(GetClearedCount(), 0);

  // The same as text, written as the scan goes: each item's title, its findings, then
  // its totals, so that a finding is never read as the item's before it.
  ASSERT_EQ(Run({"scan", "--items", "ScanChrome,ScanTTPlayer"}), 0);
  // The output starts with the group line, then the title indented by two spaces, then the first
  // finding indented by four.
  EXPECT_EQ(output.out.find("浏览器文件\n  谷歌浏览器临时文件\n    C:\\users\\user\\"), 0u) << output.out;
  // The totals line follows the findings with the same four-space indent. The match begins at the
  // newline that ends the last finding.
  const size_t totals = output.out.find("\n    (共 13 个文件, 4 个文件夹, 127.57 KB)\n");
  ASSERT_NE(totals, std::string::npos) << output.out;
  // The group, the title and 17 findings.
  EXPECT_EQ(std::count(output.out.begin(), output.out.begin() + totals, '\n'), 18);
  // The second item's group header comes after the first item's block.
  EXPECT_NE(output.out.find("\n视频缓存文件\n"), std::string::npos) << output.out;
  EXPECT_NE(output.out.find("\n共扫描到 "), std::string::npos) << output.out;
}

// A clean deletes what a scan of the same items would list, writes the delete log and adds to the
// cumulative cleared counter.
TEST_F(QuibCleanTest, CleanDeletesLogsAndCountsLikeTheOneClickRun) {
  ASSERT_EQ(Run({"clean", "--items", "ScanChrome,ScanSeAddressHistory,ScanTTPlayer"}), 0) << output.err;
  // A cache file goes, but the Bookmarks file in the same profile stays, because no scan rule
  // lists it.
  EXPECT_FALSE(fs.PathExists(kSampleProfileFolder +
                             std::wstring(L"\\AppData\\Local\\Google\\Chrome\\User Data\\Default\\Cache\\data_0")));
  EXPECT_TRUE(fs.PathExists(kSampleProfileFolder +
                            std::wstring(L"\\AppData\\Local\\Google\\Chrome\\User Data\\Default\\Bookmarks")));
  // Every value under TypedURLs is gone.
  EXPECT_TRUE(memory.registry
                  .ValueNames(platform::RegistryRoot::CurrentUser, L"Software\\Microsoft\\Internet Explorer\\TypedURLs")
                  .empty());
  EXPECT_NE(output.out.find("共清理 1 条注册表信息, 14 个文件, 4 个文件夹"), std::string::npos) << output.out;
  // The cumulative line counts what all runs so far have cleared. Here it counts only this run,
  // because the fixture starts with no counters.
  EXPECT_NE(output.out.find("cleared so far, in all runs: 14 files, 132.46 KB\n"), std::string::npos) << output.out;
  // The log begins with CRLF and a time header, and each entry is written as title-kind-path.
  const std::string log = fs.FileBytes(L"C:\\QuibSafe\\QuibDeleteFile");
  EXPECT_EQ(log.find("\r\n清理时间:"), 0u);
  EXPECT_NE(log.find("谷歌浏览器临时文件-文件-C:\\users\\user\\"), std::string::npos);

  // A fresh scan of the same items finds nothing left.
  const auto again = Json({"scan", "--items", "ScanChrome,ScanSeAddressHistory,ScanTTPlayer"});
  for (const auto& item : again["items"]) EXPECT_TRUE(item["findings"].empty()) << item["key"];
  // The stored ticks are the window's: a console selection does not change them.
  EXPECT_EQ(Settings.GetInt(kSettingsSection, L"ScanChrome", 0), 2);
  EXPECT_EQ(Settings.GetInt(kSettingsSection, L"ScanTTPlayer", 0), 1);
}

// Code 0 means every deletion happened, and code 1 means some finding was left.
TEST_F(QuibCleanTest, ExitCodesTellWhetherEverythingWasDeleted) {
  // The recycle bin holds 3 items and 300 bytes, and emptying it is set to fail.
  memory.recycleBin.items = 3;
  memory.recycleBin.bytes = 300;
  memory.recycleBin.emptyFailures = 2;  // the bin cannot be emptied
  // A scan of the bin only reports, so it still ends with 0.
  EXPECT_EQ(Run({"scan", "--items", "ScanRecycleBin"}), 0);
  // One item left undone gives code 1 for the whole run, even though ScanChrome was cleaned.
  EXPECT_EQ(Run({"clean", "--items", "ScanRecycleBin,ScanChrome"}), 1) << output.err;
  // The bin's label says how many of its items were left.
  EXPECT_NE(output.out.find("回收站(3 项未清理)"), std::string::npos) << output.out;
  // A clean that does not touch the bin ends with 0 again.
  EXPECT_EQ(Run({"clean", "--items", "ScanChrome"}), 0) << output.err;
}

TEST_F(QuibCleanTest, TextThatIsNotValidUtf16IsWrittenWithTheReplacementCharacter) {
  // The name ends in a high surrogate with no low surrogate after it, so it is not valid UTF-16.
  const std::wstring name = {L'u', L'r', L'l', wchar_t(0xD800)};
  memory.registry.SetString(platform::RegistryRoot::CurrentUser, L"Software\\Microsoft\\Internet Explorer\\TypedURLs",
                            name, L"http://lone.example/");
  const auto json = Json({"scan", "--items", "ScanSeAddressHistory"});
  // The value the test added is expected as the last finding of the item.
  const auto& finding = json["items"][0]["findings"].back();
  const std::string shown = finding["shown"];
  // EF BF BD is the UTF-8 encoding of U+FFFD. The bad unit is replaced both in the shown text and
  // in the value name.
  EXPECT_NE(shown.find("url\xEF\xBF\xBD\\http://lone.example/"), std::string::npos) << shown;
  EXPECT_EQ(finding["value"], "url\xEF\xBF\xBD");
}

// An unattended run has nobody to close a message box: the path-safety stop says on
// stderr what stopped it and ends the run with its own code, before any deletion.
TEST_F(QuibCleanTest, PathSafetyStopIsReportedOnStderrWithItsOwnCode) {
  // Writes stderr to the real stream. EXPECT_EXIT matches the child process's actual stderr, not
  // the recorder's strings.
  class StderrOutput : public ConsoleOutput {
   public:
    void Out(const std::string&) override {}
    void Err(const std::string& text) override { std::fputs(text.c_str(), stderr); }
  };
  // A temp path at the drive root trips the path-safety stop.
  memory.system.tempPath = L"C:\\";
  StderrOutput stderrOutput;
  // EXPECT_EXIT runs the call in a death-test child. That child must exit with code 4, and its
  // stderr must match the given prefix.
  EXPECT_EXIT(RunQuibClean({"clean", "--items", "ScanUserTempFile"}, stderrOutput), ::testing::ExitedWithCode(4),
              "quibclean: stopped before touching anything more: ");
}

// --wait N lets a run wait up to N seconds for the run lock that another process holds.
TEST_F(QuibCleanTest, WaitLetsARunStartOnceAnotherHasEnded) {
  // The run lock is marked as held by another process.
  memory.system.heldElsewhere.insert(L"QuibCleaner-Run");
  // A wait of 0 is the same as no option: the run is refused at once with code 3.
  EXPECT_EQ(Run({"clean", "--items", "ScanChrome", "--wait", "0"}), 3) << "no wait, as without the option";
  // The other run ends while this one waits.
  std::thread other([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    memory.system.ReleaseElsewhere(L"QuibCleaner-Run");
  });
  // The run gets the lock well inside 30 s and cleans. The lambda captures by reference, so join
  // must come before the test returns.
  EXPECT_EQ(Run({"clean", "--items", "ScanChrome", "--wait", "30"}), 0) << output.err;
  other.join();
  EXPECT_NE(output.err.find("waiting up to 30 s for it to end"), std::string::npos) << output.err;
  EXPECT_FALSE(fs.PathExists(kSampleProfileFolder +
                             std::wstring(L"\\AppData\\Local\\Google\\Chrome\\User Data\\Default\\Cache\\data_0")));
  // It does not last: a run still going when the time is up refuses this one as before.
  memory.system.heldElsewhere.insert(L"QuibCleaner-Run");
  EXPECT_EQ(Run({"scan", "--items", "ScanChrome", "--wait", "1"}), 3);
  EXPECT_EQ(Run({"scan", "--wait", "-5"}), 2);
}

// While another run holds the lock, both scan and clean end with code 3, write no report, log
// nothing and delete nothing.
TEST_F(QuibCleanTest, AnotherRunInTheSessionGivesCode3AndTouchesNothing) {
  memory.system.heldElsewhere.insert(L"QuibCleaner-Run");
  EXPECT_EQ(Run({"clean", "--items", "ScanChrome"}), 3);
  EXPECT_NE(output.err.find("another scan or clean is in progress"), std::string::npos) << output.err;
  EXPECT_TRUE(output.out.empty());
  EXPECT_EQ(Run({"scan", "--items", "ScanChrome"}), 3);
  EXPECT_EQ(fs.FileBytes(L"C:\\QuibSafe\\QuibDeleteFile"), "");
  EXPECT_TRUE(fs.PathExists(kSampleProfileFolder +
                            std::wstring(L"\\AppData\\Local\\Google\\Chrome\\User Data\\Default\\Cache\\data_0")));
}

namespace {

// A plan file of the user's own, on the real disk beside the test.
class PlanTest : public QuibCleanTest {
 protected:
  // Removes the real plan file before the base fixture tears down the memory machine.
  void TearDown() override {
    std::filesystem::remove(path);
    QuibCleanTest::TearDown();
  }
  // Writes the text byte for byte, with no newline translation. The temporary stream is closed at
  // the end of the statement, so the file is complete before any Run reads it.
  std::string Write(const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
    return path.string();
  }
  // The name includes the random seed and the test name, so tests do not share a plan file.
  std::filesystem::path path = std::filesystem::temp_directory_path() /
                               ("quibclean-plan-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                                ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".json");
};

// This is the Default profile folder; each use appends the subpath it needs, such as
// \Cache\data_0.
const std::wstring kChromeCache =
    kSampleProfileFolder + std::wstring(L"\\AppData\\Local\\Google\\Chrome\\User Data\\Default");

}  // namespace

// A scan report saved to a file serves as the plan. The user edits it, and the clean deletes only
// what the file still lists.
TEST_F(PlanTest, APlanDeletesWhatItStillListsAndKeepsWhatWasTakenOut) {
  auto plan = Json({"scan", "--items", "ScanChrome,ScanSeAddressHistory,ScanTTPlayer"});
  ASSERT_EQ(plan["items"].size(), 3u);
  ASSERT_EQ(plan["items"][0]["key"], "ScanChrome");
  // The report is in catalogue order, not argument order: ScanSeAddressHistory, named second,
  // comes third.
  ASSERT_EQ(plan["items"][2]["key"], "ScanSeAddressHistory");
  EXPECT_EQ(plan["items"][0]["found"]["files"], 13);
  EXPECT_EQ(plan["items"][0]["found"]["bytes"], 130636);
  EXPECT_EQ(plan["items"][2]["found"]["registry"], 1);
  const std::string kept = plan["items"][0]["findings"][1]["path"];
  // Removing finding 1 leaves 12 of the item's 13 files in the plan.
  plan["items"][0]["findings"].erase(1);  // the user keeps one file
  // Removing the whole item keeps the typed addresses.
  plan["items"].erase(2);                 // and the typed addresses
  Write(plan.dump());

  const auto report = Json({"clean", "--plan", path.string()});
  // The file taken out of the plan survives, the rest of the cache goes, and the registry values
  // are untouched.
  EXPECT_TRUE(fs.PathExists(platform::FromUtf8(kept)));
  EXPECT_FALSE(fs.PathExists(kChromeCache + L"\\Cache\\data_0"));
  EXPECT_FALSE(
      memory.registry
          .ValueNames(platform::RegistryRoot::CurrentUser, L"Software\\Microsoft\\Internet Explorer\\TypedURLs")
          .empty());
  ASSERT_EQ(report["items"].size(), 2u);
  // 12 files deleted, which is 13 minus the one kept, with nothing skipped and nothing failed.
  EXPECT_EQ(report["items"][0]["deleted"]["files"], 12);
  EXPECT_TRUE(report["items"][0]["skipped"].empty());
  EXPECT_TRUE(report["items"][0]["failed"].empty());
  EXPECT_EQ(report["items"][1]["key"], "ScanTTPlayer");
  // The cumulative counter holds Chrome's 12 files plus whatever ScanTTPlayer deleted.
  EXPECT_EQ(GetClearedCount(), 12 + report["items"][1]["deleted"]["files"].get<int>());
}

// A plan is outside input: a path it names that no fresh scan of its item lists is never
// deleted, only reported.
TEST_F(PlanTest, APathNoScanListsIsSkippedAndReported) {
  // The document is a real file, but no item's scan lists it.
  fs.AddFile(kSampleProfileFolder + std::wstring(L"\\Documents\\thesis.doc"), 100);
  const std::string outside = platform::ToUtf8(kSampleProfileFolder + std::wstring(L"\\Documents\\thesis.doc"));
  const std::string junk = platform::ToUtf8(kChromeCache + L"\\Cache\\data_0");
  // A hand-written plan whose findings are bare path strings. Dumping each path through
  // nlohmann::json escapes its backslashes.
  Write(R"({"command": "scan", "items": [{"key": "ScanChrome", "findings": [)" + nlohmann::json(outside).dump() + ", " +
        nlohmann::json(junk).dump() + "]}]}");
  // A skipped finding counts as something left, so the code is 1.
  EXPECT_EQ(Run({"clean", "--plan", path.string(), "--json"}), 1) << output.err;
  EXPECT_TRUE(fs.PathExists(platform::FromUtf8(outside)));
  EXPECT_FALSE(fs.PathExists(platform::FromUtf8(junk)));
  const auto report = nlohmann::json::parse(output.out);
  // Only the path that a fresh scan also lists is deleted.
  EXPECT_EQ(report["items"][0]["deleted"]["files"], 1);
  ASSERT_EQ(report["items"][0]["skipped"].size(), 1u);
  EXPECT_EQ(report["items"][0]["skipped"][0]["finding"], outside);
  EXPECT_EQ(report["items"][0]["skipped"][0]["reason"], "not listed by a fresh scan of its item");
}

// Every malformed plan ends with code 2 before anything is read from the machine or deleted.
TEST_F(PlanTest, BadPlansAreRefusedBeforeAnythingIsTouched) {
  struct Case {
    std::string text;  // empty: no file at all
    const char* message;
  } cases[] = {
      {"", "cannot read the plan"},
      {"{\"command\": ", "is not JSON"},
      {"[]", "is not a scan report"},
      {R"({"command": "clean", "items": []})", "is not a scan report"},
      {R"({"command": "scan", "items": [{"key": "ScanChrome", "findings": [7]}]})", "is not a scan report"},
      {R"({"command": "scan", "items": [{"key": "NoSuchItem", "findings": []}]})", "unknown item 'NoSuchItem'"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    // Clears the last case's file so that the empty-text case finds no file at all.
    std::filesystem::remove(path);
    if (!c.text.empty()) Write(c.text);
    EXPECT_EQ(Run({"clean", "--plan", path.string()}), 2);
    EXPECT_NE(output.err.find(c.message), std::string::npos) << output.err;
  }
  // A plan beyond the bound is refused before it is read (a sparse file: no disk used).
  Write(R"({"command": "scan", "items": []})");
  std::filesystem::resize_file(path, (32u << 20) + 1);
  EXPECT_EQ(Run({"clean", "--plan", path.string()}), 2);
  // The size is checked before the file is read.
  EXPECT_NE(output.err.find("is larger than 32 MB"), std::string::npos) << output.err;
  Write(R"({"command": "scan", "items": []})");
  // --plan and --items exclude each other.
  EXPECT_EQ(Run({"clean", "--plan", path.string(), "--items", "ScanChrome"}), 2);
  EXPECT_NE(output.err.find("excludes"), std::string::npos) << output.err;
  // None of the refused runs saved settings, wrote a log or deleted the cache file.
  EXPECT_FALSE(fs.PathExists(L"C:\\QuibSafe\\config.ini"));
  EXPECT_FALSE(fs.PathExists(L"C:\\QuibSafe\\QuibDeleteFile"));
  EXPECT_TRUE(fs.PathExists(kChromeCache + L"\\Cache\\data_0"));
}

// On a terminal a run shows one line of progress on stderr and rubs it out at the end;
// piped, or with --quiet, stderr stays empty. The report on stdout is the same.
TEST_F(QuibCleanTest, ProgressIsShownOnlyOnATerminal) {
  ASSERT_EQ(Run({"scan", "--items", "ScanChrome,ScanTTPlayer"}), 0);
  const std::string report = output.out;
  EXPECT_EQ(output.err, "");
  // The same scan on a terminal must leave stdout byte-identical.
  ASSERT_EQ(Run({"scan", "--items", "ScanChrome,ScanTTPlayer"}, true), 0);
  EXPECT_EQ(output.out, report);
  // An rfind from position 0 is a starts-with test: stderr begins with a carriage return and then
  // the progress text.
  EXPECT_EQ(output.err.rfind("\rquibclean: item ", 0), 0u) << output.err;
  // The last byte is a carriage return, left after the line has been blanked.
  EXPECT_EQ(output.err.back(), '\r') << "the line is taken away at the end";
  // --quiet turns progress off even on a terminal.
  ASSERT_EQ(Run({"scan", "--items", "ScanChrome,ScanTTPlayer", "--quiet"}, true), 0);
  EXPECT_EQ(output.err, "");
}

// A registry clean is undone by restoring the backup it names; a file that is not a
// well-formed export is refused whole, and the backups are listed newest first.
TEST_F(QuibCleanTest, ARegistryCleanIsUndoneByRestoringItsBackup) {
  const std::wstring typedUrls = L"Software\\Microsoft\\Internet Explorer\\TypedURLs";
  // Adds one value of every registry type beside the sample profile's own url1.
  for (const RegFileValue& value : EveryKindOfValue())
    memory.registry.SetValue(platform::RegistryRoot::CurrentUser, typedUrls, value.name, value.type, value.data);
  const std::vector<std::wstring> before = RegistryDump(platform::RegistryRoot::CurrentUser, typedUrls);
  // The sample profile's own address and every kind of value, but the default value.
  const size_t named = memory.registry.ValueNames(platform::RegistryRoot::CurrentUser, typedUrls).size() - 1;

  // The clean writes a .reg backup under RegistryBackup before deleting, and its JSON names that
  // file.
  const auto clean = Json({"clean", "--items", "ScanSeAddressHistory"});
  const std::string backup = clean["registryBackup"];
  EXPECT_EQ(backup, "C:\\QuibSafe\\RegistryBackup\\20261213-090507.reg");
  EXPECT_FALSE(clean["registryBackupFailed"]);
  // Only the default value remains.
  EXPECT_EQ(memory.registry.ValueNames(platform::RegistryRoot::CurrentUser, typedUrls), std::vector<std::wstring>{L""});
  // The delete log records the backup's path on a CRLF line.
  EXPECT_NE(fs.FileBytes(L"C:\\QuibSafe\\QuibDeleteFile").find("注册表备份:" + backup + "\r\n"), std::string::npos);

  // A copy cut short (its one section's end mark is gone) restores nothing of that
  // section, and names it.
  const std::wstring whole = platform::FromUtf8(backup), broken = L"C:\\QuibSafe\\broken.reg";
  const std::string bytes = fs.FileBytes(whole);
  // Dropping the last 6 bytes removes the section's end mark.
  fs.SetFileBytes(broken, bytes.substr(0, bytes.size() - 6));
  // A damaged backup restores nothing from the cut section and ends with code 1.
  EXPECT_EQ(Run({"restore", "C:\\QuibSafe\\broken.reg"}), 1);
  EXPECT_NE(output.out.find("restored 0 keys and 0 values"), std::string::npos) << output.out;
  EXPECT_NE(output.out.find("a section cut short (the clean was stopped or the disk was full), from "
                            "HKEY_CURRENT_USER\\" +
                            platform::ToUtf8(typedUrls)),
            std::string::npos)
      << output.out;
  // A missing file is usage-level trouble, code 2. The registry still holds only the default
  // value.
  EXPECT_EQ(Run({"restore", "C:\\QuibSafe\\missing.reg"}), 2);
  EXPECT_NE(output.err.find("cannot read the backup"), std::string::npos) << output.err;
  EXPECT_EQ(memory.registry.ValueNames(platform::RegistryRoot::CurrentUser, typedUrls).size(), 1u);

  ASSERT_EQ(Run({"restore", backup}), 0) << output.err;
  // The counts match the clean: one key and every named value.
  EXPECT_EQ(output.out, "restored 1 keys and " + std::to_string(named) + " values from " + backup + "\n");
  // Every value, of every type, comes back byte for byte.
  EXPECT_EQ(RegistryDump(platform::RegistryRoot::CurrentUser, typedUrls), before);

  // Held by a run elsewhere, a restore waits for nothing and changes nothing.
  memory.system.heldElsewhere.insert(kRunLockName);
  EXPECT_EQ(Run({"restore", backup}), 3);
  memory.system.heldElsewhere.clear();

  // A file in the backup folder that is not an export.
  fs.SetFileBytes(L"C:\\QuibSafe\\RegistryBackup\\20261101-080000.reg", "not an export");
  // The list is newest first. The export that cannot be read is still listed, with an error field
  // instead of counts.
  const auto list = Json({"restore", "--list"});
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[0]["file"], backup);
  EXPECT_EQ(list[0]["time"], "2026-12-13 09:05:07");
  EXPECT_EQ(list[0]["keys"], 1);
  EXPECT_EQ(list[0]["values"], named);
  EXPECT_TRUE(list[1].contains("error"));
  ASSERT_EQ(Run({"restore", "--list"}), 0);
  // The text list shows time, key sections, values and path on one line.
  EXPECT_NE(
      output.out.find("  2026-12-13 09:05:07  1 key sections, " + std::to_string(named) + " values  " + backup + "\n"),
      std::string::npos)
      << output.out;

  // A restore with no file, a file together with --list, or an extra argument is refused with code
  // 2.
  for (const std::vector<std::string>& args :
       std::vector<std::vector<std::string>>{{"restore"}, {"restore", backup, "--list"}, {"restore", backup, "extra"}})
    EXPECT_EQ(Run(args), 2) << args.size();
}

// A file that is not one of the program's backups names whatever it likes: it is
// refused unless asked for by --any-file, and even then only keys of the registry areas
// the items clean are written, and no value that is there is replaced.
TEST_F(QuibCleanTest, ARestoreWritesOnlyTheItemsAreasAndReplacesNothing) {
  const std::wstring typedUrls = L"Software\\Microsoft\\Internet Explorer\\TypedURLs";
  const std::wstring run = L"Software\\Microsoft\\Windows\\CurrentVersion\\Run";
  // The user's own value under the name the crafted file also uses.
  memory.registry.SetString(platform::RegistryRoot::CurrentUser, typedUrls, L"url1", L"http://mine.example/");
  // The crafted export has an HKCU Run value, an HKLM key, and under TypedURLs both url1 (already
  // present) and url9 (new).
  fs.SetFileBytes(L"C:\\QuibSafe\\made.reg",
                  RegFileStart() + RegFileKeyLine(platform::RegistryRoot::CurrentUser, run) +
                      RegFileValueLines({L"evil", platform::kRegSz, platform::ToUtf16Le(L"C:\\evil.exe")}) +
                      RegFileKeyLine(platform::RegistryRoot::LocalMachine, L"SOFTWARE\\Evil") +
                      RegFileKeyLine(platform::RegistryRoot::CurrentUser, typedUrls) +
                      RegFileValueLines({L"url1", platform::kRegSz, platform::ToUtf16Le(L"http://old.example/")}) +
                      RegFileValueLines({L"url9", platform::kRegSz, platform::ToUtf16Le(L"http://nine.example/")}));
  // Without --any-file the file is refused whole and the Run key is not created.
  EXPECT_EQ(Run({"restore", "C:\\QuibSafe\\made.reg"}), 2);
  EXPECT_NE(output.err.find("is not a registry backup written by QuibCleaner"), std::string::npos) << output.err;
  EXPECT_FALSE(memory.registry.KeyExists(platform::RegistryRoot::CurrentUser, run));

  // With --any-file only url9 is written. The code is 1 because parts were refused.
  EXPECT_EQ(Run({"restore", "C:\\QuibSafe\\made.reg", "--any-file", "--json"}), 1);
  const auto restored = nlohmann::json::parse(output.out);
  EXPECT_EQ(restored["values"], 1);
  // Keys outside the items' areas are listed as skipped, in the order they appear in the file.
  EXPECT_EQ(restored["outside"],
            nlohmann::json({"HKEY_CURRENT_USER\\" + platform::ToUtf8(run), "HKEY_LOCAL_MACHINE\\SOFTWARE\\Evil"}));
  // A value already present is reported as root\key:name and left as it is.
  EXPECT_EQ(restored["existing"], nlohmann::json({"HKEY_CURRENT_USER\\" + platform::ToUtf8(typedUrls) + ":url1"}));
  EXPECT_FALSE(memory.registry.KeyExists(platform::RegistryRoot::CurrentUser, run));
  EXPECT_FALSE(memory.registry.KeyExists(platform::RegistryRoot::LocalMachine, L"SOFTWARE\\Evil"));
  // Reads a string value under TypedURLs. It gives an empty string when the key cannot be opened
  // or the value cannot be read.
  auto text = [&](const wchar_t* name) {
    uint32_t type = 0;
    std::vector<uint8_t> data;
    auto key = memory.registry.OpenKey(platform::RegistryRoot::CurrentUser, typedUrls, platform::kKeyRead);
    return key && key->ReadValue(name, type, data) ? platform::FromUtf16Le(data.data(), data.size()) : L"";
  };
  EXPECT_EQ(text(L"url1"), L"http://mine.example/");
  EXPECT_EQ(text(L"url9"), L"http://nine.example/");
}

// The backup cannot be written: the registry entries stay, and the report says why.
TEST_F(QuibCleanTest, ACleanWhoseBackupCannotBeWrittenKeepsTheRegistryAndSaysSo) {
  // A file in place of the backup folder makes the backup impossible to write.
  fs.AddFile(L"C:\\QuibSafe\\RegistryBackup");  // a file where the folder would go
  EXPECT_EQ(Run({"clean", "--items", "ScanSeAddressHistory"}), 1);
  // Without a backup the registry value is not deleted, and the report says why and counts one
  // item left.
  EXPECT_EQ(memory.registry
                .ValueNames(platform::RegistryRoot::CurrentUser, L"Software\\Microsoft\\Internet Explorer\\TypedURLs")
                .size(),
            1u);
  EXPECT_NE(output.out.find(platform::ToUtf8(kRegistryBackupFailedText)), std::string::npos) << output.out;
  EXPECT_NE(output.out.find("registry backup could not be written"), std::string::npos) << output.out;
  EXPECT_NE(output.out.find("(1 项未清理)"), std::string::npos) << output.out;
}

// The keep-list lives in KeepList.txt beside config.ini. A scan skips its entries, and a clean
// leaves them.
TEST_F(QuibCleanTest, KeptEntriesAreNeitherListedNorCleanedAndTheListIsKeptBesideConfigIni) {
  const std::wstring chrome = kSampleProfileFolder + std::wstring(L"\\AppData\\Local\\Google\\Chrome\\User Data\\");
  const std::string keptFile = platform::ToUtf8(chrome + L"Default\\Cache\\data_0");
  const std::string keptFolder = platform::ToUtf8(chrome + L"Profile 1\\Code Cache");
  const std::string typedUrls = "HKEY_CURRENT_USER\\Software\\Microsoft\\Internet Explorer\\TypedURLs";
  ASSERT_EQ(Run({"keep", "add", keptFile}), 0) << output.err;
  EXPECT_EQ(output.out, "kept from now on: " + keptFile + "\n");
  // A folder given with a trailing backslash is stored without it, as the list shows.
  ASSERT_EQ(Run({"keep", "add", keptFolder + "\\"}), 0) << output.err;
  // --value keeps one named registry value, not the whole key.
  ASSERT_EQ(Run({"keep", "add", typedUrls, "--value", "url1"}), 0) << output.err;
  // Adding an entry twice is not an error: the code is 0 and the message says it is already kept.
  EXPECT_EQ(Run({"keep", "add", keptFile}), 0);
  EXPECT_EQ(output.out, "already kept: " + keptFile + "\n");
  const auto kept = Json({"keep", "list"});
  // Entries are listed in the order they were added.
  ASSERT_EQ(kept["entries"].size(), 3u);
  EXPECT_EQ(kept["entries"][1]["path"], keptFolder);
  EXPECT_EQ(kept["entries"][2]["value"], "url1");
  EXPECT_EQ(kept["file"], "C:\\QuibSafe\\KeepList.txt");

  const auto scan = Json({"scan", "--items", "ScanChrome,ScanSeAddressHistory"});
  for (const auto& finding : scan["items"][0]["findings"]) {
    const std::string path = finding["path"];
    EXPECT_NE(path, keptFile);
    // An rfind from position 0 not equal to 0 means the path does not start with the kept folder.
    EXPECT_NE(path.rfind(keptFolder, 0), 0u) << path;
    // A folder is not listed while a kept file is inside it.
    EXPECT_NE(path, platform::ToUtf8(chrome + L"Default\\Cache")) << "it holds a kept file";
  }
  // url1 is the only typed address and it is kept, so the item finds nothing.
  EXPECT_TRUE(scan["items"][1]["findings"].empty());
  ASSERT_EQ(Run({"clean", "--items", "ScanChrome,ScanSeAddressHistory"}), 0) << output.err;
  EXPECT_TRUE(fs.PathExists(platform::FromUtf8(keptFile)));
  EXPECT_TRUE(fs.PathExists(platform::FromUtf8(keptFolder + "\\wasm\\index")));
  EXPECT_FALSE(fs.PathExists(chrome + L"Default\\Cache\\f_000001"));
  EXPECT_EQ(memory.registry.ValueNames(platform::RegistryRoot::CurrentUser,
                                       L"Software\\Microsoft\\Internet Explorer\\TypedURLs"),
            std::vector<std::wstring>{L"url1"});

  ASSERT_EQ(Run({"keep", "remove", keptFile}), 0) << output.err;
  // Removing an entry that is not on the list is code 2.
  EXPECT_EQ(Run({"keep", "remove", keptFile}), 2) << "no longer there";
  EXPECT_EQ(Json({"keep", "list"})["entries"].size(), 2u);
  // Once it is off the list, the same file is deleted.
  ASSERT_EQ(Run({"clean", "--items", "ScanChrome"}), 0) << output.err;
  EXPECT_FALSE(fs.PathExists(platform::FromUtf8(keptFile)));

  // Sites whose cookies are kept: by --site, or as an entry of their own.
  ASSERT_EQ(Run({"keep", "add", "--site", ".Example.com"}), 0) << output.err;
  EXPECT_EQ(output.out, "kept from now on: Example.com\n");
  // A bare host matches a kept site without regard to case, and the message echoes the text as
  // typed.
  EXPECT_EQ(Run({"keep", "add", "example.COM"}), 0);
  EXPECT_EQ(output.out, "already kept: example.COM\n");
  const auto sites = Json({"keep", "list"});
  // A site entry is an object with only a site field.
  EXPECT_EQ(sites["entries"].back(), (nlohmann::json{{"site", "Example.com"}}));
  ASSERT_EQ(Run({"keep", "remove", "--site", "example.com"}), 0) << output.err;
  // Refused with code 2: a relative path, --value on a non-registry path, a path or a single-label
  // host given to --site, both an entry and --site, no entry, and no action.
  for (std::vector<std::string> bad : {std::vector<std::string>{"keep", "add", "Temp\\relative"},
                                       {"keep", "add", "C:\\Temp", "--value", "x"},
                                       {"keep", "add", "--site", "C:\\Temp"},
                                       {"keep", "add", "--site", "localhost"},
                                       {"keep", "add", "example.com", "--site", "example.com"},
                                       {"keep", "add"},
                                       {"keep"}})
    EXPECT_EQ(Run(bad), 2) << bad.size();
}

// Cookie files hold many sites' cookies each and are deleted whole: while a site is kept,
// no scan lists them and no clean deletes them, a one-click clean included.
// The stores are cleaned site by site: a kept site's cookies stay in every store, and the
// files that hold many sites' cookies whole (per-site cookie folders, Opera's file) stay
// whole while any site is kept.
TEST_F(QuibCleanTest, AKeptSiteStaysInEveryStoreAndTheFilesHoldingItStayWhole) {
  // Chrome's cookie store, which is cleaned site by site.
  const std::wstring store =
      kSampleProfileFolder + std::wstring(L"\\AppData\\Local\\Google\\Chrome\\User Data\\Default\\Network\\Cookies");
  // Files that each hold many sites' cookies and are deleted only whole.
  const std::vector<std::wstring> wholeFiles = {
      kSampleProfileFolder + std::wstring(L"\\Cookies\\user@example[1].txt"),
      kSampleProfileFolder + std::wstring(L"\\Application Data\\Opera\\Opera\\cookies4.dat")};
  for (const std::wstring& file : wholeFiles) ASSERT_TRUE(fs.PathExists(file)) << platform::ToUtf8(file);
  ASSERT_EQ(Run({"keep", "add", "--site", "example.com"}), 0) << output.err;

  // The cookies alias names one item.
  const auto scan = Json({"scan", "--items", "cookies"});
  ASSERT_EQ(scan["items"].size(), 1u) << scan.dump(2);
  const nlohmann::json& item = scan["items"][0];
  // No file is listed, because a kept site holds back every whole file.
  EXPECT_EQ(item["found"]["files"], 0) << item.dump(2);
  std::set<std::string> sites;
  for (const auto& finding : item["findings"]) {
    EXPECT_EQ(finding["kind"], "cookie-site") << finding.dump();
    // Findings from other stores are skipped. value() gives "" when a finding has no store field.
    if (finding.value("store", "") != platform::ToUtf8(store)) continue;
    sites.insert(finding["site"].get<std::string>());
    // Two hosts fold into one site, with 3 cookies between them.
    if (finding["site"] == "bank.com.cn") {
      EXPECT_EQ(finding["hosts"], (nlohmann::json{".bank.com.cn", "mail.bank.com.cn"}));
      EXPECT_EQ(finding["cookies"], 3);
      EXPECT_EQ(finding["shown"], "bank.com.cn - " + platform::ToUtf8(store));
    }
  }
  // notexample.com is listed, so a kept site matches whole domain labels and not the end of the
  // string.
  EXPECT_EQ(sites, (std::set<std::string>{"bank.com.cn", "notexample.com"}));
  EXPECT_EQ(item["found"]["sites"], item["findings"].size());

  ASSERT_EQ(Run({"clean", "--items", "cookies"}), 0) << output.err;
  using Hosts = std::map<std::wstring, uint32_t>;
  // Only the kept site's hosts remain, each with its cookie count.
  EXPECT_EQ(memory.cookieStores.Hosts(store), (Hosts{{L".example.com", 3}, {L"www.example.com", 1}}));
  for (const std::wstring& file : wholeFiles) EXPECT_TRUE(fs.PathExists(file)) << platform::ToUtf8(file);

  // No site kept: every cookie goes, and the stores stay, empty, for their browsers.
  ASSERT_EQ(Run({"keep", "remove", "--site", "example.com"}), 0) << output.err;
  // With no kept site, every cookie goes and the store file stays, empty, while the whole files
  // are deleted.
  ASSERT_EQ(Run({"clean", "--items", "cookies"}), 0) << output.err;
  EXPECT_TRUE(memory.cookieStores.Hosts(store).empty());
  EXPECT_TRUE(fs.PathExists(store));
  for (const std::wstring& file : wholeFiles) EXPECT_FALSE(fs.PathExists(file)) << platform::ToUtf8(file);
}

// A store its browser holds is left whole, and told as left with the reason; the other
// stores are cleaned.
TEST_F(QuibCleanTest, AStoreThatRefusesIsLeftWholeAndSaidWhy) {
  const std::wstring local = kSampleProfileFolder + std::wstring(L"\\AppData\\Local");
  const std::wstring chrome = local + L"\\Google\\Chrome\\User Data\\Default\\Network\\Cookies";
  const std::wstring edge = local + L"\\Microsoft\\Edge\\User Data\\Default\\Network\\Cookies";
  const auto before = memory.cookieStores.Hosts(chrome);
  // The Chrome store refuses because its browser is using it.
  memory.cookieStores.Refuse(chrome, platform::StoreRefusal::InUse);

  // The code is 1 because something was left.
  EXPECT_EQ(Run({"clean", "--items", "cookies", "--json"}), 1) << output.err;
  const nlohmann::json clean = nlohmann::json::parse(output.out);
  // The refused store is left exactly as it was, while the Edge store is emptied.
  EXPECT_EQ(memory.cookieStores.Hosts(chrome), before);
  EXPECT_TRUE(memory.cookieStores.Hosts(edge).empty());
  const nlohmann::json& item = clean["items"][0];
  EXPECT_EQ(item["status"], "partly-cleaned");
  EXPECT_EQ(item["left"], 1);
  nlohmann::json left;
  // Collects the findings that belong to the refused store: a single one, marked left, with the
  // reason.
  for (const auto& finding : item["findings"])
    if (finding.value("store", "") == platform::ToUtf8(chrome)) left.push_back(finding);
  ASSERT_EQ(left.size(), 1u) << item.dump(2);
  EXPECT_EQ(left[0]["outcome"], "left");
  EXPECT_EQ(left[0]["reason"], "its cookie store is in use by its browser");
}

TEST_F(QuibCleanTest, AnUnreadableKeepListStopsEveryRunAndIsNeverOverwritten) {
  const std::wstring chromeCache =
      kSampleProfileFolder + std::wstring(L"\\AppData\\Local\\Google\\Chrome\\User Data\\Default\\Cache\\data_0");
  // The keep-list is made unreadable in two ways: a folder at its path, or a file with a line that
  // is not an absolute path.
  for (const bool asFolder : {false, true}) {
    SCOPED_TRACE(asFolder ? "a folder in its place" : "a line that is no path");
    const std::wstring list = L"C:\\QuibSafe\\KeepList.txt";
    // Clears the last pass's list, so each pass starts from its own bad list.
    fs.Remove(list);
    if (asFolder)
      fs.AddFolder(list);
    else
      fs.SetFileBytes(list, "C:\\mine\r\nmy photos\r\n");
    // A clean is refused with code 2, nothing printed on stdout and nothing deleted.
    EXPECT_EQ(Run({"clean", "--items", "ScanChrome"}), 2);
    EXPECT_NE(output.err.find("保留列表 C:\\QuibSafe\\KeepList.txt 无法读取"), std::string::npos) << output.err;
    EXPECT_TRUE(output.out.empty()) << output.out;
    EXPECT_TRUE(fs.PathExists(chromeCache));
    // A scan is refused too, and no JSON is printed.
    EXPECT_EQ(Run({"scan", "--json", "--items", "ScanChrome"}), 2);
    EXPECT_TRUE(output.out.empty()) << "no report of a scan that did not run";
    EXPECT_EQ(Run({"keep", "list"}), 2);
    // Adding to a list that cannot be read gives code 1, not 2.
    EXPECT_EQ(Run({"keep", "add", "C:\\other"}), 1);
    if (!asFolder) {
      // The file is not rewritten. Only the file case can be compared byte for byte.
      EXPECT_EQ(fs.FileBytes(list), "C:\\mine\r\nmy photos\r\n");
    }
  }
}

TEST_F(QuibCleanTest, ItemsAreNamedByKeyOrAliasInAnyCaseAndAMissingProgramFailsNothing) {
  // The two items that share a settings key are chosen apart by their aliases.
  const auto json = Json({"scan", "--items", " scanchrome , FIREFOX,typed-urls"});
  ASSERT_EQ(json["items"].size(), 3u);
  EXPECT_EQ(json["items"][0]["alias"], "firefox");
  EXPECT_EQ(json["items"][1]["key"], "ScanChrome");
  EXPECT_EQ(json["items"][2]["key"], "ScanSeAddressHistory");
  for (const auto& item : json["items"]) EXPECT_EQ(item["status"], "scanned") << item["alias"];

  // On a PC without Edge the same script runs, and says Edge is not there.
  fs.Remove(kSampleProfileFolder + std::wstring(L"\\AppData\\Local\\Microsoft\\Edge"));
  // An item that is not present fails nothing: the scan ends with 0, reports the status, and notes
  // on stderr which item it was.
  ASSERT_EQ(Run({"scan", "--json", "--items", "edge,chrome"}), 0) << output.err;
  const auto withoutEdge = nlohmann::json::parse(output.out);
  ASSERT_EQ(withoutEdge["items"].size(), 2u);
  EXPECT_EQ(withoutEdge["items"][0]["alias"], "chrome");
  EXPECT_EQ(withoutEdge["items"][1]["alias"], "edge");
  EXPECT_EQ(withoutEdge["items"][1]["status"], "not-present");
  EXPECT_NE(output.err.find("edge (ScanEdge, Edge浏览器临时文件) is not present on this PC"), std::string::npos)
      << output.err;
  // A clean of it is also 0.
  EXPECT_EQ(Run({"clean", "--items", "ScanEdge"}), 0) << output.err;

  // A name no PC knows is refused, with the nearest name when there is one.
  EXPECT_EQ(Run({"scan", "--items", "crome"}), 2);
  EXPECT_NE(output.err.find("unknown item 'crome'; did you mean 'chrome'?"), std::string::npos) << output.err;
  EXPECT_EQ(Run({"scan", "--items", "ScanChrom"}), 2);
  EXPECT_NE(output.err.find("did you mean 'ScanChrome'?"), std::string::npos) << output.err;
  EXPECT_EQ(Run({"scan", "--items", "zzzzzzzzzz"}), 2);
  EXPECT_EQ(output.err.find("did you mean"), std::string::npos) << output.err;
}

TEST(ItemNames, EveryAliasIsPlainAsciiAndNamesOneItem) {
  std::set<std::string> seen;
  for (const CatalogueItem& row : CatalogueItems()) {
    const std::string alias = platform::ToUtf8(row.alias);
    // insert returns false on a repeated alias.
    EXPECT_TRUE(seen.insert(alias).second) << alias;
    // Only lowercase letters, digits and hyphens are allowed.
    EXPECT_EQ(alias.find_first_not_of("abcdefghijklmnopqrstuvwxyz0123456789-"), std::string::npos) << alias;
    // Each alias resolves to exactly its own row.
    EXPECT_EQ(RowsNamed(alias), std::vector<const CatalogueItem*>{&row}) << alias;
  }
  // ScanFireFox is one settings key shared by two rows.
  EXPECT_EQ(RowsNamed("ScanFireFox").size(), 2u) << "one settings key, two items";
  EXPECT_TRUE(RowsNamed("").empty());
}

// A terminal that stdout and stderr share: a carriage return goes back to the line's start
// and what follows overwrites it.
class SharedTerminal : public ConsoleOutput {
 public:
  void Out(const std::string& text) override { Write(text); }
  void Err(const std::string& text) override { Write(text); }
  // It is always a terminal, so CommandOutput draws progress.
  bool ErrIsTerminal() override { return true; }
  // The lines as they read on the screen (blanks at their ends are not seen).
  std::vector<std::string> Lines() const {
    // The finished lines plus the one being written. Trailing spaces are cut, and a line of
    // nothing but spaces becomes empty, because find_last_not_of gives npos and npos + 1 is 0.
    std::vector<std::string> lines = done_;
    lines.push_back(line_);
    for (std::string& line : lines) line.erase(line.find_last_not_of(' ') + 1);
    return lines;
  }

 private:
  // For example, "abc\rX" leaves "Xbc" on the line: the \r only moves the column, and X overwrites
  // the a.
  void Write(const std::string& text) {
    for (char c : text) {
      if (c == '\r') {
        column_ = 0;
      } else if (c == '\n') {
        done_.push_back(line_);
        line_.clear();
        column_ = 0;
      } else {
        if (column_ < line_.size())
          line_[column_] = c;
        else
          line_ += c;
        ++column_;
      }
    }
  }
  // done_ holds the lines ended by a newline, line_ the current one, and column_ where the next
  // byte lands.
  std::vector<std::string> done_;
  std::string line_;
  size_t column_ = 0;
};

// Each write is a system call or two: the report goes out an item at a time, however many
// findings the item has, and whole.
TEST_F(QuibCleanTest, TheReportIsWrittenAnItemAtATime) {
  // 3000 extra findings for one item.
  for (int i = 0; i < 3000; ++i) fs.AddFile(L"C:\\XunleiCache\\vod_cache_data\\f" + std::to_wstring(i) + L".dat", 10);
  for (const bool json : {false, true}) {
    std::vector<std::string> args = {"scan", "--items", "chrome,xunlei-cache,typed-urls"};
    if (json) args.push_back("--json");
    ASSERT_EQ(Run(args), 0) << output.err;
    SCOPED_TRACE(json ? "json" : "text");
    // Three items, the last lines; blocks of 16 KiB for the 3,000 findings of one item.
    EXPECT_LE(output.outWrites, 4u + output.out.size() / (16 << 10));
    // The last added file is in the output, so nothing was dropped.
    EXPECT_NE(output.out.find("f2999.dat"), std::string::npos);
    if (json) {
      // The JSON written in pieces still parses as one document.
      EXPECT_NO_THROW(nlohmann::json::parse(output.out));
    }
  }
}

TEST(CommandOutput, TheProgressLineIsTakenAwayBeforeAnythingElseIsWritten) {
  SharedTerminal terminal;
  CommandOutput output(terminal);
  // After a progress line is drawn, Out must blank it first, or the path would be printed over
  // leftover progress text.
  output.ShowProgress("quibclean: item 1 of 2, 736 entries");
  output.Out("    C:\\Temp\\f41.tmp\n");
  output.ShowProgress("quibclean: item 2 of 2, 9 entries");
  // A newer progress line replaces the one before.
  output.ShowProgress("quibclean: item 2 of 2, 10 entries");
  // Err also clears progress before writing.
  output.Err("quibclean: a message\n");
  output.ClearProgress();
  const std::vector<std::string> lines = terminal.Lines();
  // Two finished lines plus an empty current line.
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0], "    C:\\Temp\\f41.tmp");
  EXPECT_EQ(lines[1], "quibclean: a message");
  EXPECT_EQ(lines[2], "") << "nothing left of the progress";
}

TEST_F(QuibCleanTest, TheJsonReportTellsEachItemsStatusAndCountsAndEachFindingWhatItIs) {
  const auto scan = Json({"scan", "--items", "chrome,typed-urls"});
  // Both scan and clean report schemaVersion 2.
  EXPECT_EQ(scan["schemaVersion"], 2);
  const auto& chrome = scan["items"][0];
  EXPECT_EQ(chrome["status"], "scanned");
  // found always carries all six counters, zero where they do not apply.
  EXPECT_EQ(chrome["found"],
            (nlohmann::json{
                {"files", 13}, {"folders", 4}, {"registry", 0}, {"bytes", 130636}, {"sites", 0}, {"cookies", 0}}));
  const auto& file = chrome["findings"][0];
  EXPECT_EQ(file["kind"], "file");
  EXPECT_EQ(file["bytes"], 8192);
  // For a file, shown is the same as its path.
  EXPECT_EQ(file["shown"], file["path"]);
  EXPECT_EQ(chrome["findings"][3]["kind"], "folder");
  const auto& value = scan["items"][1]["findings"][0];
  EXPECT_EQ(value["kind"], "registry-value");
  EXPECT_EQ(value["root"], "HKEY_CURRENT_USER");
  EXPECT_EQ(value["key"], "Software\\Microsoft\\Internet Explorer\\TypedURLs");
  EXPECT_EQ(value["value"], "url1");
  EXPECT_EQ(value["type"], "REG_SZ");  // read by the scan, whatever rule found it
  EXPECT_EQ(scan["totals"]["found"]["files"], 13);
  EXPECT_EQ(scan["totals"]["found"]["registry"], 1);

  // A file's last-write time, as ISO 8601 in UTC.
  const std::wstring dated = L"C:\\XunleiCache\\vod_cache_data\\film1.dat";
  fs.SetLastWrite(dated, 133801632000000000ull);  // 2025-01-01 00:00:00 UTC
  EXPECT_EQ(Json({"scan", "--items", "xunlei-cache"})["items"][0]["findings"][0]["lastWrite"], "2025-01-01T00:00:00Z");

  // Chrome runs: its item is skipped, says by which program, and the clean did not do it.
  memory.processes.names = {L"explorer.exe", L"chrome.exe"};
  // A skipped item makes the code 1.
  ASSERT_EQ(Run({"clean", "--json", "--items", "chrome,typed-urls"}), 1) << output.err;
  const auto clean = nlohmann::json::parse(output.out);
  EXPECT_EQ(clean["schemaVersion"], 2);
  EXPECT_EQ(clean["items"][0]["status"], "skipped-running");
  EXPECT_EQ(clean["items"][0]["program"], "Chrome.exe");
  EXPECT_EQ(clean["items"][1]["status"], "cleaned");
  EXPECT_EQ(clean["items"][1]["deleted"]["registry"], 1);
  EXPECT_EQ(clean["totals"]["deleted"]["registry"], 1);
  // A skipped item does not count as left.
  EXPECT_EQ(clean["totals"]["left"], 0);
}

TEST_F(QuibCleanTest, HelpMessagesAndProgressAreInChineseWhenTheUsersLanguageIsChinese) {
  struct Case {
    std::vector<std::string> args;
    bool terminal;
    const char* english;
    const char* chinese;
  } cases[] = {
      {{"--help"}, false, "Usage: quibclean [OPTIONS] SUBCOMMAND", "用法: quibclean [选项] 命令"},
      {{"--help"}, false, "  scan                        a scan only", "  scan                        只扫描"},
      {{"keep", "add", "--help"},
       false,
       "Usage: quibclean keep add [OPTIONS] [ENTRY]",
       "用法: quibclean keep add [选项] [ENTRY]"},
      {{"scan", "--help"},
       false,
       "--quiet                     no progress line",
       "--quiet                     在终端上不显示进度行"},
      {{"scan", "--items", "chrom"},
       false,
       "unknown item 'chrom'; did you mean 'chrome'?",
       "未知的项目“chrom”；您是不是要找“chrome”？"},
      {{"clean", "--items", "ScanChrome"},
       false,
       "cleared so far, in all runs: 13 files, 127.57 KB",
       "累计已清理 13 个文件，共 127.57 KB"},
      {{"scan", "--items", "chrome"}, true, "quibclean: item ", "quibclean: 第 "},
      {{"keep", "remove", "C:\\nothing.txt"}, false, "is not in the keep-list", "不在保留列表中"},
  };
  // Each case runs once in English and once in Chinese. The expected text must appear and the
  // other language's text must not.
  for (const bool chinese : {false, true}) {
    memory.system.chineseUi = chinese;
    // Reloads the profile, so the clean case has files to delete again.
    LoadSampleProfile(memory);  // what the other language's clean deleted
    for (const Case& c : cases) {
      Run(c.args, c.terminal);
      const std::string said = output.out + output.err;
      EXPECT_NE(said.find(chinese ? c.chinese : c.english), std::string::npos) << said;
      EXPECT_EQ(said.find(chinese ? c.english : c.chinese), std::string::npos) << said;
      // Removing config.ini resets the cumulative counter, so the clean case reports 13 files each
      // time.
      fs.Remove(L"C:\\QuibSafe\\config.ini");  // the counters start again
    }
  }
  // The JSON report is the same whatever the language.
  memory.system.chineseUi = false;
  const auto english = Json({"scan", "--items", "chrome"});
  memory.system.chineseUi = true;
  // The JSON report is identical in both languages.
  EXPECT_EQ(Json({"scan", "--items", "chrome"}), english);
}

TEST_F(QuibCleanTest, CtrlCStopsTheRunAfterTheEntryInHandAndTheReportSaysWhatWasNotDone) {
  // With no run going, the call returns false, so Ctrl+C may end the process.
  EXPECT_FALSE(StopQuibCleanRun()) << "no run: the process may end";

  // A scan, stopped as it opens its first file.
  bool stopped = false;
  // Requests a stop when the scan opens its first file. stopped records that the request was
  // taken.
  fs.onOpen = [&](const std::wstring&) {
    if (!stopped) stopped = StopQuibCleanRun();
  };
  // A stopped run ends with code 5.
  ASSERT_EQ(Run({"scan", "--json", "--items", "chrome,typed-urls"}), 5) << output.err;
  fs.onOpen = nullptr;
  EXPECT_TRUE(stopped);
  const auto scan = nlohmann::json::parse(output.out);
  EXPECT_EQ(scan["items"][0]["status"], "stopped");
  // The first item's findings are cut short, and the second is never reached.
  EXPECT_LT(scan["items"][0]["findings"].size(), 17u) << "cut short";
  EXPECT_EQ(scan["items"][1]["status"], "stopped");
  EXPECT_TRUE(scan["items"][1]["findings"].empty()) << "never reached";
  EXPECT_NE(output.err.find("stopped (Ctrl+C)"), std::string::npos) << output.err;

  // A one-click clean, stopped at its first deletion: the next item is left whole.
  stopped = false;
  // The same stop, this time at the clean's first deletion.
  fs.onDelete = [&](const std::wstring&) {
    if (!stopped) stopped = StopQuibCleanRun();
  };
  ASSERT_EQ(Run({"clean", "--json", "--items", "chrome,typed-urls"}), 5) << output.err;
  fs.onDelete = nullptr;
  EXPECT_TRUE(stopped);
  const auto clean = nlohmann::json::parse(output.out);
  EXPECT_EQ(clean["items"][0]["status"], "stopped");
  EXPECT_EQ(clean["items"][1]["status"], "stopped");
  // The second item deletes nothing, and its values remain.
  EXPECT_EQ(clean["items"][1]["deleted"]["registry"], 0);
  EXPECT_FALSE(
      memory.registry
          .ValueNames(platform::RegistryRoot::CurrentUser, L"Software\\Microsoft\\Internet Explorer\\TypedURLs")
          .empty());

  // The next run is not stopped by the last one's Ctrl+C.
  ASSERT_EQ(Run({"clean", "--json", "--items", "typed-urls"}), 0) << output.err;
  EXPECT_EQ(nlohmann::json::parse(output.out)["items"][0]["status"], "cleaned");
}

TEST_F(QuibCleanTest, JsonIsAsciiUnlessAskedForUtf8AndAReportCanGoToAFile) {
  ASSERT_EQ(Run({"scan", "--json", "--items", "chrome"}), 0) << output.err;
  // Counts bytes with the high bit set; there must be none.
  EXPECT_EQ(std::count_if(output.out.begin(), output.out.end(), [](char c) { return (c & 0x80) != 0; }), 0)
      << "every byte ASCII, whatever code page reads it";
  EXPECT_NE(output.out.find("\\u8c37\\u6b4c"), std::string::npos) << "谷歌, escaped";
  EXPECT_EQ(nlohmann::json::parse(output.out)["items"][0]["title"], "谷歌浏览器临时文件");
  // --json-utf8 writes the characters raw.
  ASSERT_EQ(Run({"scan", "--json-utf8", "--items", "chrome"}), 0) << output.err;
  EXPECT_NE(output.out.find("谷歌浏览器临时文件"), std::string::npos);
  EXPECT_EQ(nlohmann::json::parse(output.out)["schemaVersion"], 2);

  // The report goes to the file, text with its byte-order mark, JSON without.
  const std::filesystem::path folder = std::filesystem::temp_directory_path() / "quibclean-out-test";
  std::filesystem::create_directories(folder);
  // Reads a real file as raw bytes.
  auto fileBytes = [](const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  };
  // With --out the report goes to the file and stdout stays empty.
  ASSERT_EQ(Run({"list", "--out", (folder / "list.txt").string()}), 0) << output.err;
  EXPECT_TRUE(output.out.empty());
  // The text report starts with the UTF-8 byte-order mark EF BB BF.
  EXPECT_EQ(fileBytes(folder / "list.txt").find("\xEF\xBB\xBF普通路径\n"), 0u);
  ASSERT_EQ(Run({"list", "--json", "--out", (folder / "list.json").string()}), 0) << output.err;
  EXPECT_EQ(nlohmann::json::parse(fileBytes(folder / "list.json")).size(), 59u);
  // A folder that does not exist is code 2.
  EXPECT_EQ(Run({"list", "--out", (folder / "no such folder" / "x.txt").string()}), 2);
  std::filesystem::remove_all(folder);
}

TEST_F(QuibCleanTest, ACleansJsonSaysWhatBecameOfEachFindingItTriedAndWhy) {
  const std::wstring cache =
      kSampleProfileFolder + std::wstring(L"\\AppData\\Local\\Google\\Chrome\\User Data\\Default\\Cache\\");
  // The trailing backslash is cut off to name the folder itself. Per the existing note, deleting
  // its entries is then granted but not done.
  fs.SetImmutable(cache.substr(0, cache.size() - 1));  // its entries' deletion is granted, then not done
  ASSERT_EQ(Run({"clean", "--json", "--items", "chrome,typed-urls"}), 1) << output.err;
  const auto json = nlohmann::json::parse(output.out);
  const auto& chrome = json["items"][0];
  EXPECT_EQ(chrome["status"], "partly-cleaned");
  std::map<std::string, nlohmann::json> byPath;
  // Findings keyed by their shown text.
  for (const auto& finding : chrome["findings"]) byPath[finding["shown"]] = finding;
  const auto& deleted = byPath[platform::ToUtf8(
      kSampleProfileFolder + std::wstring(L"\\AppData\\Local\\Google\\Chrome\\User Data\\Default\\GPUCache\\data_1"))];
  EXPECT_EQ(deleted["outcome"], "deleted");
  EXPECT_EQ(deleted["kind"], "file");
  EXPECT_EQ(deleted["bytes"], 8192);
  const auto& left = byPath[platform::ToUtf8(cache + L"f_000001")];
  EXPECT_EQ(left["outcome"], "left");
  // A finding that was left carries a reason that mentions the refusal.
  EXPECT_NE(left["reason"].get<std::string>().find("refused"), std::string::npos);
  EXPECT_EQ(byPath[platform::ToUtf8(cache + L"data_0")]["outcome"], "left");
  // The two Cache files were left.
  EXPECT_EQ(chrome["left"], 2);
  // The report lists every finding the clean tried, deleted or left.
  EXPECT_EQ(chrome["findings"].size(), 17u) << "every finding the run tried";
  const auto& value = json["items"][1]["findings"][0];
  EXPECT_EQ(value["kind"], "registry-value");
  EXPECT_EQ(value["outcome"], "deleted");
}
