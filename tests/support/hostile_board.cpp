/*
 * Writes one board of a small league to disk, its role chosen by one flag: both roles route to
 * 1:100/1, and the node list is added for the co-ordinator alone.
 */
#include "support/hostile_board.h"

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

}  // namespace qrb::test
