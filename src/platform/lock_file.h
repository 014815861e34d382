// Lock files: the file beside a file opened exclusively whose lock stands for its own.
#pragma once

#include <string>
#include <string_view>

namespace qrb {

// The name of the lock file of the file named `name`: ".qrb-" + name + ".lock". Like a
// scratch name it is no DOS name, so no listing of the program shows it; unlike a
// scratch file it stays between runs (deleting a lock file that another run holds would
// let a third run take a lock of its own).
std::string lockFileNameFor(std::string_view name);
bool isLockFileName(std::string_view name);

}  // namespace qrb
