/*
 * Checks the cleaning log through the engine fixture's in-memory system and file system. The tests
 * cover where the log lives, when it is emptied at start, the line that opens each cleaning run
 * and how a long line is cut. They also check that writes are lost quietly, while deletion goes
 * on, when the log cannot be opened.
 */
#include "support/engine_fixture.h"

namespace {

const std::wstring kLog = L"C:\\Program Files\\QuibCleaner\\QuibDeleteFile";

}  // namespace

TEST_F(EngineTest, LogLivesBesideTheProgramWithoutExtension) {
  memory.system.modulePath = L"D:\\绿色软件\\QuibSafe\\QuibCleaner.exe";
  // The log takes the program's own folder and a fixed name with no extension; a non-ASCII folder
  // name is kept as it is.
  EXPECT_EQ(CleanLogPath(), L"D:\\绿色软件\\QuibSafe\\QuibDeleteFile");
}

TEST_F(EngineTest, LogIsEmptiedAtStartOnlyAbove10MiB) {
  fs.AddFolder(L"C:\\Program Files\\QuibCleaner");
  // A file of exactly kCleanLogTrimSize bytes is kept and appended to; one byte more empties it
  // before the line is written.
  for (uint32_t size : {kCleanLogTrimSize, kCleanLogTrimSize + 1}) {
    SCOPED_TRACE(size);
    fs.SetFileBytes(kLog, std::string(size, 'x'));
    OpenCleanLog();
    WriteLogText(L"line\r\n");
    const std::string bytes = fs.FileBytes(kLog);
    if (size == kCleanLogTrimSize) {
      // "line\r\n" is six bytes, appended after the kept content.
      EXPECT_EQ(bytes.size(), size + 6u);
      EXPECT_EQ(bytes.substr(size), "line\r\n");
    } else {
      EXPECT_EQ(bytes, "line\r\n");
    }
  }
}

TEST_F(EngineTest, EachCleaningRunStartsWithAnEmptyLineAndItsTime) {
  OpenLog();
  AppendCleaningTimeLine();
  memory.system.now = platform::LocalTime{2009, 1, 2, 3, 4, 5};
  AppendCleaningTimeLine();
  memory.system.now.reset();  // no local time: zeros and minus ones
  AppendCleaningTimeLine();
  EXPECT_EQ(LogBytes(),
            "\r\n清理时间:2026年12月13日 9时5分7秒\r\n"
            "\r\n清理时间:2009年1月2日 3时4分5秒\r\n"
            "\r\n清理时间:0年0月0日 -1时-1分-1秒\r\n");
}

TEST_F(EngineTest, LongLineIsCutToItsLimitAndKeepsItsLineBreak) {
  OpenLog();
  const std::wstring path(300, L'文');  // 900 bytes in this platform's code page
  WriteLogText(path + L"\r\n");
  WriteLogText(L"next\r\n");
  const std::string bytes = LogBytes();
  const size_t firstBreak = bytes.find("\r\n");
  EXPECT_LE(firstBreak + 2, kLogLineMaxBytes);
  EXPECT_EQ(firstBreak, 507u);  // 169 whole characters of 3 bytes; the 170th would pass 510
  EXPECT_EQ(bytes.substr(firstBreak), "\r\nnext\r\n");
}

TEST_F(EngineTest, LogThatCannotBeOpenedLosesWritesSilently) {
  // The fake file system has no such folder, so opening the log fails.
  memory.system.modulePath = L"Q:\\missing\\QuibCleaner.exe";
  OpenCleanLog();
  EXPECT_EQ(CleanLog, nullptr);
  WriteLogText(L"lost\r\n");
  AppendCleaningTimeLine();
  fs.AddFile(L"Q:\\missing\\a.tmp", 1);
  EXPECT_EQ(cleaner.DeleteEntry(L"Q:\\missing\\a.tmp"), 1);  // deletion goes on without a log
}
