// nativeFileSystem, nativeHostProbe: the files of the host the program was built for.
#pragma once

#include <memory>

#include "platform/file_system.h"
#include "platform/host_probe.h"

namespace qrb {

// The program's rules (HostFileSystem) over the files of the host this build is for:
// what qrb-ibbs and qrb-bulletin run on. Each host part of the platform layer defines it,
// so that no file above the platform layer names a host.
std::unique_ptr<FileSystem> nativeFileSystem();

// The look-ups of the case rule (exists, names) on the same host's files, for a program
// that only reads files by their names (qrb-view).
std::unique_ptr<HostProbe> nativeHostProbe();

}  // namespace qrb
