#include <gtest/gtest.h>

#include <filesystem>

#include "platform/dir_command.h"
#include "platform/record_file.h"
#include "records/dos_text_lines.h"
#include "setup/setup_session.h"
#include "support/run_scenarios.h"
#include "support/tidying_files.h"
#include "testing/disk_model.h"
#include "run/state/failure_handler.h"

namespace qrb::test {
namespace {

std::string nodeBytes(int zone, int net, int node, const std::string& name) {
  std::string b;
  for (int v : {zone, net, node}) {
    b += static_cast<char>(v & 0xFF);
    b += static_cast<char>((v >> 8) & 0xFF);
  }
  return b + padded(name, 35);
}

// A co-ordinator's board in the temporary folder, its node list folder below it.
struct Board {
  TempDir dir;
  std::string ibbs;
  Board() {
    makeBoardFolders(dir.path());
    ibbs = dir.path() + "/ibbs";
    BoardSettings settings;
    settings.coordinator = true;
    saveConfig(boardConfig(dir.path(), settings));
  }
  void writeList(const std::string& text) const { writeFile(ibbs + "/QRB-NODE.LST", text); }
  std::string nodes() const { return readFile(ibbs + "/QRB-NODE.DAT"); }
};

const std::string kSixLines =
    "1:100/1\r\nFirst BBS\r\n1:100/2   \r\nSecond BBS   \r\n2:200/3\r\nThird BBS\r\n";
const std::string kThreeRecords =
    nodeBytes(1, 100, 1, "First BBS") + nodeBytes(1, 100, 2, "Second BBS") + nodeBytes(2, 200, 3, "Third BBS");

TEST(NodelistCompilerTest, CompilesPairsIntoRecordsAndShowsTheCount) {
  Board board;
  board.writeList(kSixLines);
  SetupSession s;
  EXPECT_EQ(s.run("N"), kExitOk);
  EXPECT_EQ(board.nodes(), kThreeRecords);
  const ScreenBuffer& screen = s.lastScreen();
  expectCells(screen, 2, 1, "Compiling Nodelist.... Please Wait", std::string(34, 'a'));
  EXPECT_EQ(screen.line(3), "");
  EXPECT_EQ(screen.text(4, 1, 1) + screen.text(5, 1, 1), "  ");
  expectCells(screen, 4, 2, "Processing : 2:200/3", "eeeeeeeeeeeeefffffff");
  expectCells(screen, 5, 2, "BBS Name   : Third BBS", "eeeeeeeeeeeeefffffffff");
  EXPECT_EQ(screen.line(6), "");
  expectCells(screen, 7, 1, " 3 Entries Processed", std::string(20, 'b'));
  EXPECT_EQ(screen.line(8), "");
  expectCells(screen, 9, 1, "Press Any Key to Continue", std::string(25, 'e'));
  // The list stays; no work file is left beside the node list.
  EXPECT_EQ(listNames(board.ibbs), (std::vector<std::string>{"QRB-NODE.DAT", "QRB-NODE.LST"}));
}

TEST(NodelistCompilerTest, AnyKeyLeadsBackToTheMainMenu) {
  Board board;
  board.writeList(kSixLines);
  SetupSession s;
  s.run("N\n");
  EXPECT_EQ(s.lastScreen().line(1), "QRB-IBBS Setup Utility v" QRB_VERSION);
  EXPECT_EQ(s.p.keys.rest(), "");
}

TEST(NodelistCompilerTest, LinesAndNames) {
  struct Case {
    std::string list;
    std::string records;
  } cases[] = {
      // The last line may lack its line end; LF alone ends a line like CR LF.
      {"1:100/1\r\nFirst BBS\r\n1:100/2\r\nSecond BBS   \r\n2:200/3\r\nThird BBS", kThreeRecords},
      {"1:100/1\nFirst BBS\n1:100/2\nSecond BBS\n2:200/3\nThird BBS\n", kThreeRecords},
      // A Ctrl-Z ends the list.
      {kSixLines + "\x1a" + "garbage\r\n", kThreeRecords},
      {"1:100/1\r\nFirst BBS\r\n1:100/2\r\nSecond BBS\r\n2:200/3\r\nThird BBS\x1a", kThreeRecords},
      // Leading blanks of a name stay; a name is cut to 35 bytes.
      {"1:1/1\r\n  Indented  \r\n", nodeBytes(1, 1, 1, "  Indented")},
      {"1:1/1\r\n" + std::string(50, 'x') + "\r\n", nodeBytes(1, 1, 1, std::string(35, 'x'))},
      // Outer blanks of an address, and a point, are allowed; the point is not the node.
      {"  3:33/333.4  \r\nPoint\r\n", nodeBytes(3, 33, 333, "Point")},
      {"\x1a\x1a", ""},
      // A line of 4096 characters is whole, whatever the blanks behind them.
      {"1:1/1\r\n" + std::string(4096, 'x') + std::string(5000, ' ') + "\r\n", nodeBytes(1, 1, 1, std::string(35, 'x'))},
  };
  for (const Case& c : cases) {
    Board board;
    board.writeList(c.list);
    SetupSession s;
    s.run("N");
    EXPECT_EQ(board.nodes(), c.records) << c.list;
  }
}

TEST(NodelistCompilerTest, LongNameIsShownWhole) {
  Board board;
  std::string name(50, 'x');
  board.writeList("1:1/1\r\n" + name + "\r\n");
  SetupSession s;
  s.run("N");
  EXPECT_EQ(s.lastScreen().line(5), " BBS Name   : " + name);
}

TEST(NodelistCompilerTest, ReplacesALongerNodeList) {
  Board board;
  writeFile(board.ibbs + "/QRB-NODE.DAT", std::string(5 * 41, 'o'));
  board.writeList("9:9/9\r\nOnly\r\n");
  SetupSession s;
  s.run("N");
  EXPECT_EQ(board.nodes(), nodeBytes(9, 9, 9, "Only"));
}

TEST(NodelistCompilerTest, AWorkFileLeftByAStoppedCompileIsReplaced) {
  Board board;
  board.writeList(kSixLines);
  std::string work = scratchPathFor(board.ibbs + "/QRB-NODE.DAT");
  writeFile(work, std::string(500, 'w'));
  SetupSession s;
  s.run("N");
  EXPECT_EQ(board.nodes(), kThreeRecords);
  EXPECT_FALSE(fileExists(work));
}

// Another run tidies the node list's folder after every write and every close of the
// compile: the new list is locked while it is written and has its name before it is let
// go, so it is never taken for a stopped compile's.
TEST(NodelistCompilerTest, ARunTidyingTheFolderMeanwhileNeverTakesTheNewList) {
  Board board;
  board.writeList(kSixLines);
  const std::unique_ptr<FileSystem> host = nativeFileSystem(), otherRun = nativeFileSystem();
  TidyingFiles files(*host, *otherRun, board.ibbs);
  SetupSession s;
  s.p.setKeys("N");
  DirCommand commands(files);
  Platform platform{s.screens, s.p.keys, s.p.clock, files, commands};
  EXPECT_EQ(runProgram(platform, {"-SETUP"}), kExitOk);
  EXPECT_EQ(board.nodes(), kThreeRecords);
  EXPECT_EQ(listNames(board.ibbs), (std::vector<std::string>{"QRB-NODE.DAT", "QRB-NODE.LST"}));
}

// A power cut after any file operation of a compile leaves on disk the old node list or
// the new one, whole: never an empty or torn one, which would turn every node's packets
// away until the sysop noticed.
TEST(NodelistCompilerTest, APowerCutLeavesTheOldNodeListOrTheNewOneWhole) {
  Board board;
  const std::string oldList = nodeBytes(9, 9, 9, "Old BBS");
  const std::string nodes = DiskModel::normal(board.ibbs + "/QRB-NODE.DAT");
  auto prepare = [&] {
    for (const std::string& name : listNames(board.ibbs)) std::filesystem::remove(board.ibbs + "/" + name);
    writeFile(nodes, oldList);
    board.writeList(kSixLines);
    DiskState disk;
    for (const auto& [path, bytes] : snapshot(board.dir.path()))
      disk[DiskModel::normal(board.dir.path() + "/" + path)] = bytes;
    return disk;
  };
  prepare();
  SetupSession clean;
  clean.run("N");
  ASSERT_EQ(board.nodes(), kThreeRecords);
  const long operations = clean.p.files.operations();
  int states = 0;
  for (long n = 1; n <= operations; ++n) {
    DiskModel disk(prepare());
    SetupSession s;
    s.p.files.keepDisk(disk);
    s.p.files.cutPowerAfter(n);
    s.run("N");
    for (const DiskState& state : s.p.files.cutStates()) {
      ++states;
      auto found = state.find(nodes);
      ASSERT_NE(found, state.end()) << "cut after " << s.p.files.cutOperation() << ": no node list";
      EXPECT_TRUE(found->second == oldList || found->second == kThreeRecords)
          << "cut after " << s.p.files.cutOperation() << ": a node list of " << found->second.size() << " bytes";
    }
  }
  EXPECT_GT(states, 0);
}

TEST(NodelistCompilerTest, MissingOrNearEmptyListIsNotFound) {
  for (const char* existing : {static_cast<const char*>(nullptr), "", "x"}) {
    Board board;
    if (existing) board.writeList(existing);
    writeFile(board.ibbs + "/QRB-NODE.DAT", "old nodes");
    SetupSession s;
    EXPECT_EQ(s.run("N"), kExitOk);
    expectCells(s.lastScreen(), 2, 1, "File Not Found", std::string(14, 'a'));
    EXPECT_EQ(s.lastScreen().line(3), "");
    expectCells(s.lastScreen(), 4, 1, "Press Any Key to Continue", std::string(25, 'e'));
    // No list is left behind and the node list is untouched.
    EXPECT_EQ(listNames(board.ibbs), std::vector<std::string>{"QRB-NODE.DAT"});
    EXPECT_EQ(board.nodes(), "old nodes");
  }
}

// A list that cannot be compiled whole leaves the old node list exactly as it was.
TEST(NodelistCompilerTest, FaultyListsLeaveTheOldNodeList) {
  struct Case {
    std::string list;
    std::string message;
  } cases[] = {
      {"1:100/1\r\nFirst BBS\r\n1:100/2\r\nSecond BBS\r\n2:200/3\r\n", "Line 6: BBS name missing"},
      {"1:100/1\r\nFirst BBS\r\n1:100/2\r\n", "Line 4: BBS name missing"},
      {kSixLines + "\r\n", "Line 7:  - not a zone:net/node address"},
      {"1:100/1\r\nFirst BBS\r\n1:100  \r\nSecond BBS\r\n", "Line 3: 1:100 - not a zone:net/node address"},
      {"First BBS\r\n1:100/1\r\n", "Line 1: First BBS - not a zone:net/node address"},
      {"1:100/1\r\nFirst BBS\r\n100/2\r\nSecond BBS\r\n", "Line 3: 100/2 - not a zone:net/node address"},
      {"1:100/40000\r\nBig\r\n", "Line 1: 1:100/40000 - not a zone:net/node address"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.list);
    Board board;
    board.writeList(c.list);
    writeFile(board.ibbs + "/QRB-NODE.DAT", kThreeRecords + "tail");
    SetupSession s;
    EXPECT_EQ(s.run("N"), kExitOk);
    EXPECT_EQ(board.nodes(), kThreeRecords + "tail");
    EXPECT_EQ(listNames(board.ibbs), (std::vector<std::string>{"QRB-NODE.DAT", "QRB-NODE.LST"}));
    expectCells(s.lastScreen(), 7, 1, c.message, colourRun(c.message, 'c'));
    EXPECT_EQ(s.lastScreen().line(8), "");
    expectCells(s.lastScreen(), 9, 1, "Press Any Key to Continue", std::string(25, 'e'));
  }
}

// A line longer than any address or name is not read to its end: the compile stops there
// (the progress rows show the line's first 4096 characters, wrapped over the screen).
TEST(NodelistCompilerTest, ALineOfMoreThan4096CharactersEndsTheCompile) {
  struct Case {
    std::string list;
    std::string message;
  } cases[] = {
      {"1:100/1\r\n" + std::string(4097, 'x') + "\r\n", "Line 2: more than 4096 characters"},
      {"1:100/1" + std::string(4090, '1') + "\r\nFirst BBS\r\n", "Line 1: more than 4096 characters"},
  };
  for (const Case& c : cases) {
    Board board;
    board.writeList(c.list);
    writeFile(board.ibbs + "/QRB-NODE.DAT", kThreeRecords);
    SetupSession s;
    EXPECT_EQ(s.run("N"), kExitOk);
    EXPECT_EQ(board.nodes(), kThreeRecords) << c.message;
    EXPECT_EQ(listNames(board.ibbs), (std::vector<std::string>{"QRB-NODE.DAT", "QRB-NODE.LST"}));
    bool shown = false;
    for (int row = 1; row <= 25; ++row) shown = shown || s.lastScreen().line(row).find(c.message) != std::string::npos;
    EXPECT_TRUE(shown) << c.message;
  }
}

TEST(NodelistCompilerTest, NoSavedConfigurationTouchesNoNodeFile) {
  for (const char* cfg : {"", "x"}) {
    TempDir dir;
    if (*cfg) writeFile("QRB-IBBS.CFG", cfg);
    SetupSession s;
    EXPECT_EQ(s.run("N"), kExitOk);
    expectCells(s.lastScreen(), 2, 1, "No configuration saved yet - use (C) first", std::string(42, 'a'));
    expectCells(s.lastScreen(), 4, 1, "Press Any Key to Continue", std::string(25, 'e'));
    // A missing configuration is not made by the look.
    EXPECT_EQ(listNames("."), *cfg ? std::vector<std::string>{"QRB-IBBS.CFG"} : std::vector<std::string>{});
    if (*cfg) {
      EXPECT_EQ(readFile("QRB-IBBS.CFG"), cfg);
    }
  }
}

// Whichever file step of a compile fails, the run ends in the failure handler with
// status 1, and the node list is the old one or the whole new one, never a part.
TEST(NodelistCompilerTest, FailingFileStepsNeverLeaveAPartialNodeList) {
  Board board;
  board.writeList(kSixLines);
  const std::string old = nodeBytes(7, 7, 7, "Old member");
  SetupSession count;
  writeFile(board.ibbs + "/QRB-NODE.DAT", old);
  count.run("N");
  long operations = count.p.files.operations();
  for (long n = 1; n <= operations; ++n) {
    writeFile(board.ibbs + "/QRB-NODE.DAT", old);
    SetupSession s;
    s.p.files.failAt(n);
    EXPECT_EQ(s.run("N"), kExitFailure) << n;
    std::string shown = s.screens.now.line(1);
    EXPECT_TRUE(shown == std::string(kFailureText) || shown == "ERROR:036" + std::string(kFailureText) ||
                shown == "ERROR:037" + std::string(kFailureText))
        << n << ": " << shown;
    std::string nodes = board.nodes();
    EXPECT_TRUE(nodes == old || nodes == kThreeRecords) << n;
  }
}

TEST(NodelistCompilerTest, CheckpointsOfTheCompile) {
  Board board;
  board.writeList(kSixLines);
  SetupSession count;
  count.run("N");
  long operations = count.p.files.operations();
  // The last steps write the records, close the file and put it in place.
  for (long n : {operations - 2, operations - 1, operations}) {
    SetupSession s;
    s.p.files.failAt(n);
    s.run("N");
    EXPECT_EQ(s.screens.now.line(1), "ERROR:037" + std::string(kFailureText)) << s.p.files.failed();
  }
  // Reading the configuration comes before the first checkpoint.
  SetupSession first;
  first.p.files.failAt(1);
  first.run("N");
  EXPECT_EQ(first.screens.now.line(1), std::string(kFailureText));
}

// Once a compile has found a list, its code stays current for the rest of the run, so a
// later failing save reports it.
TEST(NodelistCompilerTest, CodeStaysCurrentAfterACompile) {
  Board board;
  board.writeList(kSixLines);
  const std::string keys = "N\nC\nQ\n";
  SetupSession count;
  count.run(keys);
  SetupSession s;
  s.p.files.failAt(count.p.files.operations() - 1);  // the write of the save
  EXPECT_EQ(s.run(keys), kExitFailure);
  EXPECT_EQ(s.p.files.failed().rfind("write ", 0), 0u) << s.p.files.failed();
  EXPECT_EQ(s.screens.now.line(1), "ERROR:037" + std::string(kFailureText));
}

TEST(TextLinesTest, LineEnds) {
  using Lines = std::vector<std::string>;
  EXPECT_EQ(textLines(""), Lines{});
  EXPECT_EQ(textLines("a"), Lines{"a"});
  EXPECT_EQ(textLines("a\r\n"), Lines{"a"});
  EXPECT_EQ(textLines("a\r\n\r\n"), (Lines{"a", ""}));
  EXPECT_EQ(textLines("a\nb\rc\r\nd"), (Lines{"a", "b", "c", "d"}));
  EXPECT_EQ(textLines("a\r\nb\x1a\r\nc"), (Lines{"a", "b"}));
}

}  // namespace
}  // namespace qrb::test
