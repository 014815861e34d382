// errorOutcome: what a failed open's error number tells the program.
#pragma once

#include "platform/host_files.h"

namespace qrb {

// The outcome that an error number of the C library (errno) stands for when an open of a
// host path fails: a missing name, a taken one, a link not followed, a folder or special
// file, a refusal, or any other failure. The hosts that speak in error numbers (the POSIX
// one, and the one in memory, which gives the same reasons) share it.
HostFiles::Outcome errorOutcome(int error);

}  // namespace qrb
