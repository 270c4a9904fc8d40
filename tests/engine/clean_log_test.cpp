/*
 * Tests for the clean log: where it sits beside the program, when an oversized file is emptied on
 * open, how a link planted in its place is refused, and how each run's time line and over-long
 * lines are written. A further test checks that deletion carries on when the log cannot open. The
 * engine fixture supplies the in-memory file system, the clock and module path, and the log and
 * cleaner under test. A Windows-only test writes a real file and compares its bytes in the
 * platform code page.
 */
#include "support/engine_fixture.h"

namespace {

const std::wstring kLog = L"C:\\Program Files\\QuibCleaner\\QuibDeleteFile";

}  // namespace

TEST_F(EngineTest, LogLivesBesideTheProgramWithoutExtension) {
  // The log's path is the program's folder plus QuibDeleteFile, whatever characters the folder
  // holds; the executable's own name is dropped.
  memory.system.modulePath = L"D:\\绿色软件\\QuibSafe\\QuibCleaner.exe";
  EXPECT_EQ(CCleanLog::Path(), L"D:\\绿色软件\\QuibSafe\\QuibDeleteFile");
}

TEST_F(EngineTest, LogIsEmptiedAtStartOnlyAbove10MiB) {
  fs.AddFolder(L"C:\\Program Files\\QuibCleaner");
  // The two sizes straddle the limit: at exactly kCleanLogTrimSize the old bytes stay and the line
  // goes after them, while one byte more empties the file before the write.
  for (uint32_t size : {kCleanLogTrimSize, kCleanLogTrimSize + 1}) {
    SCOPED_TRACE(size);
    fs.SetFileBytes(kLog, std::string(size, 'x'));
    log.Open();
    log.Write(L"line\r\n");
    const std::string bytes = fs.FileBytes(kLog);
    if (size == kCleanLogTrimSize) {
      // 6 is the length of the line written, including its break.
      EXPECT_EQ(bytes.size(), size + 6u);
      EXPECT_EQ(bytes.substr(size), "line\r\n");
    } else {
      EXPECT_EQ(bytes, "line\r\n");
    }
  }
}

// The program's folder is the user's: a link planted as the log, to a user's file of
// any size, is neither appended to nor cut.
TEST_F(EngineTest, ALinkPlantedAsTheLogIsNeitherWrittenNorTrimmed) {
  // One size below the trim limit and one above it, so neither the append path nor the emptying
  // path may reach the link's target.
  for (size_t size : {size_t(9), size_t(kCleanLogTrimSize) + 1}) {
    const std::wstring userFile = L"C:\\Users\\user\\Documents\\book.txt";
    fs.SetFileBytes(userFile, std::string(size, 'u'));
    // The log is removed first so that the link takes its place instead of sitting beside an
    // existing file.
    fs.Remove(kLog);
    fs.AddFileLink(kLog, userFile);
    // Open refuses the link, so the Write below has no open log and goes nowhere.
    EXPECT_FALSE(log.Open());
    log.Write(L"line\r\n");
    EXPECT_EQ(fs.FileBytes(userFile), std::string(size, 'u'));
  }
}

TEST_F(EngineTest, EachCleaningRunStartsWithAnEmptyLineAndItsTime) {
  OpenLog();
  log.AppendCleaningTimeLine();
  memory.system.now = platform::LocalTime{2009, 1, 2, 3, 4, 5};
  log.AppendCleaningTimeLine();
  memory.system.now.reset();  // no local time: zeros and minus ones
  log.AppendCleaningTimeLine();
  // Each call writes a blank line and then the time. The first call uses the fixture's clock, and
  // with no local time the date fields print as 0 and the time fields as -1.
  EXPECT_EQ(LogBytes(),
            "\r\n清理时间:2026年12月13日 9时5分7秒\r\n"
            "\r\n清理时间:2009年1月2日 3时4分5秒\r\n"
            "\r\n清理时间:0年0月0日 -1时-1分-1秒\r\n");
}

TEST_F(EngineTest, LongLineIsCutToItsLimitAndKeepsItsLineBreak) {
  OpenLog();
  const std::wstring path(300, L'文');  // 900 bytes in this platform's code page
  log.Write(path + L"\r\n");
  log.Write(L"next\r\n");
  const std::string bytes = LogBytes();
  const size_t firstBreak = bytes.find("\r\n");
  // The cut line plus the break it keeps must fit in kLogLineMaxBytes, and the cut falls between
  // whole characters.
  EXPECT_LE(firstBreak + 2, kLogLineMaxBytes);
  EXPECT_EQ(firstBreak, 507u);  // 169 whole characters of 3 bytes; the 170th would pass 510
  // Only the break is left after the cut, so the next write still starts on its own line.
  EXPECT_EQ(bytes.substr(firstBreak), "\r\nnext\r\n");
}

TEST_F(EngineTest, LogThatCannotBeOpenedLosesWritesSilently) {
  memory.system.modulePath = L"Q:\\missing\\QuibCleaner.exe";
  log.Open();
  // With the log closed, the Write and AppendCleaningTimeLine calls below must do nothing rather
  // than fail.
  EXPECT_FALSE(log.IsOpen());
  log.Write(L"lost\r\n");
  log.AppendCleaningTimeLine();
  fs.AddFile(L"Q:\\missing\\a.tmp", 1);
  cleaner.ScanPath(L"Q:\\missing\\*.tmp");
  EXPECT_EQ(cleaner.DeleteEntry(cleaner.findings.at(0)), 1);  // deletion goes on without a log
}

#ifdef _WIN32
#include <windows.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "platform/win32/win32_platform.h"

TEST(CleanLogOnWindows, LinesAreWrittenInTheChineseCodePage) {
  platform::win32::Win32Platform win32;
  // A folder named for this process under the real temp path keeps concurrent runs apart, and it
  // is removed at the end.
  const std::wstring folder = win32.system.TempPath() + L"quib-log-" + std::to_wstring(GetCurrentProcessId());
  ASSERT_TRUE(CreateDirectoryW(folder.c_str(), nullptr));
  const std::wstring junk = folder + L"\\文件.tmp";
  std::ofstream(std::filesystem::path(junk)) << "junk";
  const std::wstring logPath = folder + L"\\QuibDeleteFile";
  CCleanLog log;
  // This overload opens an explicit path rather than the one derived from the module path.
  ASSERT_TRUE(log.Open(logPath));

  log.Write(L"\r\n清理时间:2009年\r\n");
  // The cleaner writes its deletion line through run.log, which is the same log object, so that
  // line follows the one written directly.
  RunContext run;
  run.log = &log;
  TestCleaner cleaner;
  cleaner.run = &run;
  cleaner.ScanPath(folder + L"\\*.tmp");
  EXPECT_EQ(cleaner.DeleteEntry(cleaner.findings.at(0)), 1);
  log.Close();

  std::ifstream in(std::filesystem::path(logPath), std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  in.close();
  const std::string asciiFolder(folder.begin(), folder.end());  // the Wine temp folder's name is ASCII
  // Every non-ASCII character is compared in its code-page bytes, and only the folder part is
  // copied byte for byte from the path.
  EXPECT_EQ(bytes,
            "\r\n\xC7\xE5\xC0\xED\xCA\xB1\xBC\xE4:2009\xC4\xEA\r\n"
            "\xD3\xC3\xBB\xA7\xC1\xD9\xCA\xB1\xCE\xC4\xBC\xFE-\xCE\xC4\xBC\xFE-" +
                asciiFolder + "\\\xCE\xC4\xBC\xFE.tmp\r\n");
  std::filesystem::remove_all(std::filesystem::path(folder));
}
#endif
