// How a run ends: the exit status it gives the program.
#pragma once

namespace qrb {

// Exit statuses. A scheduler can tell a failed run from a good one.
inline constexpr int kExitOk = 0;
inline constexpr int kExitFailure = 1;
inline constexpr int kExitUsage = 2;

// Every run returns its result up its call chain; an exception is a failure, which the
// failure handler turns into one.
struct [[nodiscard]] RunResult {
  int status = kExitOk;
};

}  // namespace qrb
