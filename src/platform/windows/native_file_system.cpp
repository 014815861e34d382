/*
 * Ties the FileSystem and HostProbe interfaces to their Windows classes; each call makes a new
 * object that the caller owns.
 */
#include "platform/native_file_system.h"

#include "platform/windows/windows_file_system.h"
#include "platform/windows/windows_host_files.h"

namespace qrb {

std::unique_ptr<FileSystem> nativeFileSystem() { return std::make_unique<WindowsFileSystem>(); }

std::unique_ptr<HostProbe> nativeHostProbe() { return std::make_unique<WindowsHostFiles>(); }

}  // namespace qrb
