// End-to-end runs of the built binary: command words, exit statuses, failures, locks.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "app/usage_screen.h"
#include "platform/native_file_system.h"
#include "run/state/failure_handler.h"
#include "support/test_board.h"

namespace qrb::test {
namespace {

TEST(ShellEndToEndTest, ExitStatusTellsUsageFailureAndSuccessApart) {
  TempDir dir;
  EXPECT_EQ(runBinary(dir.path(), {}).status, 0);
  BinaryRun unknown = runBinary(dir.path(), {"-FOO"});
  EXPECT_EQ(unknown.status, 2);
  EXPECT_NE(unknown.output.find("-IBBSIN        Process Incoming IBBS packets\r\n"), std::string::npos);
  EXPECT_FALSE(fileExists("QRB-IBBS.CFG"));

  BinaryRun missing = runBinary(dir.path(), {"-ibbsout"});
  EXPECT_EQ(missing.status, 1);
  EXPECT_NE(missing.output.find("ERROR:001" + std::string(kFailureText) + "\r\n"), std::string::npos);
  EXPECT_FALSE(fileExists("QRB-IBBS.CFG"));

  makeBoardFolders(dir.path());
  saveConfig(boardConfig(dir.path()));
  BinaryRun run = runBinary(dir.path(), {" -IBBSIN "}, "\n", {"QRB_CHARSET=utf-8"});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(readFile("log/QRB-IBBS.LOG").rfind(" << QRB_IBBS v" QRB_VERSION " Log Created on ", 0), 0u);
  // The screen reaches the terminal as UTF-8: frame and logo glyphs, never raw CP437.
  EXPECT_NE(run.output.find("┌────"), std::string::npos);
  EXPECT_NE(run.output.find("▄"), std::string::npos);
  EXPECT_EQ(run.output.find('\xC4'), std::string::npos);
}

TEST(ShellEndToEndTest, ASecondRunWhileTheLogIsHeldEndsWithError002) {
  TempDir dir;
  makeBoardFolders(dir.path());
  saveConfig(boardConfig(dir.path()));
  // The log held as a run holds it.
  const std::unique_ptr<FileSystem> first = nativeFileSystem();
  FileSystem::Handle log = first->open("log/QRB-IBBS.LOG", Access::Exclusive);
  BinaryRun second = runBinary(dir.path(), {"-IBBSOUT"});
  first->close(log);
  EXPECT_EQ(second.status, 1);
  EXPECT_NE(second.output.find("ERROR:002" + std::string(kFailureText)), std::string::npos);
  EXPECT_NE(second.output.find("in use by another program"), std::string::npos);
  EXPECT_EQ(readFile("log/QRB-IBBS.LOG"), "");
}

const char* const kUsageScreenEnd = "-IBBSIN        Process Incoming IBBS packets\r\n\r\n\r\n";
const char* const kTerminalReset = "\x1b[0;37;40m\x1b[0m";

bool endsWith(const std::string& text, const std::string& end) {
  return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// The version and the help are plain text on standard output: no screen is cleared,
// nothing is coloured and no file is made. A help word with another word after it is
// no command and shows the usage screen, with one line on standard error.
TEST(ShellEndToEndTest, VersionAndHelpWords) {
  TempDir dir;
  enum Shown { kVersion, kHelp, kUsage };
  struct Case {
    std::vector<std::string> args;
    int status;
    Shown shown;
  } cases[] = {
      {{"--version"}, 0, kVersion}, {{" --VERSION "}, 0, kVersion}, {{"--help"}, 0, kHelp},
      {{"-?"}, 0, kHelp},           {{"--Help"}, 0, kHelp},         {{"-h"}, 0, kHelp},
      {{" -H "}, 0, kHelp},         {{"--version", "now"}, 2, kUsage}, {{"-version"}, 2, kUsage},
      {{"--versions"}, 2, kUsage},  {{"-help"}, 2, kUsage},         {{"-?", "-SETUP"}, 2, kUsage},
  };
  for (const Case& c : cases) {
    std::string shown = c.args[0] + (c.args.size() > 1 ? " " + c.args[1] : "");
    BinaryRun run = runBinary(dir.path(), c.args, "", {"QRB_CHARSET=utf-8"});
    EXPECT_EQ(run.status, c.status) << shown;
    if (c.shown == kUsage) {
      EXPECT_EQ(run.output.rfind("\x1b[2J\x1b[H## QRB-IBBS Interbbs Module ver" QRB_VERSION "\r\n", 0), 0u) << shown;
      EXPECT_TRUE(endsWith(run.output, std::string(kUsageScreenEnd) + kTerminalReset)) << shown;
    } else if (c.shown == kHelp) {
      EXPECT_EQ(run.output, helpText()) << shown;
    } else {
      EXPECT_EQ(run.output, "qrb-ibbs " QRB_VERSION "\n") << shown;
    }
    // A word that is no command is named on standard error, so that cron mails it.
    const std::string error = c.shown == kUsage ? "qrb-ibbs: \"" + shown +
                                                      "\" is not a command word; use -IBBSOUT, -IBBSIN or -SETUP "
                                                      "(qrb-ibbs --help)\n"
                                                : "";
    EXPECT_EQ(run.errors, error) << shown;
  }
  EXPECT_EQ(listNames(dir.path()), std::vector<std::string>{});
}

// The help names every command word, the other words it answers and the manual pages,
// in lines that fit a terminal, with no control character but the line ends.
TEST(ShellEndToEndTest, TheHelpNamesTheWordsAndTheManualPages) {
  const std::string help = helpText();
  for (const char* word : {"-IBBSOUT", "-IBBSIN", "-SETUP", "--help", "-h", "-?", "--version", "qrb-ibbs(1)",
                           "qrb-ibbs(5)", "qrb-view(1)", "qrb-bulletin(1)"}) {
    EXPECT_NE(help.find(word), std::string::npos) << word;
  }
  size_t start = 0;
  for (size_t end = help.find('\n'); end != std::string::npos; end = help.find('\n', start)) {
    EXPECT_LE(end - start, 80u) << help.substr(start, end - start);
    start = end + 1;
  }
  EXPECT_EQ(start, help.size()) << "the text ends with a line end";
  for (char ch : help) EXPECT_TRUE(ch == '\n' || (ch >= ' ' && ch < 0x7F)) << static_cast<int>(ch);
}

// A scheduled run sends its screen nowhere: a failure says what failed in one line on
// standard error, a good run writes nothing there. Both end with the terminal reset.
TEST(ShellEndToEndTest, AFailureIsOneLineOnStandardErrorAndAGoodRunWritesNoneThere) {
  TempDir dir;
  makeBoardFolders(dir.path());
  saveConfig(boardConfig(dir.path()));
  std::filesystem::remove(dir.path() + "/log");
  BinaryRun failed = runBinary(dir.path(), {"-IBBSOUT"}, "", {"QRB_CHARSET=utf-8"});
  EXPECT_EQ(failed.status, 1);
  const std::string reason = "Logs Path " + dir.path() +
                             "/log: no such folder (names match in any case); make it, or correct the Logs Path with "
                             "QRB-IBBS -SETUP";
  EXPECT_EQ(failed.errors, "qrb-ibbs: ERROR:002: " + reason + "\n");
  EXPECT_NE(failed.output.find("\x1b[2J\x1b[HERROR:002" + std::string(kFailureText) + "\r\n" + reason + "\r\n"),
            std::string::npos)
      << failed.output;
  EXPECT_TRUE(endsWith(failed.output, kTerminalReset));

  makeDirs(dir.path() + "/log");
  for (const char* word : {"-IBBSOUT", "-IBBSIN"}) {
    BinaryRun good = runBinary(dir.path(), {word}, " ", {"QRB_CHARSET=utf-8"});
    EXPECT_EQ(good.status, 0) << word;
    EXPECT_EQ(good.errors, "") << word;
    EXPECT_TRUE(endsWith(good.output, "\x1b[2J\x1b[H" + std::string(kTerminalReset))) << word;
  }
}

// The screen follows the character set of the locale, and QRB_CHARSET overrides it.
TEST(ShellEndToEndTest, TheScreenIsWrittenInTheTerminalsCharacterSet) {
  TempDir dir;
  makeBoardFolders(dir.path());
  saveConfig(boardConfig(dir.path()));
  struct Case {
    std::vector<std::string> environment;
    const char* frame;   // the top edge of the frame, from column 1
    const char* logo;    // the start of logo row 2
    const char* absent;  // bytes of another set ("" for ASCII: no byte above 0x7F at all)
  } cases[] = {
      {{"LC_ALL=C.UTF-8", "QRB_CHARSET"}, " ┌────", "           ▄▄ ▄███▄", "\xC4"},
      {{"LC_ALL=C", "QRB_CHARSET"}, " +----", "           ## #####", ""},
      {{"LC_ALL=C", "QRB_CHARSET=UTF-8"}, " ┌────", "           ▄▄ ▄███▄", "\xC4"},
      {{"LC_ALL=C.UTF-8", "QRB_CHARSET=ascii"}, " +----", "           ## #####", ""},
      {{"LC_ALL=C.UTF-8", "QRB_CHARSET=cp437"}, " \xDA\xC4\xC4\xC4\xC4", "           \xDC\xDC \xDC\xDB\xDB\xDB\xDC", "─"},
      {{"LC_ALL=C.UTF-8", "QRB_CHARSET=ebcdic"}, " ┌────", "           ▄▄ ▄███▄", "\xC4"},
  };
  for (const Case& c : cases) {
    std::string shown = c.environment[0] + " " + c.environment[1];
    BinaryRun run = runBinary(dir.path(), {"-IBBSIN"}, " ", c.environment);
    EXPECT_EQ(run.status, 0) << shown;
    EXPECT_NE(run.output.find("\x1b[8;1H" + std::string(c.frame)), std::string::npos) << shown;
    EXPECT_NE(run.output.find("\x1b[2;1H" + std::string(c.logo)), std::string::npos) << shown;
    if (*c.absent) {
      EXPECT_EQ(run.output.find(c.absent), std::string::npos) << shown;
    } else {
      EXPECT_EQ(std::count_if(run.output.begin(), run.output.end(), [](char b) { return b & 0x80; }), 0) << shown;
    }
  }
}

}  // namespace
}  // namespace qrb::test
