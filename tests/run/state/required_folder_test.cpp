// A configured folder that is not there: every run that needs it fails with the code of
// its step and names the folder, on the screen, on standard error and in the log.
#include "run/state/required_folder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "platform/dos_path.h"
#include "records/league_records.h"
#include "run/league/league_test_data.h"
#include "run/state/failure_handler.h"
#include "support/score_lists.h"
#include "support/test_board.h"

namespace qrb::test {
namespace {

namespace fs = std::filesystem;

struct MissingFolderCase {
  const char* name;
  bool coordinator;
  const char* word;
  // Gives the board what makes the run reach the folder, then takes the folder away.
  std::function<void(const std::string& root, ConfigRecord& record)> prepare;
  std::string code;
  // The reason expected, with ROOT for the board's folder.
  std::string reason;
  // The folder that must still be missing after the run (no run makes it).
  std::string folder;
};

std::string withRoot(std::string text, const std::string& root) {
  for (size_t at = text.find("ROOT"); at != std::string::npos; at = text.find("ROOT", at + root.size()))
    text.replace(at, 4, root);
  return text;
}

void news(const std::string& root) {
  writeFile(root + "/game/QUORBA.PLK", "QUORBA.PLK");
  writeFile(root + "/game/QUORBA.IBT", boardList("Test Board", "L", 3));
}

std::function<void(const std::string&, ConfigRecord&)> without(const std::string& folder, bool withNews = false) {
  return [folder, withNews](const std::string& root, ConfigRecord&) {
    if (withNews) news(root);
    fs::remove_all(root + "/" + folder);
  };
}

std::string advice(const std::string& label) {
  return ": no such folder; make it, or correct the " + label + " with QRB-IBBS -SETUP";
}

TEST(RequiredFolderTest, AMissingFolderIsAFailureOfItsStepThatNamesTheFolder) {
  const std::vector<MissingFolderCase> cases = {
      {"log folder", false, "-IBBSOUT", without("log"), "ERROR:002", "Logs Path ROOT/log" + advice("Logs Path"),
       "log"},
      {"game folder, node outbound", false, "-IBBSOUT", without("game"), "ERROR:013",
       "QUORBA Path ROOT/game" + advice("QUORBA Path"), "game"},
      {"game folder, co-ordinator outbound", true, "-IBBSOUT", without("game"), "ERROR:015",
       "QUORBA Path ROOT/game" + advice("QUORBA Path"), "game"},
      {"netmail folder", false, "-IBBSOUT", without("netmail", true), "ERROR:031",
       "*.MSG Path ROOT/netmail" + advice("*.MSG Path"), "netmail"},
      {"data folder", false, "-IBBSOUT", without("data", true), "ERROR:028",
       "Data Path ROOT/data" + advice("Data Path"), "data"},
      // Named as configured and as the host spells it: the folders above it are found
      // in their own case, the missing one stays as typed.
      {"data folder configured in upper case", false, "-IBBSOUT",
       [](const std::string& root, ConfigRecord& record) {
         news(root);
         fs::create_directory(root + "/spool");
         record.setText(config::dataDirectory, root + "/SPOOL/DATA");
       },
       "ERROR:028", "Data Path ROOT/SPOOL/DATA is ROOT/spool/DATA on this host" + advice("Data Path"), "spool/DATA"},
      {"inbound folder, node", false, "-IBBSIN", without("inbound"), "ERROR:002",
       "File Path ROOT/inbound" + advice("File Path"), "inbound"},
      {"inbound folder, co-ordinator", true, "-IBBSIN", without("inbound"), "ERROR:002",
       "File Path ROOT/inbound" + advice("File Path"), "inbound"},
      {"inbound folder is a file", false, "-IBBSIN",
       [](const std::string& root, ConfigRecord&) {
         fs::remove_all(root + "/inbound");
         writeFile(root + "/inbound", "");
       },
       "ERROR:002", "File Path ROOT/inbound: not a folder; correct the File Path with QRB-IBBS -SETUP", ""},
      {"game folder, node inbound", false, "-IBBSIN",
       [](const std::string& root, ConfigRecord&) {
         writeFile(root + "/inbound/QRO00005.001", scoreList(11, "League"));
         fs::remove_all(root + "/game");
       },
       "ERROR:006", "QUORBA Path ROOT/game" + advice("QUORBA Path"), "game"},
      {"game folder, co-ordinator inbound", true, "-IBBSIN",
       [](const std::string& root, ConfigRecord&) {
         writeFile("QRB-NODE.DAT", nodeList({{1, 234, 7, "Node Seven"}}));
         writeFile(root + "/inbound/QRI00007.001", boardList("Node Seven", "s", 10));
         fs::remove_all(root + "/game");
       },
       "ERROR:010", "QUORBA Path ROOT/game" + advice("QUORBA Path"), "game"},
  };
  for (const MissingFolderCase& c : cases) {
    TempDir dir;
    const std::string root = dir.path();
    makeBoardFolders(root);
    BoardSettings settings;
    settings.coordinator = c.coordinator;
    if (c.coordinator) settings.ownAddress = "1:234/1";
    ConfigRecord record = boardConfig(root, settings);
    c.prepare(root, record);
    saveConfig(record);
    const std::string reason = withRoot(c.reason, root);

    TestPlatform p;
    EXPECT_EQ(p.run({c.word}), kExitFailure) << c.name;
    EXPECT_EQ(p.screen.line(1), c.code + std::string(kFailureText)) << c.name;
    std::string shown;
    for (int row = 2; row <= 4; ++row) shown += p.screen.text(row);  // a long reason goes on in the next row
    shown = trimRight(shown);
    EXPECT_EQ(shown, reason) << c.name;
    EXPECT_EQ(p.screen.errors(), "qrb-ibbs: " + c.code + ": " + reason + "\n") << c.name;
    if (fs::exists(root + "/log")) {
      const std::vector<std::string> logged = logMessagesOf(readFile(root + "/log/QRB-IBBS.LOG"));
      ASSERT_GE(logged.size(), 2u) << c.name;
      EXPECT_EQ(logged[logged.size() - 2], c.code + std::string(kFailureText)) << c.name;
      EXPECT_EQ(logged.back(), reason) << c.name;
    }
    if (!c.folder.empty()) {
      EXPECT_FALSE(fs::exists(root + "/" + c.folder)) << c.name << ": the folder was made";
    }
  }
}

}  // namespace
}  // namespace qrb::test
