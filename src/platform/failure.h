// Failure: the one exception that carries a failed operation to the failure handler.
#pragma once

#include <stdexcept>
#include <string>

namespace qrb {

// Thrown by every operation that fails (a file step, a command, a number that does not
// fit its field). The text says in plain words what failed, for example
// "open /srv/bbs/log/QRB-IBBS.LOG: No such file or directory".
class Failure : public std::runtime_error {
 public:
  explicit Failure(const std::string& reason) : std::runtime_error(reason) {}
};

// Builds the reason for a failed system call: operation, host path and errno text.
std::string systemReason(const std::string& operation, const std::string& hostPath, int error);

}  // namespace qrb
