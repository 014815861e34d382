// The board a fuzz target runs the program on: one temporary folder per process,
// emptied before every input, driven through the platform doubles.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/command_interpreter.h"
#include "platform/dir_command.h"
#include "platform/platform.h"
#include "platform/posix/posix_file_system.h"
#include "testing/fixed_clock.h"
#include "testing/screen_buffer.h"
#include "testing/scripted_keyboard.h"
#include "records/config_record.h"
#include "support/confined_file_system.h"

namespace qrb::fuzz {

// The board's folders as its configuration names them. The board folder holds a link
// "C:" to itself, so C:\QRB\GAME is <board>/QRB/GAME.
inline constexpr const char* kGameDir = "C:\\QRB\\GAME";
inline constexpr const char* kIbbsDir = "C:\\QRB\\IBBS";
inline constexpr const char* kDataDir = "C:\\QRB\\DATA";
inline constexpr const char* kNetmailDir = "C:\\QRB\\NETMAIL";
inline constexpr const char* kInboundDir = "C:\\QRB\\INBOUND";
inline constexpr const char* kLogDir = "C:\\QRB\\LOG";

// The temporary board folder of this process: made on first use and made the current
// folder; removed when the process ends.
const std::string& boardRoot();

// Empties the board folder and makes the link and the six folders again, so that every
// input starts on the same board.
void resetBoard();

// Host-side files below the board folder ("QRB/INBOUND/X" or "QRB-IBBS.CFG").
void putFile(std::string_view relativePath, std::string_view bytes);

// The bytes of a file below the board folder, or nullopt when there is none.
std::optional<std::string> boardFile(std::string_view relativePath);
// The names in a folder below the board folder, sorted.
std::vector<std::string> boardNames(std::string_view relativePath);

// A score list of `count` records as a game writes it (scores falling from 9000).
std::string sampleScores(int count, std::string_view bbsName);

// The node list of the co-ordinator's board: itself (1:234/1), node 5 "Fuzz Board" and
// node 9 "Other Board".
std::string sampleNodeList();
// A league of two boards, "FUZZ BOARD" and "OTHER BOARD": the index and its data.
std::string sampleLeagueIndex();
std::string sampleLeagueData();

// Reads the input's parts as FuzzedDataProvider::ConsumeRandomLengthString does, and
// writes parts the same way (a "\" doubled, the part ended by "\;"), for seeds.
std::string fuzzedPart(std::string_view part);

// A working configuration of the board: node 1:234/5 routing to 1:234/1, or the
// co-ordinator 1:234/1 when `coordinator`.
ConfigRecord boardConfig(bool coordinator);

// A command interpreter that, for "dir /w <dir>\<pattern> ><file>", writes a fixed text
// as the listing instead of listing the folder: the listing parsers read what the
// fuzzer made. Patterns without a text get the real listing.
class FixedListing : public CommandInterpreter {
 public:
  FixedListing(FileSystem& files, DirCommand& real) : files_(files), real_(real) {}
  void set(std::string pattern, std::string listing);
  void run(std::string_view commandLine, ListingOrder order = ListingOrder::OldestFirst) override;

 private:
  FileSystem& files_;
  DirCommand& real_;
  std::vector<std::pair<std::string, std::string>> listings_;
};

// The platform doubles around the board's files, confined to the board folder.
struct FuzzPlatform {
  explicit FuzzPlatform(std::string keys = "");
  ScreenBuffer screen;
  ScriptedKeyboard keys;
  FixedClock clock;
  PosixFileSystem realFiles;
  ConfinedFileSystem files;
  DirCommand dir;
  FixedListing listing;
  Platform platform;

  // Runs the program in-process. A status other than 0, 1 or 2 aborts the fuzzer.
  int run(const std::vector<std::string>& arguments);
};

// Aborts with a message when a property of the program does not hold.
void require(bool condition, const char* what);

}  // namespace qrb::fuzz
