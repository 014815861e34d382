// The program's entry: start-up, the command word and dispatch to the run.
#pragma once

#include <string>
#include <vector>

#include "platform/platform.h"

namespace qrb {

// Runs the program once on a platform with the command-line arguments (without the
// program name) and gives the exit status: 0 after a normal end and after the usage
// screen for an empty tail, 2 after the usage screen for a word that is not a command,
// 1 after the failure handler.
int runProgram(Platform& platform, const std::vector<std::string>& arguments);

}  // namespace qrb
