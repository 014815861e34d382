// MemoryFileSystem: the program's rules over files in memory, for tests of the logic.
#pragma once

#include <string>

#include "platform/host_file_system.h"
#include "testing/memory_host_files.h"

namespace qrb {

// The files in memory that the program's rules stand on.
struct MemoryHostFilesOwner {
  explicit MemoryHostFilesOwner(const std::string& current) : hostFiles(current) {}
  MemoryHostFiles hostFiles;
};

// The same rules as on a real host (the case rule, BAD's names, what may be opened as
// listed), over MemoryHostFiles: a test that checks the program's logic, not the host's,
// runs on it anywhere. `host()` lays out and reads back the test's files.
class MemoryFileSystem : private MemoryHostFilesOwner, public HostFileSystem {
 public:
  explicit MemoryFileSystem(const std::string& current = "/")
      : MemoryHostFilesOwner(current), HostFileSystem(hostFiles) {}
  MemoryHostFiles& host() { return hostFiles; }
};

}  // namespace qrb
