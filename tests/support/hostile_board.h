// The small league the hostile tests attack: the co-ordinator 1:100/1 with nodes 2 and 3,
// or node 1:100/2 of it.
#pragma once

#include <functional>
#include <string>

namespace qrb::test {

// Makes the board's folders in `root`, its QRB-IBBS.CFG and, on the co-ordinator, its
// node list QRB-NODE.DAT. What each attack needs beside that, its test adds.
void makeHostileBoard(const std::string& root, bool coordinator);

// Runs one row of a table of attacks in a new temporary folder of its own, which
// `attack` makes into its board, attacks and checks; an exception it throws (a file that
// is not there) fails that row only, and the next row still runs.
void runHostileRow(const std::string& row, const std::function<void(const std::string& root)>& attack);

}  // namespace qrb::test
