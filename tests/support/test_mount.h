// mountForThisTest: a file system mounted where only the test process and its children
// see it, gone with the process even when it is killed.
#pragma once

#include <string>

namespace qrb::test {

// Mounts a file system of `type` (tmpfs, ramfs) at `target` with `options`, in a mount
// namespace of the test process's own (entered at the first call), so that a test
// killed by its time bound leaves no mount behind. False when it cannot (not root).
bool mountForThisTest(const std::string& type, const std::string& target, const std::string& options);

}  // namespace qrb::test
