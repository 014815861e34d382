// The fixture of the qrb-keys tests: a board's folder and the command run in it.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "platform/native_file_system.h"
#include "sign/run_keys.h"
#include "support/test_board.h"

namespace qrb::test {

// Each test works on a configuration saved in its own temporary folder. The keys() helper runs the
// command inside the test process with string streams in place of the console, so one KeysRun
// holds everything a caller of the program would see.
struct KeysRun {
  int status = -1;
  std::string out;
  std::string err;
};

class KeysCommandTest : public ::testing::Test {
 protected:
  void SetUp() override { saveConfig(boardConfig(dir.path())); }

  KeysRun keys(const std::vector<std::string>& words) {
    std::ostringstream out, err;
    KeysRun r;
    r.status = runKeys(words, *files, buildScheme(), out, err);
    r.out = out.str();
    r.err = err.str();
    return r;
  }

  std::string ownLine() { return keys({"show"}).out; }

  TempDir dir;
  std::unique_ptr<FileSystem> files = nativeFileSystem();
};

// Lower-case hex, the form in which "list" prints a key, so its output can be compared directly.
inline const std::string kOtherKey = "qrb-key 1:100/2 " + std::string(64, 'c');

}  // namespace qrb::test
