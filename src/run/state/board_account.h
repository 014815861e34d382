// One account per board: a run as root in another account's board folder writes nothing.
#pragma once

#include <string_view>

#include "platform/file_system.h"

namespace qrb {

// Under the checkpoint current: a Failure, before anything is written, when the program
// runs as root in a current folder (the board's IBBS folder, where QRB-IBBS.CFG is)
// that belongs to another account. Whatever root made there would be root's: a message
// or packet that the board's mailer cannot send or delete, a lock file or a list that
// the board's own runs cannot open. The reason names the account to run as, with the
// command word `word`. The folder and its owner are asked of `files`.
void requireBoardAccount(FileSystem& files, std::string_view word);

}  // namespace qrb
