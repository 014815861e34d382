// The bulletins of a board: what the three forms show, how hostile texts come out, the
// SAUCE record, the errors and the writing into place.
#include <gtest/gtest.h>


#include <cstdio>
#include <filesystem>
#include <functional>
#include <regex>
#include <sstream>

#include "records/byte_fields.h"
#include "records/packet_history.h"
#include "records/score_record.h"
#include "records/league_records.h"
#include "testing/fixed_clock.h"
#include "support/record_layouts.h"
#include "support/score_lists.h"
#include "support/test_board.h"
#include "view/bulletin_ansi.h"
#include "view/bulletin_ascii.h"
#include "view/bulletin_html.h"
#include "view/bulletin_source.h"
#include "view/run_bulletin.h"
#include "view/sauce_record.h"

namespace qrb::test {
namespace {

using namespace qrb::view;

// Every bulletin in these tests is made at this moment, through the fixed clock or load(). The
// expected texts depend on it: "Made 2026-12-21 04:05" (the seconds are not shown), the SAUCE date
// "20261221" and the seven days in which missing and refused packets are counted.
const DateTime kMade{2026, 12, 21, 4, 5, 9};

// The board comes before the player here, while the bulletins print the player first. One record
// is 74 bytes long.
std::string record(const std::string& bbs, const std::string& player, int32_t score) {
  return scoreBytes("", bbs, player, score);
}
// A place nobody holds: blank names and score 0. The loader leaves such records out instead of
// showing them as rows.
std::string emptyRecord() { return scoreBytes("", "", "", 0); }

// A league list as the co-ordinator sends it: ten places (empty ones blank) and the
// all-time high score.
std::string leagueList(const std::vector<std::string>& places, const std::string& high) {
  // The list has a fixed shape of ten places and then the high score, 11 records in all. Short
  // input is filled up with blank records, and places after the tenth are dropped.
  std::string bytes;
  for (size_t k = 0; k < 10; ++k) bytes += k < places.size() ? places[k] : emptyRecord();
  return bytes + high;
}

std::string nodeRecord(int16_t zone, int16_t net, int16_t node, const std::string& name) {
  return nodeBytes(zone, net, node, name);
}
std::string key(const std::string& name) { return keyBytes(name); }

// The member dir is built before the constructor's body runs, and it makes the new folder the
// current one. That is why "." and the relative names in the tests mean this board's folder. It is
// also destroyed last, which removes everything the test wrote.
struct Board {
  TempDir dir;
  explicit Board(const BoardSettings& settings = {}) {
    makeBoardFolders(".");
    saveConfig(boardConfig(".", settings));
  }
  void list(const std::string& bytes) { writeFile("game/TOP-IBBS.DAT", bytes); }
};

// The status starts at -1, which is none of the codes the tests expect (0, 1 and 2), so a run that
// never set it cannot pass for a good one.
struct BulletinRun {
  int status = -1;
  std::string out;
  std::string err;
};
// Runs it in-process; -C changes the folder of the process, which is put back after.
BulletinRun runWith(const std::vector<std::string>& arguments) {
  const std::filesystem::path started = std::filesystem::current_path();
  const std::unique_ptr<FileSystem> host = nativeFileSystem();
  FileSystem& files = *host;
  FixedClock clock(kMade);
  std::ostringstream out, err;
  BulletinRun run;
  run.status = runBulletin(arguments, files, clock, out, err);
  run.out = out.str();
  run.err = err.str();
  // Without this step a run with -C would leave the process in the board's folder, and the
  // relative names used later in the same test would point to other files.
  std::filesystem::current_path(started);
  return run;
}

// Loads the league from the current folder without going through the command line, so that a test
// can look at the fields and make each form from the same data. A Board must exist first.
BulletinLeague load() {
  const std::unique_ptr<FileSystem> host = nativeFileSystem();
  FileSystem& files = *host;
  return loadBulletinLeague(files, kDefaultBulletinTitle, kMade);
}

// Splits at CR LF and keeps empty lines: "a\r\n\r\nb\r\n" gives "a", "" and "b". A lone CR or LF
// does not end a line and stays in the text.
std::vector<std::string> crlfLines(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0;
  for (size_t end; (end = text.find("\r\n", start)) != std::string::npos; start = end + 2) {
    lines.push_back(text.substr(start, end - start));
  }
  // After the loop, start stands just behind the last CR LF, so it equals the size only if the
  // text ends with one. An empty text passes and has no lines.
  EXPECT_EQ(start, text.size()) << "text after the last CR LF";
  return lines;
}

// The ANSI art with its SGR sequences removed; fails on any other escape or control byte.
std::string visibleText(const std::string& art) {
  std::string out;
  static const std::regex sgr("^\x1b\\[[0-9;]*m");
  for (size_t i = 0; i < art.size();) {
    unsigned char b = static_cast<unsigned char>(art[i]);
    if (b == 0x1b) {
      std::smatch m;
      // The pattern is anchored to the start of this piece, so only a sequence that begins at this
      // very byte counts. Sixteen bytes are room enough for the colours used: "\x1b[0;1;33m" takes
      // nine. A longer sequence would be reported as not SGR.
      std::string rest = art.substr(i, 16);
      EXPECT_TRUE(std::regex_search(rest, m, sgr)) << "an escape that is not SGR at " << i;
      // When nothing matched, only the escape byte is skipped. The loop still moves on, and the
      // rest of the bad sequence lands in the visible text, where the caller can see it.
      i += m.empty() ? 1 : m.length(0);
      continue;
    }
    // Only the pair CR LF is let through. A lone CR or LF falls to the check below and fails the
    // test.
    if (b == '\r' && i + 1 < art.size() && art[i + 1] == '\n') {
      out += "\r\n";
      i += 2;
      continue;
    }
    // Bytes from 0x80 up pass on purpose, since the art is in code page 437 and holds its letters
    // there. The byte must be unsigned for this, or those letters would compare as less than 0x20.
    EXPECT_FALSE(b < 0x20 || b == 0x7F) << "control byte " << int(b) << " at " << i;
    out += art[i++];
  }
  return out;
}

// The art of an ANSI bulletin: everything before the end-of-file byte and the record.
std::string ansiArt(const std::string& file) {
  // The file is the art, one end-of-file byte and then the record of kSauceLength bytes, so the
  // byte just before the record must be the end-of-file byte. The positions are counted from the
  // end because the art has no fixed length.
  EXPECT_GE(file.size(), kSauceLength + 1);
  EXPECT_EQ(file[file.size() - kSauceLength - 1], kEndOfFile);
  return file.substr(0, file.size() - kSauceLength - 1);
}

TEST(BulletinTest, AsciiOfANodeIsTheTopListInPlainLines) {
  Board board;
  board.list(leagueList({record("Night Owl BBS", "Mara Vance", 4800), record("Copper Wire", "Gus Pennyworth", 2990)},
                        record("Harbour Light", "Rex Ortega", 5100)));
  // With no output option the run writes the ASCII form to standard output, so the whole text can
  // be compared. The columns and the spaces between them add up to 79: 5 + 1 + 35 + 1 + 25 + 1 +
  // 11. The eight blank places print no rows.
  BulletinRun run = runWith({});
  ASSERT_EQ(run.status, 0) << run.err;
  const std::string expected =
      "                         Quorba Slots InterBBS League\r\n" +
      std::string(79, '=') + "\r\n"
      "League standings as shown on Test Board\r\n"
      "\r\n"
      "Place Player                              Board                           Score\r\n"
      "----- ----------------------------------- ------------------------- -----------\r\n"
      "    1 Mara Vance                          Night Owl BBS                    4800\r\n"
      "    2 Gus Pennyworth                      Copper Wire                      2990\r\n"
      "\r\n"
      "All-time high score: 5100\r\n"
      "  by Rex Ortega of Harbour Light\r\n"
      "\r\n"
      "Made 2026-12-21 04:05 by qrb-ibbs " QRB_VERSION "\r\n";
  EXPECT_EQ(run.out, expected);
  EXPECT_EQ(run.err, "");
}

TEST(BulletinTest, AnEmptyLeagueSaysSoInEveryForm) {
  Board board;
  board.list(leagueList({}, emptyRecord()));
  BulletinLeague league = load();
  EXPECT_TRUE(league.places.empty());
  EXPECT_FALSE(league.highScore);
  const std::string ascii = asciiBulletin(league);
  EXPECT_NE(ascii.find("No scores in the league yet.\r\n"), std::string::npos) << ascii;
  EXPECT_NE(ascii.find("No all-time high score yet.\r\n"), std::string::npos);
  EXPECT_NE(visibleText(ansiArt(ansiBulletin(league))).find("No scores in the league yet."), std::string::npos);
  const std::string html = htmlBulletin(league);
  EXPECT_NE(html.find("No scores in the league yet."), std::string::npos);
  EXPECT_EQ(html.find("<svg"), std::string::npos) << "no chart without scores";

  // A list of no bytes loads as a league without places. A list file that does not exist is an
  // error instead, which MissingOrDamagedFilesGiveOneLineNamingTheFile checks.
  board.list("");  // a list file the co-ordinator has not filled yet
  EXPECT_TRUE(load().places.empty());
}

// Every text of the league files is written by someone else: one row per attack, in
// the player's name, the board's name and the high score at once.
TEST(BulletinTest, HostileTextsNeverReachABulletinRaw) {
  // The two forms have separate columns because they can show different things. The page is UTF-8
  // and keeps the code page 437 letters, so 0x82 becomes é. The ASCII form falls back to a plain
  // letter or to '?'. Control bytes become '?' in both.
  struct Attack {
    const char* what;
    std::string name;
    std::string ascii;  // how the ASCII form shows it
    std::string html;   // how the page shows it
  };
  // Some literals are split, as in "C\x9b" "2JD", because a hex escape takes every hex digit that
  // follows and would swallow the 2. The name with a NUL needs its length given, or it would end
  // at the NUL.
  const std::vector<Attack> attacks = {
      {"markup", "<script>alert(1)</script>", "<script>alert(1)</script>", "&lt;script&gt;alert(1)&lt;/script&gt;"},
      {"an entity", "&amp; Co", "&amp; Co", "&amp;amp; Co"},
      {"quotes that end an attribute", "\"x' onload=\"", "\"x' onload=\"", "&quot;x&#39; onload=&quot;"},
      {"code page 437 letters", "Jos\x82 \x99rn \xCD", "Jose Orn ?", "José Örn ═"},
      {"an ANSI escape that clears the screen", "A\x1b[2JB", "A?[2JB", "A?[2JB"},
      {"an 8-bit CSI of other code pages", "C\x9b" "2JD", "C?2JD", "C¢2JD"},
      {"a bell, a backspace and a DEL", "E\x07\x08\x7f" "F", "E???F", "E???F"},
      {"line ends inside a name", "G\r\nH\rI", "G??H?I", "G??H?I"},
      {"a NUL inside a name", std::string("J\0K", 3), "J?K", "J?K"},
      {"an end-of-file byte", "L\x1aM", "L?M", "L?M"},
  };
  for (const Attack& a : attacks) {
    SCOPED_TRACE(a.what);
    BoardSettings settings;
    settings.coordinator = true;
    settings.bbsName = "Hub";
    // A new board for each row, so no file of the row before is left. It is a co-ordinator's board
    // so that the name in the node list reaches the bulletins as well.
    Board board(settings);
    board.list(leagueList({record(a.name, a.name, 900)}, record(a.name, a.name, 950)));
    writeFile("QRB-NODE.DAT", nodeRecord(1, 100, 2, a.name));
    BulletinLeague league = load();

    const std::string ascii = asciiBulletin(league);
    // The check covers the whole bulletin and not only the places where the name is expected, so a
    // raw byte that slips out through the node list or the high score is found too.
    for (unsigned char b : ascii) EXPECT_TRUE(b == '\r' || b == '\n' || (b >= 0x20 && b < 0x7F)) << int(b);
    // The place number is right-aligned in five columns and followed by one space, so this finds
    // the name at the start of the player column.
    EXPECT_NE(ascii.find("    1 " + a.ascii), std::string::npos) << ascii;
    EXPECT_NE(ascii.find("  by " + a.ascii + " of " + a.ascii + "\r\n"), std::string::npos);

    // visibleText itself fails on an escape that is not SGR and on control bytes, so most of the
    // checking of the ANSI form happens inside this call.
    const std::string visible = visibleText(ansiArt(ansiBulletin(league)));
    EXPECT_EQ(visible.find('\x1b'), std::string::npos);

    const std::string html = htmlBulletin(league);
    EXPECT_NE(html.find("<td>" + a.html + "</td><td>" + a.html + "</td>"), std::string::npos) << html;
    EXPECT_NE(html.find("by " + a.html + " of " + a.html + "</p>"), std::string::npos);
    EXPECT_EQ(html.find("<script"), std::string::npos);
    // The bytes must be unsigned here, because the UTF-8 letters of the page lie above 0x7F and
    // would be negative in a signed char. The page ends its lines with LF alone, so a CR is a
    // failure.
    for (unsigned char b : html) EXPECT_TRUE(b == '\n' || b >= 0x20) << int(b);
  }
}

TEST(BulletinTest, AnsiIsSgrColourInLinesThatFitTheScreen) {
  BoardSettings settings;
  settings.coordinator = true;
  Board board(settings);
  std::vector<std::string> places;
  // Each field is filled to its full width and the score is the lowest 32-bit value, whose 11
  // characters just fill the score column. It is written as a difference because 2147483648 does
  // not fit an int before the minus sign is applied.
  for (int k = 0; k < 10; ++k) places.push_back(record(std::string(25, 'B'), std::string(35, 'P'), -2147483647 - 1));
  board.list(leagueList(places, record(std::string(25, 'B'), std::string(35, 'P'), 2147483647)));
  std::string nodes;
  // The nodes run from -1 to -30, so the addresses are all different and as long as
  // -32768:-32768/-30.
  for (int k = 0; k < 30; ++k) nodes += nodeRecord(-32768, -32768, static_cast<int16_t>(-k - 1), std::string(35, 'N'));
  writeFile("QRB-NODE.DAT", nodes);

  const std::string file = ansiBulletin(load());
  const std::string art = ansiArt(file);
  EXPECT_EQ(art.substr(art.size() - 4), "\x1b[0m") << "the art ends with the colours reset";
  std::vector<std::string> lines = crlfLines(visibleText(art.substr(0, art.size() - 4)));
  for (const std::string& line : lines) EXPECT_LE(line.size(), 79u) << line;
  // The top list fills the first screen, the 30 boards the two after it.
  ASSERT_EQ(lines.size(), 23u * 2 + 4 + 11);
  // The size check above stops the test if it fails, so these positions exist. A screen is 23
  // lines, so the second starts at index 23 and the third at 46. The total of 61 fits 19 boards on
  // the second screen and 11 on the third, with four other lines on each.
  EXPECT_NE(lines[23].find("Boards of the league"), std::string::npos);
  EXPECT_NE(lines[46].find("Boards of the league (continued)"), std::string::npos);

  for (const std::string& line : crlfLines(asciiBulletin(load()))) EXPECT_LE(line.size(), 79u) << line;
}

TEST(BulletinTest, SauceRecordDescribesTheArt) {
  Board board;
  board.list(leagueList({record("Night Owl BBS", "Mara Vance", 4800)}, record("Night Owl BBS", "Mara Vance", 4800)));
  const std::unique_ptr<FileSystem> host = nativeFileSystem();
  FileSystem& files = *host;
  BulletinLeague league =
      loadBulletinLeague(files, "A title longer than the thirty-five bytes of the field", kMade);
  const std::string file = ansiBulletin(league);
  const std::string art = ansiArt(file);
  const std::string sauce = file.substr(file.size() - kSauceLength);

  // The fields follow each other without gaps: 7 + 35 = 42 for the author, + 20 = 62 for the
  // group, + 20 = 82 for the date, + 8 = 90 for the size. A change to one width moves every offset
  // after it.
  EXPECT_EQ(sauce.substr(0, 7), "SAUCE00");
  // The title given is longer than its field, and it is cut after 35 bytes without a terminating
  // zero.
  EXPECT_EQ(sauce.substr(7, 35), "A title longer than the thirty-five");
  EXPECT_EQ(sauce.substr(42, 20), fixedText("qrb-ibbs " QRB_VERSION, 20));
  EXPECT_EQ(sauce.substr(62, 20), "Test Board          ") << "group: the board that made it";
  EXPECT_EQ(sauce.substr(82, 8), "20261221");
  // The size counts the art with its colour sequences, but neither the end-of-file byte nor the
  // record itself.
  EXPECT_EQ(static_cast<uint32_t>(signedLittleEndian(sauce, 90, 4)), art.size());
  EXPECT_EQ(sauce[94], 1) << "data type: character";
  EXPECT_EQ(sauce[95], 1) << "file type: ANSI";
  EXPECT_EQ(signedLittleEndian(sauce, 96, 2), 80);
  EXPECT_EQ(signedLittleEndian(sauce, 98, 2), static_cast<int16_t>(crlfLines(visibleText(art.substr(0, art.size() - 4))).size()));
  EXPECT_EQ(signedLittleEndian(sauce, 100, 2), 0);
  EXPECT_EQ(signedLittleEndian(sauce, 102, 2), 0);
  EXPECT_EQ(sauce[104], 0) << "no comment block";
  EXPECT_EQ(sauce[105], 0) << "iCE colour off";
  // The font name is filled up with zero bytes, 7 + 15 = 22, while the group above is filled with
  // spaces.
  EXPECT_EQ(sauce.substr(106, 22), std::string("IBM VGA") + std::string(15, '\0'));
}

TEST(BulletinTest, CoordinatorTableHasEveryBoardAndThoseThatNeverReported) {
  BoardSettings settings;
  settings.coordinator = true;
  settings.bbsName = "Quorba Central";
  Board board(settings);
  board.list(leagueList({record("Night Owl BBS", "Mara Vance", 4800)}, record("Night Owl BBS", "Mara Vance", 4800)));
  writeFile("QRB-NODE.DAT", nodeRecord(1, 100, 1, "Quorba Central") + nodeRecord(1, 100, 2, "Night Owl BBS") +
                                nodeRecord(1, 100, 3, "Silent Harbour"));
  // Night Owl filed two scores (the rest of its block zero bytes), the co-ordinator one,
  // and an old name that the node list no longer holds one.
  writeFile("QRB-IBBS.IDX", key("NIGHT OWL BBS") + key("QUORBA CENTRAL") + key("OLD NAME BBS"));
  // The data file holds a block of ten records for each key of the index, in the same order. A
  // block is therefore 740 bytes, and a missing record would shift the scores of every later
  // board.
  std::string data = record("Night Owl BBS", "Mara Vance", 4800) + record("Night Owl BBS", "Lou Dietz", 2260);
  // The first block has two real records and eight of zero bytes, the next one fills up with blank
  // records. Neither kind may count as a filed score.
  for (int k = 2; k < 10; ++k) data += std::string(74, '\0');
  data += record("Quorba Central", "Zed Marlowe", 4210);
  for (int k = 1; k < 10; ++k) data += emptyRecord();
  // The last block stops after one record, and the loader must accept that as one filed score.
  data += record("Old Name BBS", "Ann", 70);

  writeFile("QRB-IBBS.DAT", data);
  BulletinLeague league = load();
  // The boards of the node list come first, in its order, then the names that only the index
  // knows. Index keys are in upper case and still match the node list's names. A name found in the
  // index alone is shown as the key spells it.
  ASSERT_EQ(league.boards.size(), 4u);
  struct Row {
    std::string name, address;
    size_t filed;
    // No value means that the board filed nothing, which the bulletins show as "-". A score of 0
    // would be a different thing.
    std::optional<int32_t> best;
  };
  const std::vector<Row> rows = {{"Quorba Central", "1:100/1", 1, 4210},
                                 {"Night Owl BBS", "1:100/2", 2, 4800},
                                 {"Silent Harbour", "1:100/3", 0, std::nullopt},
                                 {"OLD NAME BBS", "", 1, 70}};
  for (size_t k = 0; k < rows.size(); ++k) {
    SCOPED_TRACE(rows[k].name);
    EXPECT_EQ(league.boards[k].name, rows[k].name);
    EXPECT_EQ(league.boards[k].address, rows[k].address);
    EXPECT_EQ(league.boards[k].filed, rows[k].filed);
    EXPECT_EQ(league.boards[k].best, rows[k].best);
  }
  const std::string ascii = asciiBulletin(league);
  EXPECT_NE(ascii.find("Silent Harbour            1:100/3                        -      0\r\n"), std::string::npos)
      << ascii;
  EXPECT_NE(ascii.find("OLD NAME BBS              not in the node list          70      1\r\n"), std::string::npos);
  const std::string html = htmlBulletin(league);
  EXPECT_NE(html.find("<tr><td>Silent Harbour</td><td>1:100/3</td><td class=\"num\">-</td><td class=\"num\">0</td></tr>"),
            std::string::npos);
}

TEST(BulletinTest, TheHistoryOfTakenPacketsGivesWhenEachBoardWasLastHeardAndWhatWentWrong) {
  BoardSettings settings;
  settings.coordinator = true;
  // The board's own address is what marks its row as "this board". It sends no packets to itself,
  // so it must not be called silent.
  settings.ownAddress = "1:100/1";
  settings.bbsName = "Quorba Central";
  Board board(settings);
  board.list(leagueList({record("Night Owl BBS", "Mara Vance", 4800)}, emptyRecord()));
  writeFile("QRB-NODE.DAT", nodeRecord(1, 100, 1, "Quorba Central") + nodeRecord(1, 100, 2, "Night Owl BBS") +
                                nodeRecord(1, 100, 3, "Copper Wire") + nodeRecord(1, 100, 4, "Silent Harbour"));
  // Makes the history entry of an ordinary packet from node 1:100/node. The tests below change its
  // event to turn it into a missing or refused one.
  auto taken = [](int16_t node, char kind, int year, int month, int day) {
    TakenPacket entry;
    entry.setBoard({1, 100, node});
    entry.kind = kind;
    entry.year = static_cast<int16_t>(year);
    entry.month = static_cast<uint8_t>(month);
    entry.day = static_cast<uint8_t>(day);
    entry.hash = 0x1234;
    return entry;
  };
  // Node 2 reported twice (the newer date stands first: the newest counts, not the last
  // written); node 3 only installed a list, which is no report; node 4 never sent.
  // Node 2 also had 3 serials missing and a packet refused this week.
  TakenPacket missing = taken(2, 'I', 2026, 12, 20);
  missing.event = kEntryMissing;
  // Missing serials are added up by this count, while the refused packet counts as one entry.
  // Together with no stale packet this gives the "3/1/0" of the row below.
  missing.count = 3;
  missing.hash = 0;
  TakenPacket refused = taken(2, 'I', 2026, 12, 19);
  refused.event = kEntryRefused;
  writeFile("QRB-DUPE.DAT", packetHistoryBytes({taken(2, 'I', 2026, 12, 20), taken(2, 'I', 2026, 11, 30),
                                                taken(3, 'O', 2026, 12, 19), missing, refused}));
  const std::string ascii = asciiBulletin(load());
  // No QRB-IBBS.DAT is written in this test, so every board shows "-" and 0 filed, even Night Owl,
  // which leads the league list. Copper Wire's only entry is of kind 'O', so it is as silent as
  // the board that never sent.
  for (const char* row : {"Quorba Central         1:100/1                    -     0 this board          -\r\n",
                          "Night Owl BBS          1:100/2                    -     0 2026-12-20      3/1/0\r\n",
                          "Copper Wire            1:100/3                    -     0 never*              -\r\n",
                          "Silent Harbour         1:100/4                    -     0 never*              -\r\n"}) {
    EXPECT_NE(ascii.find(row), std::string::npos) << row << ascii;
  }
  EXPECT_NE(ascii.find("Boards of the league (* silent; M/R/S: missing, refused, stale in 7 days)\r\n"),
            std::string::npos);
  EXPECT_NE(ascii.find(" Filed Last heard      M/R/S\r\n"), std::string::npos) << ascii;
  const std::string html = htmlBulletin(load());
  // The page names only the counts that are not zero, so nothing is said about stale packets here.
  EXPECT_NE(html.find("<td>2026-12-20<br><small class=\"health\">3 missing, 1 refused</small></td>"), std::string::npos);
  EXPECT_NE(html.find("<tr class=\"silent\"><td>Copper Wire</td><td>1:100/3</td><td class=\"num\">-</td>"
                      "<td class=\"num\">0</td><td>never<br><small class=\"health\">silent</small></td></tr>"),
            std::string::npos)
      << html;

  // Without a history the column is left out.
  std::remove("QRB-DUPE.DAT");
  EXPECT_FALSE(load().reportDates);
  EXPECT_EQ(asciiBulletin(load()).find("Reported"), std::string::npos);

  // A damaged history costs the dates alone: the bulletin is made, the dates say
  // "unknown", and one line names the history.
  writeFile("QRB-DUPE.DAT", "QRB-DUPX" + std::string(8, '\0'));
  BulletinRun run = runWith({});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.err, "qrb-bulletin: damaged: " + board.dir.path() +
                         "/QRB-DUPE.DAT: not a history of taken packets (the boards' report dates show as unknown)\n");
  EXPECT_NE(run.out.find("Night Owl BBS          1:100/2                    -     0 unknown             -\r\n"),
            std::string::npos)
      << run.out;
  // This row does not come from the history, so it stays the same when the history cannot be read.
  EXPECT_NE(run.out.find("Quorba Central         1:100/1                    -     0 this board          -\r\n"),
            std::string::npos);
  EXPECT_NE(htmlBulletin(load()).find("<td>unknown</td>"), std::string::npos);
  // Here the history's head is good and one entry has a kind other than the 'I' and 'O' used
  // above. This must not stop the bulletin either.
  writeFile("QRB-DUPE.DAT", packetHistoryBytes({}) + taken(2, 'X', 2026, 1, 1).toBytes());
  EXPECT_EQ(runWith({}).status, 0);
}

TEST(BulletinTest, ChartBarsAreInProportionToTheScores) {
  EXPECT_DOUBLE_EQ(barWidth(4800, 4800, 230), 230);
  // 1200 of 4800 is a quarter, and a quarter of 230 is 57.5, so widths are not rounded to whole
  // units.
  EXPECT_DOUBLE_EQ(barWidth(1200, 4800, 230), 57.5);
  EXPECT_DOUBLE_EQ(barWidth(0, 4800, 230), 0);
  // Scores may be negative, but a bar may not, so the width stops at 0.
  EXPECT_DOUBLE_EQ(barWidth(-5, 4800, 230), 0);
  // The product 2147483647 * 230 does not fit 32 bits, so a calculation in int32_t would fail
  // here.
  EXPECT_DOUBLE_EQ(barWidth(2147483647, 2147483647, 230), 230);
}

TEST(BulletinTest, MissingOrDamagedFilesGiveOneLineNamingTheFile) {
  struct Case {
    const char* what;
    std::function<void()> prepare;
    std::string message;  // after "qrb-bulletin: " and the board folder
  };
  // An '@' stands for the board's folder, whose name is known only when the case runs. The numbers
  // in the messages are remainders: 74 + 3 bytes leave 3 after one score record, and 45 bytes
  // leave 4 after one node record of 41.
  const std::vector<Case> cases = {
      {"no configuration", [] { std::remove("QRB-IBBS.CFG"); }, "no configuration: @/QRB-IBBS.CFG not found"},
      {"an empty configuration", [] { writeFile("QRB-IBBS.CFG", "x"); }, "no configuration: @/QRB-IBBS.CFG is empty"},
      {"no league list yet", [] {}, "no league list yet: @/./game/TOP-IBBS.DAT not found"},
      {"a cut league list", [] { writeFile("game/TOP-IBBS.DAT", record("B", "P", 1) + "cut"); },
       "damaged: @/./game/TOP-IBBS.DAT: 3 bytes follow the last whole 74-byte record"},
      {"a cut node list on a co-ordinator",
       [] {
         BoardSettings settings;
         settings.coordinator = true;
         saveConfig(boardConfig(".", settings));
         // The league list must be whole in this case, or the run could stop at the list and never
         // report the node list.
         writeFile("game/TOP-IBBS.DAT", record("B", "P", 1));
         writeFile("QRB-NODE.DAT", std::string(45, 'x'));
       },
       "damaged: @/QRB-NODE.DAT: 4 bytes follow the last whole 41-byte record"},
      {"a league list that is a folder", [] { makeDirs("game/TOP-IBBS.DAT"); },
       "cannot read the league's files: read @/./game/TOP-IBBS.DAT: not a regular file"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Board board;
    c.prepare();
    // An output is asked for so that the test can also check that a failed run leaves no file
    // behind.
    BulletinRun run = runWith({"--ascii", "out.asc"});
    EXPECT_EQ(run.status, 1);
    std::string expected = "qrb-bulletin: " + c.message + "\n";
    // Only the first '@' is replaced, so a message must hold exactly one.
    expected.replace(expected.find('@'), 1, board.dir.path());
    EXPECT_EQ(run.err, expected);
    EXPECT_FALSE(fileExists("out.asc"));
  }
}

TEST(BulletinTest, WrongCommandLinesGiveUsageAndTwo) {
  Board board;
  // The board is in good order, so status 2 can only come from the words of the command line.
  board.list(leagueList({}, emptyRecord()));
  // The rows are an option without its value, an unknown option, a stray word, an option given
  // twice, an empty value, -C without a folder, and a value for an option that takes none.
  for (const std::vector<std::string>& words :
       std::vector<std::vector<std::string>>{{"--ansi"}, {"--bogus"}, {"extra"}, {"--html", "a", "--html", "b"},
                                             {"--ascii="}, {"-C"}, {"--version=1"}}) {
    BulletinRun run = runWith(words);
    EXPECT_EQ(run.status, 2) << words[0];
    EXPECT_NE(run.err.find("Usage: qrb-bulletin [-C BOARD_DIR]"), std::string::npos) << run.err;
    EXPECT_EQ(run.out, "");
  }
  BulletinRun version = runWith({"--version"});
  EXPECT_EQ(version.status, 0);
  EXPECT_EQ(version.out, "qrb-ibbs " QRB_VERSION "\n");
  EXPECT_EQ(runWith({"--help"}).status, 0);
}

TEST(BulletinTest, OutputsAreRenamedIntoPlaceAndNamedFromWhereTheRunStarted) {
  Board board;
  board.list(leagueList({record("Night Owl BBS", "Mara Vance", 4800)}, emptyRecord()));
  makeDirs("board");
  // The configuration now lies only in the folder "board", so the run can succeed only if -C is
  // obeyed. The saved configuration names the outer folder by its full path, where the league list
  // still is.
  std::remove("QRB-IBBS.CFG");
  saveConfig(boardConfig(board.dir.path()), "board/QRB-IBBS.CFG");
  makeDirs("www");
  writeFile("www/league.html", std::string(100000, 'o'));  // an older, longer page

  // The title is given in UTF-8. Each form turns it into its own letters: é on the page, a plain e
  // in ASCII and byte 0x82 in code page 437.
  BulletinRun run = runWith({"-C", "board", "--title", "Ligue d\xc3\xa9t\xc3\xa9", "--ansi", "bull.ans", "--ascii",
                     "bull.asc", "--html", "www/league.html"});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out, "");
  // The outputs are looked for in the folder where the run started and not in "board", although -C
  // changed the current folder before they were written.
  const std::string html = readFile(board.dir.path() + "/www/league.html");
  EXPECT_EQ(html.substr(0, 15), "<!DOCTYPE html>");
  EXPECT_EQ(html.substr(html.size() - 8), "</html>\n") << "nothing of the older page is left";
  EXPECT_NE(html.find("<h1>Ligue dété</h1>"), std::string::npos);
  EXPECT_NE(readFile(board.dir.path() + "/bull.asc").find("Ligue dete"), std::string::npos);
  EXPECT_NE(readFile(board.dir.path() + "/bull.ans").find("Ligue d\x82t\x82"), std::string::npos);
  EXPECT_EQ(listNames(board.dir.path() + "/www"), std::vector<std::string>{"league.html"}) << "no scratch file left";

  // A folder that cannot be written keeps its old bulletin and is named in the error.
  writeFile("www/league.html", "old");
  // Without write permission no file can be made or renamed in the folder, though the old page
  // itself could still be opened for writing.
  std::filesystem::permissions("www", std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
  // On Windows, and wherever else the modes do not bind the test, the write would succeed, so
  // these checks are left out.
  if (folderModesBindTheTest()) {
    run = runWith({"-C", "board", "--html", "www/league.html"});
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find(board.dir.path() + "/www/"), std::string::npos) << run.err;
    EXPECT_EQ(readFile("www/league.html"), "old");
  }
  // The permission must come back before the test ends, or the temporary folder could not be
  // emptied.
  std::filesystem::permissions("www", std::filesystem::perms::owner_all);
  run = runWith({"-C", "board", "--html", "missing/league.html"});
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.err.find("missing/"), std::string::npos) << run.err;
}

