/*
 * Runs the program directly under the tests' own account, or, when that is root, hands the whole
 * board folder over and starts a copy through setpriv.
 */
#include "support/board_account.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

namespace qrb::test {

namespace fs = std::filesystem;

BoundedResult runAsBoardAccount(const std::string& root, const std::string& word,
                                const std::vector<std::string>& gameFiles) {
  BoundedRun r{root, {word}, "\n"};
  if (::geteuid() != 0) {
    if (!gameFiles.empty()) ADD_FAILURE() << "only root can give files to the game's account";
    return runBounded(r, 60);
  }
  const char* setpriv = "/usr/bin/setpriv";
  if (::access(setpriv, X_OK) != 0) {
    ADD_FAILURE() << "setpriv (util-linux) is missing: it runs the program as another account";
    return {};
  }
  // Copied before the walk below, so the copy changes owner too.
  fs::copy_file(QRB_BINARY, root + "/qrb-ibbs", fs::copy_options::overwrite_existing);
  if (::chown(root.c_str(), kNobody, kNogroup) != 0) ADD_FAILURE() << root;
  for (const auto& e : fs::recursive_directory_iterator(root)) {
    // lchown changes a symbolic link itself, never its target outside the board.
    if (::lchown(e.path().c_str(), kNobody, kNogroup) != 0) ADD_FAILURE() << e.path();
  }
  // Must follow the walk, which would give these files to kNobody again.
  for (const std::string& file : gameFiles) {
    if (::lchown((root + "/" + file).c_str(), kGameAccount, kNogroup) != 0) ADD_FAILURE() << file;
  }
  r.program = setpriv;
  // 65534 repeats kNobody and kNogroup; --clear-groups drops root's supplementary groups.
  r.arguments = {"--reuid=65534", "--regid=65534", "--clear-groups", root + "/qrb-ibbs", word};
  return runBounded(r, 60);
}

}  // namespace qrb::test
