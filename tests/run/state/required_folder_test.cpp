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
  return ": no such folder (names match in any case); make it, or correct the " + label + " with QRB-IBBS -SETUP";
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
      // Named as configured, with the spelling to make it in: the folders above it as
      // the host spells them, the missing one in lower case, as the guide makes them.
      {"data folder configured in upper case", false, "-IBBSOUT",
       [](const std::string& root, ConfigRecord& record) {
         news(root);
         fs::create_directory(root + "/spool");
         record.setText(config::dataDirectory, root + "/SPOOL/DATA");
       },
       "ERROR:028",
       "Data Path ROOT/SPOOL/DATA: no such folder (names match in any case); make it as ROOT/spool/data, as the "
       "guide and the examples spell it, or correct the Data Path with QRB-IBBS -SETUP",
       "spool/data"},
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

// A configured folder, a folder above it or a game file that two host entries match,
// names differing only in case: the case rule would pick one without a word (the
// sysop made mail/INBOUND as the failure named it and mail/inbound as the mailer's did,
// and the mailer delivers into the one the run does not read). The step fails naming
// every spelling, and nothing is taken, sent or written.
TEST(RequiredFolderTest, ANameThatMatchesTwoHostEntriesIsAFailureNamingBoth) {
  struct TwinCase {
    const char* name;
    const char* word;
    std::function<void(const std::string& root, ConfigRecord& record)> prepare;
    std::string code;
    std::string reason;          // with ROOT for the board's folder
    std::string untouched;       // a file that must still be there
  };
  const std::string apart = " on this host: names compare without case, so the configuration cannot tell them "
                            "apart; keep only one";
  const std::vector<TwinCase> cases = {
      {"inbound folder made in both cases", "-IBBSIN",
       [](const std::string& root, ConfigRecord& record) {
         fs::create_directories(root + "/mail/INBOUND");
         fs::create_directories(root + "/mail/inbound");
         writeFile(root + "/mail/inbound/QRO00005.001", scoreList(11, "League"));
         record.setText(config::inboundDirectory, root + "/MAIL/INBOUND");
       },
       "ERROR:002",
       "File Path ROOT/MAIL/INBOUND matches both ROOT/mail/INBOUND and ROOT/mail/inbound" + apart +
           " (the guide and the examples spell it ROOT/mail/inbound)",
       "mail/inbound/QRO00005.001"},
      {"a folder above the data folder in three cases", "-IBBSOUT",
       [](const std::string& root, ConfigRecord& record) {
         news(root);
         for (const char* spool : {"/Spool/data", "/SPOOL", "/spool/data"}) fs::create_directories(root + spool);
         record.setText(config::dataDirectory, root + "/SPOOL/DATA");
       },
       "ERROR:028",
       "Data Path ROOT/SPOOL/DATA matches all of ROOT/SPOOL, ROOT/Spool and ROOT/spool" + apart +
           " (the guide and the examples spell it ROOT/spool/data)",
       "game/QUORBA.PLK"},
      {"the game's news flag in two cases", "-IBBSOUT",
       [](const std::string& root, ConfigRecord&) {
         news(root);
         writeFile(root + "/game/quorba.plk", "QUORBA.PLK");
       },
       "ERROR:013",
       "QUORBA Path ROOT/game: QUORBA.PLK matches both ROOT/game/QUORBA.PLK and ROOT/game/quorba.plk" + apart,
       "game/QUORBA.PLK"},
      {"the league list in two cases, node inbound", "-IBBSIN",
       [](const std::string& root, ConfigRecord&) {
         writeFile(root + "/game/TOP-IBBS.DAT", scoreList(11, "Old"));
         writeFile(root + "/game/top-ibbs.dat", scoreList(11, "Old"));
         writeFile(root + "/inbound/QRO00005.001", scoreList(11, "League"));
       },
       "ERROR:006",
       "QUORBA Path ROOT/game: TOP-IBBS.DAT matches both ROOT/game/TOP-IBBS.DAT and ROOT/game/top-ibbs.dat" + apart,
       "inbound/QRO00005.001"},
      {"netmail folder in two cases", "-IBBSOUT",
       [](const std::string& root, ConfigRecord& record) {
         news(root);
         fs::create_directories(root + "/NETMAIL");
         record.setText(config::netmailDirectory, root + "/NetMail");
       },
       "ERROR:031",
       "*.MSG Path ROOT/NetMail matches both ROOT/NETMAIL and ROOT/netmail" + apart +
           " (the guide and the examples spell it ROOT/netmail)",
       "game/QUORBA.PLK"},
      // Drive C is the entry "C:" of the current folder, in any case.
      {"the drive entry of the log folder in two cases", "-IBBSOUT",
       [](const std::string& root, ConfigRecord& record) {
         fs::create_directory_symlink(root, "C:");
         fs::create_directory_symlink(root + "/game", "c:");
         record.setText(config::logDirectory, "C:\\LOG");
       },
       "ERROR:002",
       "Logs Path C:\\LOG matches both C: and c:" + apart + " (the guide and the examples spell it C:/log)",
       "QRB-IBBS.CFG"},
  };
  for (const TwinCase& c : cases) {
    TempDir dir;
    const std::string root = dir.path();
    makeBoardFolders(root);
    ConfigRecord record = boardConfig(root);
    c.prepare(root, record);
    saveConfig(record);
    const std::string reason = withRoot(c.reason, root);

    TestPlatform p;
    EXPECT_EQ(p.run({c.word}), kExitFailure) << c.name;
    EXPECT_EQ(p.screen.line(1), c.code + std::string(kFailureText)) << c.name;
    EXPECT_EQ(p.screen.errors(), "qrb-ibbs: " + c.code + ": " + reason + "\n") << c.name;
    EXPECT_TRUE(fileExists(root + "/" + c.untouched)) << c.name;
    EXPECT_EQ(listNames(root + "/data"), std::vector<std::string>{}) << c.name;
    EXPECT_EQ(listNames(root + "/netmail"), std::vector<std::string>{}) << c.name;
    EXPECT_FALSE(fileExists(root + "/game/TOP-IBBS.DAT") && readFile(root + "/game/TOP-IBBS.DAT") ==
                 scoreList(11, "League")) << c.name;
  }
}

}  // namespace
}  // namespace qrb::test