// An output is a host path as the sysop typed it: a name in another case is another file.
TEST(BulletinTest, OutputNamesAreTakenAsSpelled) {
  Board board;
  board.list(leagueList({record("Night Owl BBS", "Mara Vance", 4800)}, emptyRecord()));
  makeDirs("www");
  writeFile("league.html", "the page of another league");
  writeFile("www/bull.asc", "old");

  // Both names differ from the existing files in case alone. An output that was matched without
  // regard to case would overwrite the other league's page.
  BulletinRun run = runWith({"--html", "League.html", "--ascii", "www/BULL.ASC"});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(readFile("league.html"), "the page of another league");
  EXPECT_EQ(readFile("League.html").substr(0, 15), "<!DOCTYPE html>");
  EXPECT_EQ(readFile("www/bull.asc"), "old");
  EXPECT_NE(readFile("www/BULL.ASC").find("Mara Vance"), std::string::npos);

  // A folder is taken as spelled too: WWW is not www, and nothing is left in either.
  run = runWith({"--html", "WWW/league.html"});
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.err.find(board.dir.path() + "/WWW/league.html"), std::string::npos) << run.err;
  EXPECT_EQ(listNames("www"), (std::vector<std::string>{"BULL.ASC", "bull.asc"}));
}

}  // namespace
}  // namespace qrb::test
