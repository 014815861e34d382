// Test support: a board in a temporary folder, driven through the platform doubles.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/dir_command.h"
#include "platform/native_file_system.h"
#include "platform/platform.h"
#include "testing/faulty_file_system.h"
#include "testing/fixed_clock.h"
#include "testing/screen_buffer.h"
#include "testing/scripted_keyboard.h"
#include "records/config_record.h"
#include "run/state/run_state.h"

namespace qrb::test {

// A fresh temporary folder that is the current folder while the object lives (one host
// part each: tests/support/posix/, tests/support/windows/). Where the test may mount
// (POSIX, root), the folder is a tmpfs of the test process's own: the tests model
// disks, faults and power cuts themselves, and on a host disk that discards the blocks of
// every deleted file, the thousands of boards a sweep builds and removes wait on the
// device (six to nine times as long, and unbounded beside other builds). QRB_TEST_DISK=1
// keeps the folders on the host's temporary folder, the file system a board has, but
// for a test whose disk is a model (InMemory), which the host's disk could only slow.
class TempDir {
 public:
  enum class Where { AsConfigured, InMemory };
  explicit TempDir(Where where = Where::AsConfigured);
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::string& path() const { return path_; }

 private:
  std::string path_;
  std::string previous_;
  bool mounted_ = false;
};

// Whether a folder's modes (std::filesystem::permissions) stop this test's own writes:
// on POSIX unless it runs as root; never on Windows, where a folder's read-only
// attribute does not stop the files in it from being written (one host part each).
bool folderModesBindTheTest();

// Whether a file's mode bits are what keeps it from other accounts: on POSIX; not on
// Windows, where its access list does (one host part each).
bool fileModesGuardFiles();

// Whether the test can make symbolic links: on POSIX; not under wine 8, whose
// CreateSymbolicLinkW is not implemented (one host part each).
bool hostMakesLinks();

// Host-side file helpers, relative to the current folder or absolute.
void writeFile(const std::string& path, const std::string& bytes);
std::string readFile(const std::string& path);
bool fileExists(const std::string& path);
void makeDirs(const std::string& path);
// The names in a folder, sorted, but for the lock files that stay between runs.
std::vector<std::string> listNames(const std::string& path);

// A configuration whose folders are host folders below `root` (game, ibbs, data,
// netmail, inbound, log), all created by makeBoardFolders.
struct BoardSettings {
  std::string ownAddress = "1:234/5";
  std::string routeTo = "1:234/1";
  bool coordinator = false;
  bool crash = false;
  std::string sysopName = "Test Sysop";
  std::string bbsName = "Test Board";
};
// The co-ordinator 1:100/1 "Hub Board"; the rest as above.
BoardSettings hubBoard();
ConfigRecord boardConfig(const std::string& root, const BoardSettings& settings = {});
void makeBoardFolders(const std::string& root);
void saveConfig(const ConfigRecord& record, const std::string& path = "QRB-IBBS.CFG");

// A platform of doubles around the real files of the current folder, plus a fixed
// clock (5 March 2000, 14:07:33 unless set) and a fault-injecting file layer over
// `real`: the host's own file system, or one over doubles of the host's calls (a
// PosixFileSystem whose folder reads or syncs fail).
struct TestPlatform {
  explicit TestPlatform(std::unique_ptr<FileSystem> real = nativeFileSystem());
  ScreenBuffer screen;
  ScriptedKeyboard keys;
  FixedClock clock;
  std::unique_ptr<FileSystem> realFiles;
  FaultyFileSystem files;
  DirCommand commands;
  Platform platform;

  // Runs the program in-process, as the binary would with these arguments.
  int run(const std::vector<std::string>& arguments);
  void setKeys(const std::string& script) { keys = ScriptedKeyboard(script); }
};

// The result of running the built binary.
struct BinaryRun {
  int status = -1;     // -1 when the run crashed or was stopped after a minute
  std::string output;  // standard output: the screen
  std::string errors;  // standard error
};
// Runs the built qrb-ibbs in a folder with the given arguments, standard input and
// changes to the environment ("NAME=VALUE" sets, "NAME" removes), for at most a minute.
BinaryRun runBinary(const std::string& directory, const std::vector<std::string>& arguments,
                    const std::string& input = "", const std::vector<std::string>& environment = {});
// The path of the built qrb-ibbs.
std::string binaryPath();
// The folder of test fixtures.
std::string fixturesPath();

}  // namespace qrb::test
