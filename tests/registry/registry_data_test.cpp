/*
 * Tests the registry item and the helpers beneath it, against the in-memory platform that the
 * engine fixture provides. The text helpers come first: root key names, ReplaceAll, expanding a
 * leading environment variable, and ResolveCommandPath's present-or-missing judgement, which must
 * leave its input unchanged. The next test drives CRegistryData with stub rules. Those rules
 * record into file-level globals, which that test resets before it scans. The last test feeds
 * hand-made findings to DeleteFoundEntries. It sets a registry backup on the shared run first,
 * then checks that each finding's deleted state shows what was actually removed.
 */
#include "registry/registry_data.h"
#include "registry/reg_file.h"
#include "registry/rule_support.h"

#include "support/engine_fixture.h"

using platform::RegistryRoot;

namespace {

class RegistryDataTest : public EngineTest {
 protected:
  // Shorthand for the fixture's in-memory registry, which the tests fill and inspect directly.
  platform::memory::MemoryRegistry& reg = memory.registry;
};

std::vector<std::wstring> g_scanned;
// A scan rule that logs each location it is given, in call order, and adds one value finding for
// it. This gives Clean something to count. The finding's root is always CurrentUser, whatever root
// the item passes.
void RecordLocation(RegistryRoot, const std::wstring& location, ICleanerBase* cleaner) {
  g_scanned.push_back(location);
  cleaner->findings.push_back(registry_rules::ValueFinding(RegistryRoot::CurrentUser, location, L"found"));
}
int g_cleans = 0;
// A clean rule that counts its calls and deletes nothing, so every finding it is given stays as
// left.
void CountClean(ICleanerBase*, const std::vector<size_t>&) { ++g_cleans; }

}  // namespace

// A root that has no name in the export text maps to the empty string.
TEST(RegistryText, RootNamesAndReplaceAll) {
  EXPECT_EQ(RootKeyName(RegistryRoot::CurrentUser), L"HKEY_CURRENT_USER");
  EXPECT_EQ(RootKeyName(RegistryRoot::LocalMachine), L"HKEY_LOCAL_MACHINE");
  EXPECT_EQ(RootKeyName(RegistryRoot::ClassesRoot), L"HKEY_CLASSES_ROOT");
  EXPECT_EQ(RootKeyName(RegistryRoot::Users), L"HKEY_USERS");
  EXPECT_EQ(RootKeyName(RegistryRoot::CurrentConfig), L"HKEY_CURRENT_CONFIG");
  EXPECT_EQ(RootKeyName(RegistryRoot::DynData), L"HKEY_DYN_DATA");
  EXPECT_EQ(RootKeyName(RegistryRoot::PerformanceData), L"");

  // An empty search text changes nothing. Matches are found left to right without overlap, and
  // case must match exactly.
  struct Case {
    std::wstring text, old, replacement, expected;
  } cases[] = {
      {L"a\"b\"c", L"\"", L"", L"abc"},
      {L"aaa", L"aa", L"b", L"ba"},  // left to right, no overlaps
      {L"abc", L"", L"x", L"abc"},
      {L"xAx", L"a", L"y", L"xAx"},                         // case-sensitive
      {L"%A%\\%A%", L"%A%", L"%A%%A%", L"%A%%A%\\%A%%A%"},  // the replacement is not rescanned
  };
  // Each case is taken by value, so ReplaceAll changes a copy and the table stays as written.
  for (Case c : cases) {
    platform::ReplaceAll(c.text, c.old, c.replacement);
    EXPECT_EQ(c.text, c.expected);
  }
}

// Only a variable at the very start is expanded, and its name is matched without regard to case.
// Every occurrence of that same token is then replaced, as the second case shows. An undefined,
// unclosed or empty variable empties the text. A value of 260 characters leaves the text as it
// was.
TEST_F(RegistryDataTest, LeadingVariablesExpandOrEmptyTheText) {
  memory.system.environment = {{L"ProgramFiles", L"C:\\Program Files"}, {L"LONG", std::wstring(260, L'x')}};
  struct Case {
    std::wstring text, expected;
  } cases[] = {
      {L"%ProgramFiles%\\App\\a.exe", L"C:\\Program Files\\App\\a.exe"},
      {L"%programfiles%\\x %programfiles%", L"C:\\Program Files\\x C:\\Program Files"},
      {L"%Undefined%\\a.exe", L""},
      {L"%no second sign", L""},
      {L"%%\\a", L""},
      {L"%LONG%\\a", L"%LONG%\\a"},                    // a value too long for the buffer is not read
      {L"C:\\%ProgramFiles%", L"C:\\%ProgramFiles%"},  // only a leading variable
  };
  for (Case c : cases) {
    ExpandLeadingEnvVar(c.text);
    EXPECT_EQ(c.text, c.expected);
  }
}

