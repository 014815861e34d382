// CommandInterpreter: runs a DOS command line and waits for it to end.
#pragma once

#include <string_view>

namespace qrb {

class CommandInterpreter {
 public:
  virtual ~CommandInterpreter() = default;
  // Runs the command; a command that cannot be run is a Failure.
  virtual void run(std::string_view commandLine) = 0;
};

}  // namespace qrb
