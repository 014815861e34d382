// Test support: the built qrb-ibbs run as a board's own account, not root, so that the
// modes of the board's folders and files bind it as they bind a board.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

#include "support/bounded_run.h"

namespace qrb::test {

constexpr uid_t kNobody = 65534;
constexpr gid_t kNogroup = 65534;
constexpr uid_t kGameAccount = 12345;  // an account of the board's group, not the board's

// Runs qrb-ibbs in `root` with `word`, for at most a minute, as the account `nobody`
// when the tests run as root (who may read and write any folder whatever its mode): the
// board is given to that account, the program copied into it; the files `gameFiles`
// (paths below `root`) are the game's account's.
BoundedResult runAsBoardAccount(const std::string& root, const std::string& word,
                                const std::vector<std::string>& gameFiles = {});

}  // namespace qrb::test