TEST_F(RegistryDataTest, ResolveCommandPathTellsPresentFromMissing) {
  // The rundll32 file and the C:\Gon folder serve single cases. The first makes the non-drive
  // command resolvable. The second makes a prefix of "Gone Folder" exist.
  memory.system.environment = {{L"ProgramFiles", L"C:\\Program Files"}};
  fs.AddFile(L"C:\\Program Files\\App\\uninst.exe");
  fs.AddFile(L"C:\\Program Files\\App\\un.exe");
  fs.AddFile(L"C:\\Windows\\System32\\rundll32.exe");
  fs.AddFolder(L"C:\\Gon");
  fs.AddFile(L"C:\\Program Files\\Foo\\Foo\\un ins.exe");
  struct Case {
    std::wstring text;
    // 1 means present or not judged, and 0 means shown to be missing. Only a 0 marks an entry as
    // stale.
    int present;
  } cases[] = {
      {L"C:", 1},  // too short to judge
      {L"C:\\Program Files\\App\\uninst.exe", 1},
      {L"\"C:\\Program Files\\App\\uninst.exe\" /S", 1},  // the first repair cuts the arguments off
      {L"C:\\Program Files\\App\\uninst.exe /S", 1},
      {L"C:\\Program Files\\App\\gone.exe", 1},  // the folder still exists
      {L"C:\\Program Files\\Gone\\gone.exe", 0},
      {L"C:\\Program Files\\App\\un.exe /log=C:\\x\\y.log", 1},  // the second repair walks down to un.exe
      {L"C:\\Gone Folder\\app.exe", 1},                          // the prefix C:\Gon exists
      {L"C:\\Xone Folder\\app.exe", 0},
      {L"rundll32.exe shell32.dll,Control_RunDLL", 1},  // not a drive path
      {L"D:\\Apps\\x.exe", 0},                          // no drive D:
      {L"%ProgramFiles%\\App\\uninst.exe", 1},
      {L"%Undefined%\\App\\x.exe", 1},  // emptied: nothing to judge, never deleted
      {L"\\\\?\\C:\\Program Files\\App\\uninst.exe", 1},
      {L"\\??\\C:\\Lost\\x.sys", 0},
      {L"@%SystemRoot%\\system32\\shell32.dll,-22", 1},
      // A folder name that repeats is cut where the walk is, not everywhere.
      {L"\"C:\\Program Files\\Foo\\Foo\\un ins.exe\" /S", 1},
      {L"C:\\Program Files\\Foo\\Foo\\un ins.exe /S", 1},
      {L"C:\\Program Files\\Foo\\Foo\\gone.exe", 1},
      {L"C:\\Program Files\\Foo\\Gone Foo\\Foo\\x.exe", 0},
  };
  for (const Case& c : cases) {
    const std::wstring copy = c.text;
    EXPECT_EQ(ResolveCommandPath(c.text), c.present) << platform::ToUtf8(c.text);
    // The call must not alter the caller's text, even when it cuts off arguments or expands a
    // variable along the way.
    EXPECT_EQ(c.text, copy);
  }
}

