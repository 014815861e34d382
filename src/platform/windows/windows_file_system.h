// WindowsFileSystem: the files of the program on a Windows host.
#pragma once

#include "platform/host_file_system.h"
#include "platform/windows/windows_host_files.h"

namespace qrb {

// The Windows host's files, which the program's rules (HostFileSystem) stand on.
struct WindowsHostFilesOwner {
  WindowsHostFiles hostFiles;
};

// The program's rules over the Windows host's files, for every run on Windows.
class WindowsFileSystem : private WindowsHostFilesOwner, public HostFileSystem {
 public:
  WindowsFileSystem() : HostFileSystem(hostFiles) {}
};

}  // namespace qrb
