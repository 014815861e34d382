// syncHostFiles, syncHostFolder: the data of a batch of host files put on disk, one flush
// of each disk, and the names of a folder.
#pragma once

#include <string>
#include <vector>

#include "platform/posix/host_syncs.h"

namespace qrb {

// Puts the data and length of every file of the batch (host paths) on disk. On a file
// system whose own sync writes out every file and then flushes the disk (ext4, XFS,
// Btrfs, F2FS; tmpfs needs nothing), the batch costs one sync of that file system
// (syncfs) however many of its files it holds; on any other one (FAT, NTFS, network and
// FUSE file systems, whose syncfs may leave the disk's cache or the server unflushed),
// each file is synced itself. A file that cannot be opened or synced is a Failure naming
// it. The sync calls go through `syncs`.
void syncHostFiles(const std::vector<std::string>& hosts, HostSyncs& syncs = hostSyncs());

// Puts the names of a host folder on disk (fsync of the folder). A file system that
// cannot sync a folder on its own (EINVAL: it keeps the names with the files' data) has
// nothing more to wait for; any other failure is a Failure naming the folder.
void syncHostFolder(const std::string& host, HostSyncs& syncs = hostSyncs());

}  // namespace qrb