TEST_F(RegistryDataTest, ItemRunsItsRulesOverItsLocationsInOrder) {
  const wchar_t* paths[] = {L"Software\\A", L"Software\\B", L"Software\\C"};
  CleanerItemDesc desc;
  desc.rootKey = RegistryRoot::CurrentUser;
  desc.recommended = 1;
  desc.title = L"WinRAR历史";
  desc.settingsKey = L"ScanWinArcHistory";
  desc.registryScan = RecordLocation;
  desc.registryClean = CountClean;
  CRegistryData item(desc, paths, 3);
  item.run = &g_run;
  // A registry item counts no files.
  EXPECT_EQ(item.countsFiles, 0);
  EXPECT_EQ(item.rootKey, RegistryRoot::CurrentUser);
  EXPECT_EQ(item.locations, (std::list<std::wstring>{L"Software\\A", L"Software\\B", L"Software\\C"}));

  g_scanned.clear();
  g_cleans = 0;
  // The scan rule runs once per location, in the order the locations were given.
  item.Scan();
  EXPECT_EQ(g_scanned, (std::vector<std::wstring>{L"Software\\A", L"Software\\B", L"Software\\C"}));
  // The clean rule runs once for the whole item, not once per finding.
  item.Clean(nullptr);
  EXPECT_EQ(g_cleans, 1);
  // Findings that the clean rule left standing are counted as left.
  EXPECT_EQ(item.cleaned.left, 3u);  // the rule deleted none of them
  item.ResetCounters();
  EXPECT_TRUE(item.findings.empty());  // the next scan starts from nothing

  desc.registryScan = nullptr;
  desc.registryClean = nullptr;
  CRegistryData bare(desc, paths, 1);
  bare.findings.push_back(registry_rules::ValueFinding(RegistryRoot::CurrentUser, L"Software\\A", L"x"));
  // With no scan rule, Scan keeps the finding already pushed instead of clearing the list.
  bare.Scan();
  // With no clean rule, Clean deletes nothing and counts nothing as left.
  bare.Clean(nullptr);
  EXPECT_EQ(bare.findings.size(), 1u);  // no clean rule: the entries stay
  EXPECT_EQ(bare.cleaned.left, 0u);
}

TEST_F(RegistryDataTest, CleanRuleDeletesExactlyTheKeyOrValueTheScanRead) {
  const std::wstring loc = L"Software\\Loc";
  for (const wchar_t* name : {L"0", L"txt\\a", L"keep"}) reg.SetString(RegistryRoot::CurrentUser, loc, name, L"v");
  for (const wchar_t* name : {L"a", L"b"}) reg.SetString(RegistryRoot::CurrentUser, loc + L"\\txt", name, L"v");
  reg.SetString(RegistryRoot::CurrentUser, loc + L"\\Old\\Deep", L"v", L"v");
  reg.SetString(RegistryRoot::LocalMachine, loc, L"0", L"v");
  TestCleaner item;
  auto value = [](const std::wstring& key, const std::wstring& name) {
    return registry_rules::ValueFinding(RegistryRoot::CurrentUser, key, name);
  };
  auto key = [](const std::wstring& path) { return registry_rules::KeyFinding(RegistryRoot::CurrentUser, path); };
  item.findings = {
      value(loc, L"txt\\a"),        // a name holding a backslash: this value, not "a" of subkey "txt"
      value(loc, L"0"),             // of this root only
      value(loc + L"\\txt", L"b"),  //
      key(loc + L"\\Old"),          // with everything below it
      value(loc, L"missing"),       // already gone: not deleted
      key(loc + L"\\Missing"),
      value(loc, L"keep"),  // not selected
  };
  // Every finding except the last is chosen, so "keep" is deliberately left out.
  std::vector<size_t> chosen;
  for (size_t i = 0; i + 1 < item.findings.size(); ++i) chosen.push_back(i);
  // A backup is set on the run before deleting, because deletions are backed up first.
  g_run.registryBackup = &registryBackup;
  DeleteFoundEntries(&item, chosen);

  EXPECT_EQ(reg.ValueNames(RegistryRoot::CurrentUser, loc), std::vector<std::wstring>{L"keep"});
  EXPECT_EQ(reg.ValueNames(RegistryRoot::CurrentUser, loc + L"\\txt"), std::vector<std::wstring>{L"a"});
  EXPECT_FALSE(reg.KeyExists(RegistryRoot::CurrentUser, loc + L"\\Old"));
  // The same location under LocalMachine is untouched, since the findings name CurrentUser only.
  EXPECT_EQ(reg.ValueNames(RegistryRoot::LocalMachine, loc), std::vector<std::wstring>{L"0"});
  std::vector<bool> deleted;
  for (const Finding& finding : item.findings) deleted.push_back(finding.IsDeleted());
  // The already-missing value and key are not marked deleted, and neither is the unchosen one.
  EXPECT_EQ(deleted, (std::vector<bool>{true, true, true, true, false, false, false}));
  EXPECT_TRUE(g_reports.empty());  // cleaning reports nothing
}
