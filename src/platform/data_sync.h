// syncHostFiles: the data of a batch of host files put on disk, one flush of each disk.
#pragma once

#include <string>
#include <vector>

namespace qrb {

// Puts the data and length of every file of the batch (host paths) on disk. On a file
// system whose own sync writes out every file and then flushes the disk (ext4, XFS,
// Btrfs, F2FS; tmpfs needs nothing), the batch costs one sync of that file system
// (syncfs) however many of its files it holds; on any other one (FAT, NTFS, network and
// FUSE file systems, whose syncfs may leave the disk's cache or the server unflushed),
// each file is synced itself. A file that cannot be opened or synced is a Failure naming
// it.
void syncHostFiles(const std::vector<std::string>& hosts);

}  // namespace qrb
