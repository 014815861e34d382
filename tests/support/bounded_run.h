// Test support: runs of the built qrb-ibbs that are bounded in time, started alone or
// several at the same moment, with limits of their own.
#pragma once

#include <string>
#include <vector>

namespace qrb::test {

// Where a run's standard output and error go.
enum class RunStreams {
  Captured,    // pipes read by the test (BoundedResult::output and ::errors)
  Closed,      // closed before the program starts
  ReaderGone,  // pipes whose reading end is closed before the first write
};

struct BoundedRun {
  std::string directory;
  std::vector<std::string> arguments;
  std::string input;
  long fileSizeLimit = -1;  // RLIMIT_FSIZE in bytes, -1 for none
  long long addressSpaceLimit = -1;  // RLIMIT_AS in bytes, -1 for none
  // Changes to the run's environment: "NAME=VALUE" sets a variable, "NAME" removes it.
  std::vector<std::string> environment = {};
  std::string program = {};  // the program to run; empty for the built qrb-ibbs
  RunStreams streams = RunStreams::Captured;
};

struct BoundedResult {
  int status = -1;        // the exit status when the program exited
  int signal = 0;         // the signal that ended it (a crash), 0 when it exited
  bool timedOut = false;  // killed because it did not end in time
  std::string output;     // standard output
  std::string errors;     // standard error
};

// Starts every run at the same moment (they wait on one gate until all have been
// forked) and waits for all of them; a run still going after `seconds` is killed.
std::vector<BoundedResult> runTogether(const std::vector<BoundedRun>& runs, int seconds = 20);
BoundedResult runBounded(const BoundedRun& run, int seconds = 20);

}  // namespace qrb::test
