/*
 * Builds and resets the temporary board folder, supplies sample records and a configuration for
 * it, and runs the program against platform doubles. The folder is created by the first call that
 * needs boardRoot(), which also makes it the current folder. A target normally calls resetBoard(),
 * places its files with putFile(), runs a FuzzPlatform and reads the results back with
 * boardFile(). Setup errors and broken properties abort the process, which the fuzzer records as a
 * crash.
 */
#include "support/fuzz_board.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "records/score_record.h"
#include "records/league_records.h"
#include "platform/failure.h"
#include "platform/record_file.h"
#include "records/config_record.h"
#include "app/program.h"
#include "run/state/run_state.h"

namespace qrb::fuzz {
namespace fs = std::filesystem;
namespace {

std::string makeRoot() {
  // mkdtemp replaces the six X characters in place, so afterwards this string holds the real
  // folder name.
  std::string tmpl = (fs::temp_directory_path() / "qrb-fuzz-XXXXXX").string();
  if (::mkdtemp(tmpl.data()) == nullptr) {
    std::perror("mkdtemp");
    std::abort();
  }
  if (::chdir(tmpl.c_str()) != 0) {
    std::perror("chdir");
    std::abort();
  }
  std::atexit([] {
    std::error_code ignored;
    // Steps out of the folder before deleting it, and passes an error code so that a failed
    // removal cannot throw during exit.
    if (::chdir("/") == 0) fs::remove_all(boardRoot(), ignored);
  });
  return tmpl;
}

}  // namespace

const std::string& boardRoot() {
  // Never destroyed: the exit handler that removes the folder still needs its name.
  static const std::string* root = new std::string(makeRoot());
  return *root;
}

void resetBoard() {
  const std::string& root = boardRoot();
  // Relative paths resolve against the current folder, so each input starts from the board folder
  // again.
  if (::chdir(root.c_str()) != 0) std::abort();
  for (const auto& entry : fs::directory_iterator(root)) {
    // A run may leave a folder without search rights; give them back before removing.
    std::error_code ec;
    // With nofollow the change never reaches through a link such as "C:", whose target is the
    // board folder itself. An error here is ignored; a removal that then fails throws.
    fs::permissions(entry.path(), fs::perms::owner_all, fs::perm_options::add | fs::perm_options::nofollow, ec);
    fs::remove_all(entry.path());
  }
  fs::create_directory_symlink(root, fs::path(root) / "C:");
  for (const char* sub : {"GAME", "IBBS", "DATA", "NETMAIL", "INBOUND", "LOG"}) {
    fs::create_directories(fs::path(root) / "QRB" / sub);
  }
}

void putFile(std::string_view relativePath, std::string_view bytes) {
  // The stream creates the file but not its folder, so the folder must exist. A failed open also
  // fails the test below.
  std::ofstream out(fs::path(boardRoot()) / relativePath, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out) {
    std::fprintf(stderr, "cannot write %s\n", std::string(relativePath).c_str());
    std::abort();
  }
}

std::optional<std::string> boardFile(std::string_view relativePath) {
  std::ifstream in(fs::path(boardRoot()) / relativePath, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream s;
  // An empty file sets the fail bit on s, not on the result: the caller gets an empty string,
  // distinct from nullopt for a file that cannot be opened.
  s << in.rdbuf();
  return s.str();
}

std::vector<std::string> boardNames(std::string_view relativePath) {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(fs::path(boardRoot()) / relativePath)) {
    names.push_back(e.path().filename().string());
  }
  // Directory iteration has no defined order, so sorting makes the result repeatable.
  std::sort(names.begin(), names.end());
  return names;
}

std::string sampleScores(int count, std::string_view bbsName) {
  std::string list;
  for (int i = 0; i < count; ++i) {
    ScoreRecord r;
    r.leadText = "QS" + std::to_string(i);
    r.bbsName = std::string(bbsName);
    r.playerName = "Player " + std::to_string(i + 1);
    // Ten records run from 9000 down to 2700; from the fourteenth (i = 13) the score would be
    // negative.
    r.score = 9000 - 700 * i;
    list += r.toBytes();
  }
  return list;
}

std::string sampleNodeList() {
  return NodeRecord{1, 234, 1, "Fuzz Hub"}.toBytes() + NodeRecord{1, 234, 5, "Fuzz Board"}.toBytes() +
         NodeRecord{1, 234, 9, "Other Board"}.toBytes();
}

std::string sampleLeagueIndex() {
  return LeagueKeyRecord{"FUZZ BOARD"}.toBytes() + LeagueKeyRecord{"OTHER BOARD"}.toBytes();
}

// Ten records per board, in the same board order as the keys of sampleLeagueIndex().
std::string sampleLeagueData() { return sampleScores(10, "Fuzz Board") + sampleScores(10, "Other Board"); }

// The text a\b becomes a\\b\; because the reader takes a doubled backslash as one and ends the
// part at a backslash followed by anything else.
std::string fuzzedPart(std::string_view part) {
  std::string out;
  for (char c : part) {
    out += c;
    if (c == '\\') out += '\\';
  }
  return out + "\\;";
}

// The address text and the zone, net and node numbers state the same address twice, so change them
// together.
ConfigRecord boardConfig(bool coordinator) {
  ConfigRecord r;
  r.setText(config::ownAddress, coordinator ? "1:234/1" : "1:234/5");
  r.setText(config::routeTo, "1:234/1");
  r.setText(config::gameDirectory, kGameDir);
  r.setText(config::ibbsDirectory, kIbbsDir);
  r.setText(config::dataDirectory, kDataDir);
  r.setText(config::netmailDirectory, kNetmailDir);
  r.setText(config::inboundDirectory, kInboundDir);
  r.setText(config::logDirectory, kLogDir);
  r.setByte(config::attachFlag, 0);
  r.setByte(config::coordinatorFlag, coordinator ? kFlagOn : 0);
  r.setInt16(config::zone, 1);
  r.setInt16(config::net, 234);
  r.setInt16(config::node, coordinator ? 1 : 5);
  r.setText(config::sysopName, "Fuzz Sysop");
  r.setText(config::bbsName, coordinator ? "Fuzz Hub" : "Fuzz Board");
  return r;
}

void FixedListing::set(std::string pattern, std::string listing) {
  // Entries are tried in the order they were set and the first match wins, so a broad pattern set
  // early hides a narrower one set later.
  listings_.emplace_back(std::move(pattern), std::move(listing));
}

void FixedListing::run(std::string_view commandLine, ListingOrder order) {
  std::string line(commandLine);
  size_t redirect = line.rfind(" >");
  if (line.rfind("dir /w ", 0) != 0 || redirect == std::string::npos) {
    throw Failure("command refused: \"" + line + "\"");
  }
  // For "dir /w C:\QRB\INBOUND\*.* >LIST" this is the text between the 7-character prefix and the
  // last " >", and LIST is the file written. A pattern matches when that text ends with it.
  std::string listed = line.substr(7, redirect - 7);
  for (const auto& [pattern, listing] : listings_) {
    if (listed.size() >= pattern.size() && listed.compare(listed.size() - pattern.size(), pattern.size(), pattern) == 0) {
      replaceWorkFile(files_, line.substr(redirect + 2), listing);
      return;
    }
  }
  real_.run(commandLine, order);
}

// Members are built in their declared order, which must keep realFiles before files, files before
// dir, and both before listing. The fixed time keeps runs repeatable.
FuzzPlatform::FuzzPlatform(std::string script)
    : keys(std::move(script)),
      clock(DateTime{2000, 3, 5, 14, 7, 33}),
      files(realFiles, boardRoot()),
      dir(files),
      listing(files, dir),
      platform{screen, keys, clock, files, listing} {}

int FuzzPlatform::run(const std::vector<std::string>& arguments) {
  int status = runProgram(platform, arguments);
  require(status >= 0 && status <= 2, "exit status outside 0, 1 and 2");
  return status;
}

void require(bool condition, const char* what) {
  if (condition) return;
  std::fprintf(stderr, "fuzz property broken: %s\n", what);
  std::abort();
}

}  // namespace qrb::fuzz
