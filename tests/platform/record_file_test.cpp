#include "platform/record_file.h"

#include <gtest/gtest.h>

#include "platform/dos_path.h"
#include "support/memory_board.h"

namespace qrb::test {
namespace {

// A folder matched once for a step finds the same files as the folder joined to every
// name: DOS paths through a drive link, the drive root, relative, host and missing folders.
TEST(ResolvedFolderTest, FindsWhatTheConfiguredFolderFinds) {
  MemoryBoard dir;
  FileSystem& files = dir.files;
  dir.makeDirs("srv/Fd/NetMail");
  dir.writeFile("srv/Fd/NetMail/12.msg", "x");
  dir.makeLink("c:", dir.path() + "/srv");
  const std::string host = dir.path() + "/SRV/FD/NETMAIL";
  for (const std::string folder : {"C:\\FD\\NETMAIL", "c:\\fd\\netmail\\", "", "\\FD", "SRV\\FD\\NETMAIL", "srv/fd",
                                   host.c_str(), "C:\\NOWHERE\\NETMAIL", "C:"}) {
    const std::string resolved = resolvedFolder(files, folder);
    for (const char* name : {"12.MSG", "13.MSG", "NETMAIL"}) {
      EXPECT_EQ(files.hostPath(joinPath(resolved, name)), files.hostPath(joinPath(folder, name)))
          << folder << " " << name;
    }
  }
  EXPECT_EQ(resolvedFolder(files, "C:\\FD\\NETMAIL"), "c:/Fd/NetMail");
}

}  // namespace
}  // namespace qrb::test
