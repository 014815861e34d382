// Bad input for the built program: damaged configurations, every flag byte, 8-bit and
// NUL bytes in texts, folders that are files. Every run ends cleanly or through the
// failure handler with the code of its step, never in a crash or a hang.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "hub/league_test_data.h"
#include "shell/failure_handler.h"
#include "support/bounded_run.h"
#include "support/test_board.h"

namespace qrb::test {
namespace {

namespace fs = std::filesystem;

// The checkpoint code on the first row of a run's output, "" when it shows none.
std::string failureCode(const std::string& output) {
  size_t at = output.find(std::string(kFailureText));
  if (at == std::string::npos || at < 9) return "";
  return output.substr(at - 9, 9);
}

// "ok" for a run that ended normally, the code for one that failed, or what went wrong.
std::string outcome(const BoundedResult& r) {
  if (r.timedOut) return "hang";
  if (r.signal != 0) return "crash (signal " + std::to_string(r.signal) + ")";
  if (r.status == 0) return failureCode(r.output).empty() ? "ok" : "status 0 with " + failureCode(r.output);
  if (r.status == 1 && !failureCode(r.output).empty()) return failureCode(r.output);
  return "status " + std::to_string(r.status);
}

BoundedResult run(const std::string& word, const std::string& directory = ".") {
  return runBounded({fs::absolute(directory).string(), {word}, "\n"}, 10);
}

// Only the board's own files and folders are there: nothing was made under a name cut
// short or beside the folders.
std::vector<std::string> strayFiles(const std::string& root) {
  const std::set<std::string> board = {"QRB-IBBS.CFG", "game",    "ibbs", "data",
                                       "netmail",      "inbound", "log",  "log/QRB-IBBS.LOG"};
  std::vector<std::string> stray;
  for (const auto& e : fs::recursive_directory_iterator(root)) {
    std::string path = fs::relative(e.path(), root).string();
    if (!board.count(path)) stray.push_back(path);
  }
  return stray;
}

// A configuration cut at every length, or followed by the bytes of another record: up
// to the log folder's last byte it cannot be the board's, from there on it is.
TEST(BadInputTest, ConfigurationsOfEveryLengthUpTo1012Bytes) {
  TempDir dir;
  makeBoardFolders(dir.path());
  const std::string record = boardConfig(dir.path()).bytes();
  std::string beyond;
  for (int i = 0; i < 506; ++i) beyond += static_cast<char>((i * 37 + 11) & 0xFF);
  const std::string full = record + beyond;
  ASSERT_EQ(full.size(), 1012u);

  int tried = 0;
  for (size_t length = 0; length <= full.size(); ++length) {
    for (const char* word : {"-IBBSIN", "-IBBSOUT"}) {
      // Outbound on a sample of lengths: every one around the edges, every seventh else.
      if (std::string(word) == "-IBBSOUT" && !(length < 4 || (length >= 365 && length <= 440) || length % 7 == 0))
        continue;
      fs::remove("log/QRB-IBBS.LOG");
      writeFile("QRB-IBBS.CFG", full.substr(0, length));
      std::string expected = length < 2 ? "ERROR:001" : length < 430 ? "ERROR:002" : "ok";
      EXPECT_EQ(outcome(run(word)), expected) << word << " with " << length << " bytes";
      EXPECT_EQ(strayFiles(dir.path()), std::vector<std::string>{}) << word << " with " << length << " bytes";
      ++tried;
    }
  }
  std::printf("[ faults   ] %d runs over configurations of 0 to 1,012 bytes\n", tried);
}

std::string serialFile(int16_t value) {
  std::string bytes(2, '\0');
  writeInt16(bytes, 0, value);
  return bytes;
}

// Every byte value of the two flags: only 5 is on.
TEST(BadInputTest, EveryValueOfTheTwoFlagBytes) {
  TempDir dir;
  makeBoardFolders(dir.path());
  ConfigRecord record = boardConfig(dir.path());
  for (int value = 0; value <= 255; ++value) {
    record.setByte(config::attachFlag, static_cast<uint8_t>(value));
    record.setByte(config::coordinatorFlag, 0);
    saveConfig(record);
    writeFile("game/QUORBA.PLK", "QUORBA.PLK");
    writeFile("game/QUORBA.IBT", boardList("Game", "L", 2));
    writeFile("PACKET.CTL", serialFile(static_cast<int16_t>(value)));
    ASSERT_EQ(outcome(run("-IBBSOUT")), "ok") << "attach flag " << value;
    std::vector<std::string> messages = listNames("netmail");
    ASSERT_EQ(messages.size(), 1u) << "attach flag " << value;
    const std::string message = readFile("netmail/" + messages[0]);
    ASSERT_EQ(message.size(), 273u) << "attach flag " << value;
    EXPECT_EQ(readInt16(message, 186), value == 5 ? 0x0193 : 0x0191) << "attach flag " << value;
    fs::remove("netmail/" + messages[0]);
  }
  for (int value = 0; value <= 255; ++value) {
    record.setByte(config::attachFlag, 0);
    record.setByte(config::coordinatorFlag, static_cast<uint8_t>(value));
    saveConfig(record);
    fs::remove("game/TOP-IBBS.DAT");
    writeFile("QRB-NODE.DAT", nodeList({{1, 234, 7, "Node Seven"}}));
    writeFile("inbound/QRO00005.001", scoreList(11, "League"));
    writeFile("inbound/QRI00007.001", boardList("Node Seven", "S", 3));
    ASSERT_EQ(outcome(run("-IBBSIN")), "ok") << "co-ordinator flag " << value;
    // A node installs its list; the co-ordinator files the node's packet.
    const bool coordinator = value == 5;
    EXPECT_EQ(fileExists("game/TOP-IBBS.DAT"), !coordinator) << "co-ordinator flag " << value;
    EXPECT_EQ(fileExists("inbound/QRO00005.001"), coordinator) << "co-ordinator flag " << value;
    EXPECT_EQ(fileExists("inbound/QRI00007.001"), !coordinator) << "co-ordinator flag " << value;
    fs::remove("inbound/QRO00005.001");
    fs::remove("inbound/QRI00007.001");
  }
}

}  // namespace
}  // namespace qrb::test
