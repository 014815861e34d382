/*
 * Builds boards on the host's disk and runs the program on them, either in-process over the
 * platform doubles or as the built binary. A test makes the folders, saves a configuration whose
 * paths point at them, and then starts a run. The read and write helpers throw when a file cannot
 * be opened, so a broken setup stops the test at once.
 */
#include "support/test_board.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "app/program.h"
#include "platform/lock_file.h"
#include "support/bounded_run.h"

namespace qrb::test {

void writeFile(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out) throw std::runtime_error("cannot write " + path);
}

std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + path);
  std::ostringstream s;
  // An empty file inserts nothing and sets the failbit of s, but str() still gives the empty
  // string.
  s << in.rdbuf();
  return s.str();
}

bool fileExists(const std::string& path) {
  // The name itself, as lstat sees it: a link to nothing exists too.
  std::error_code ignored;
  return std::filesystem::exists(std::filesystem::symlink_status(path, ignored));
}

void makeDirs(const std::string& path) { std::filesystem::create_directories(path); }

std::vector<std::string> listNames(const std::string& path) {
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(path)) {
    const std::string name = e.path().filename().string();
    if (!isLockFileName(name)) names.push_back(name);
  }
  // A directory iterator gives names in no set order, so tests can compare lists only once sorted.
  std::sort(names.begin(), names.end());
  return names;
}

void makeBoardFolders(const std::string& root) {
  // boardConfig writes out the same six names; a folder renamed here must be renamed there too.
  for (const char* sub : {"game", "ibbs", "data", "netmail", "inbound", "log"}) makeDirs(root + "/" + sub);
}

BoardSettings hubBoard() {
  BoardSettings s;
  s.ownAddress = "1:100/1";
  s.coordinator = true;
  s.bbsName = "Hub Board";
  return s;
}

ConfigRecord boardConfig(const std::string& root, const BoardSettings& s) {
  ConfigRecord r;
  r.setText(config::ownAddress, s.ownAddress);
  r.setText(config::routeTo, s.routeTo);
  r.setText(config::gameDirectory, root + "/game");
  r.setText(config::ibbsDirectory, root + "/ibbs");
  r.setText(config::dataDirectory, root + "/data");
  r.setText(config::netmailDirectory, root + "/netmail");
  r.setText(config::inboundDirectory, root + "/inbound");
  r.setText(config::logDirectory, root + "/log");
  r.setByte(config::attachFlag, s.crash ? kFlagOn : 0);
  r.setByte(config::coordinatorFlag, s.coordinator ? kFlagOn : 0);
  AddressPositions positions;
  AddressNumbers numbers;
  // The numeric fields come from the same text as ownAddress, so the two forms agree: "1:234/5"
  // gives zone 1, net 234 and node 5.
  parseAddress(positions, s.ownAddress, numbers);
  FtnAddress a = roundAddress(numbers, s.ownAddress);
  r.setInt16(config::zone, a.zone);
  r.setInt16(config::net, a.net);
  r.setInt16(config::node, a.node);
  r.setText(config::sysopName, s.sysopName);
  r.setText(config::bbsName, s.bbsName);
  return r;
}

void saveConfig(const ConfigRecord& record, const std::string& path) { writeFile(path, record.bytes()); }

// Members are built in the order the class declares them: realFiles must come before files, which
// refers to it, then commands, and platform last, since it is made from all the others.
TestPlatform::TestPlatform(std::unique_ptr<FileSystem> real)
    : clock(DateTime{2000, 3, 5, 14, 7, 33}),
      realFiles(std::move(real)),
      files(*realFiles),
      commands(files),
      platform{screen, keys, clock, files, commands} {}

int TestPlatform::run(const std::vector<std::string>& arguments) { return runProgram(platform, arguments); }

std::string binaryPath() { return QRB_BINARY; }
std::string fixturesPath() { return QRB_FIXTURES; }

BinaryRun runBinary(const std::string& directory, const std::vector<std::string>& arguments,
                    const std::string& input, const std::vector<std::string>& environment) {
  BoundedRun run{directory, arguments, input};
  run.environment = environment;
  BoundedResult done = runBounded(run, 60);
  BinaryRun result;
  // A run that timed out or died by a signal has no exit code of its own, so both become -1.
  result.status = done.timedOut || done.signal != 0 ? -1 : done.status;
  result.output = std::move(done.output);
  result.errors = std::move(done.errors);
  return result;
}

}  // namespace qrb::test
