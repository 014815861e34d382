// PosixFileSystem: the files of the program on a POSIX host.
#pragma once

#include "platform/host_file_system.h"
#include "platform/posix/host_folder.h"
#include "platform/posix/posix_host_files.h"

namespace qrb {

// The POSIX host's files, which the program's rules (HostFileSystem) stand on.
struct PosixHostFilesOwner {
  PosixHostFilesOwner(FolderReads& reads, HostSyncs& syncs) : hostFiles(reads, syncs) {}
  PosixHostFiles hostFiles;
};

// The program's rules over the POSIX host's files, for every run on Linux.
class PosixFileSystem : private PosixHostFilesOwner, public HostFileSystem {
 public:
  // Folders are read through `reads`; files and folders are put on disk through `syncs`.
  explicit PosixFileSystem(FolderReads& reads = hostFolderReads(), HostSyncs& syncs = hostSyncs())
      : PosixHostFilesOwner(reads, syncs), HostFileSystem(hostFiles) {}
};

}  // namespace qrb
