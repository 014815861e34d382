// The program's entry: start-up, the command word and dispatch to the run.
#pragma once

#include <string>
#include <vector>

#include "platform/platform.h"

namespace qrb {

// The command tail as the program compares it: the arguments joined by single blanks,
// outer blanks removed, a to z upper-cased.
std::string commandWord(const std::vector<std::string>& arguments);

// The words that ask for the version line and for the help text, as commandWord gives
// them. The program answers both in plain text before the screen is touched; a run of
// runProgram shows the usage screen for a help word.
inline constexpr const char* kVersionWord = "--VERSION";
inline constexpr const char* kHelpWords[] = {"--HELP", "-?", "-H"};

// True for a command word (as commandWord gives it) that asks for the help text.
bool isHelpWord(const std::string& word);

// Runs the program once on a platform with the command-line arguments (without the
// program name) and gives the exit status: 0 after a normal end and after the usage
// screen for an empty tail or a word that asks for help, 2 after the usage screen for a word that is not a command,
// 1 after the failure handler.
int runProgram(Platform& platform, const std::vector<std::string>& arguments);

}  // namespace qrb
