/*
 * Writes a co-ordinator's or a node's board to disk, and runs each attack row in a folder that
 * lasts as long as the row.
 */
#include "support/hostile_board.h"

#include <gtest/gtest.h>

#include <exception>

#include "run/league/league_test_data.h"
#include "support/test_board.h"

namespace qrb::test {

void makeHostileBoard(const std::string& root, bool coordinator) {
  makeBoardFolders(root);
  BoardSettings s;
  s.ownAddress = coordinator ? "1:100/1" : "1:100/2";
  s.routeTo = "1:100/1";
  s.coordinator = coordinator;
  s.bbsName = coordinator ? "Hub Board" : "Node Two";
  saveConfig(boardConfig(root, s), root + "/QRB-IBBS.CFG");
  if (coordinator) {
    writeFile(root + "/QRB-NODE.DAT",
              nodeList({{1, 100, 1, "Hub Board"}, {1, 100, 2, "Node Two"}, {1, 100, 3, "Node Three"}}));
  }
}

void runHostileRow(const std::string& row, const std::function<void(const std::string& root)>& attack) {
  SCOPED_TRACE(row);
  TempDir dir;
  // The folder is made outside the try, so a failure to make it leaves this function instead of
  // counting against the row.
  try {
    attack(dir.path());
  } catch (const std::exception& e) {
    ADD_FAILURE() << row << ": " << e.what();
  }
}

}  // namespace qrb::test
