#include "platform/posix/data_sync.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

#include "platform/failure.h"

namespace qrb {
namespace {

// The file systems whose syncfs writes out the data and metadata of every file and then
// flushes the disk's cache (their sync_fs commits the journal or log, or checkpoints,
// with a flush): ext2/3/4, XFS, Btrfs, F2FS; and tmpfs, which holds nothing a disk could
// lose.
bool syncfsCoversEveryFile(int fd, const std::string& host, HostSyncs& syncs) {
  unsigned long kind = 0;
  if (syncs.fileSystemKind(fd, host, kind) != 0) return false;
  switch (kind) {
    case 0xEF53UL:      // ext2, ext3, ext4
    case 0x58465342UL:  // XFS
    case 0x9123683EUL:  // Btrfs
    case 0xF2F52010UL:  // F2FS
    case 0x01021994UL:  // tmpfs
      return true;
    default:
      return false;
  }
}

int openForSync(const std::string& host, int flags = 0) {
  int fd;
  do {
    // O_NONBLOCK: a FIFO that another account put at a name written in place (the news
    // flag of the game folder) does not hold the run up.
    fd = ::open(host.c_str(), flags | O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  } while (fd < 0 && errno == EINTR);
  return fd;
}

int openFileForSync(const std::string& host) {
  const int fd = openForSync(host);
  if (fd < 0) throw Failure(systemReason("open", host, errno));
  return fd;
}

// 0, or the errno of a sync that failed for another reason than a signal.
template <typename Sync>
int retried(Sync sync) {
  int done;
  do {
    done = sync();
  } while (done != 0 && errno == EINTR);
  return done == 0 ? 0 : errno;
}

template <typename Sync>
void retrySync(Sync sync, int fd, const std::string& host) {
  if (const int err = retried([&] { return sync(fd, host); })) throw Failure(systemReason("sync", host, err));
}

// One file system of the batch: a descriptor of its first file, through which syncfs
// reports a failure to write any file of that file system that nobody has been told of
// yet, and, where its syncfs does not cover every file, the files to sync one by one.
struct FileSystemOfBatch {
  dev_t device;
  int fd;
  std::string host;
  bool whole;
  std::vector<std::string> each;
};

// Starts writing out every file before waiting for any, in groups that stay within the
// limit of open files, so that the disk takes the group's writes together.
void syncEachFile(const std::vector<std::string>& hosts, HostSyncs& syncs) {
  constexpr size_t kGroup = 128;
  for (size_t first = 0; first < hosts.size(); first += kGroup) {
    std::vector<std::pair<int, const std::string*>> group;
    try {
      for (size_t k = first; k < hosts.size() && k < first + kGroup; ++k) {
        group.emplace_back(openFileForSync(hosts[k]), &hosts[k]);
        // Only a start: what fails here is reported by the wait below.
        (void)syncs.startWriteOut(group.back().first, hosts[k]);
      }
      for (auto& [fd, host] : group) {
        retrySync([&syncs](int file, const std::string& name) { return syncs.syncFileData(file, name); }, fd, *host);
      }
    } catch (...) {
      for (auto& entry : group) ::close(entry.first);
      throw;
    }
    for (auto& entry : group) ::close(entry.first);
  }
}

}  // namespace

void syncHostFiles(const std::vector<std::string>& hosts, HostSyncs& syncs) {
  std::vector<FileSystemOfBatch> systems;
  auto closeAll = [&systems] {
    for (FileSystemOfBatch& system : systems) ::close(system.fd);
  };
  try {
    for (const std::string& host : hosts) {
      // The file must be there; which file system holds it decides how it is synced.
      struct stat st;
      if (::stat(host.c_str(), &st) != 0) throw Failure(systemReason("open", host, errno));
      FileSystemOfBatch* system = nullptr;
      for (FileSystemOfBatch& known : systems) {
        if (known.device == st.st_dev) system = &known;
      }
      if (system == nullptr) {
        const int fd = openFileForSync(host);
        systems.push_back({st.st_dev, fd, host, syncfsCoversEveryFile(fd, host, syncs), {}});
        system = &systems.back();
      }
      if (!system->whole) system->each.push_back(host);
    }
    for (FileSystemOfBatch& system : systems) {
      if (system.whole) {
        retrySync([&syncs](int file, const std::string& name) { return syncs.syncFileSystem(file, name); },
                  system.fd, system.host);
      } else {
        syncEachFile(system.each, syncs);
      }
    }
  } catch (...) {
    closeAll();
    throw;
  }
  closeAll();
}

void syncHostFolder(const std::string& host, HostSyncs& syncs) {
  const int fd = openForSync(host, O_DIRECTORY);
  if (fd < 0) throw Failure(systemReason("open folder", host, errno));
  const int err = retried([&] { return syncs.syncFolder(fd, host); });
  ::close(fd);
  // EINVAL: a file system that cannot sync a folder on its own (it keeps names with the
  // files' data); there is nothing more to wait for.
  if (err != 0 && err != EINVAL) throw Failure(systemReason("sync folder", host, err));
}

}  // namespace qrb
