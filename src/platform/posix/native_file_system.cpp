/*
 * Binds the program's file system and host probe to their POSIX classes; each call gives the
 * caller a new object.
 */
#include "platform/native_file_system.h"

#include "platform/posix/posix_file_system.h"
#include "platform/posix/posix_host_probe.h"

namespace qrb {

std::unique_ptr<FileSystem> nativeFileSystem() { return std::make_unique<PosixFileSystem>(); }

std::unique_ptr<HostProbe> nativeHostProbe() { return std::make_unique<PosixHostProbe>(); }

}  // namespace qrb
