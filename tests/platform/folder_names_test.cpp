#include "platform/folder_names.h"

#include <gtest/gtest.h>

#include "support/memory_board.h"

namespace qrb::test {
namespace {

// The names a step read give every name the answer the host's own look-up gives: the
// spelling that the case rule finds, or none.
TEST(FolderNamesTest, MatchAsTheHostsLookUpDoes) {
  MemoryBoard dir;
  const std::vector<std::string> stored = {"12.MSG", "12.msg", "13.Msg", "13.mSG", "QRO00012.001",
                                           "qro00013.001", "Mixed.Txt", "longer-name.dat"};
  dir.makeDirs("f");
  for (const std::string& name : stored) dir.writeFile("f/" + name, "x");
  FileSystem& files = dir.files;
  const FolderNames names(*files.listNames("f"));
  for (const std::string asked : {"12.MSG", "12.msg", "12.Msg", "13.msg", "13.MSG", "13.mSG", "14.msg",
                                   "QRO00012.001", "qRo00012.001", "QRO00013.001", "QRO00014.001", "MIXED.TXT",
                                   "LONGER-NAME.DAT", "longer-name.dat"}) {
    const std::string host = files.hostPath("f/" + asked);
    const bool found = files.exists("f/" + asked);
    const std::optional<std::string> expected =
        found ? std::optional<std::string>(host.substr(2)) : std::nullopt;
    EXPECT_EQ(names.match(asked), expected) << asked;
  }
}

// A name the step gives itself is known from then on, in its own spelling.
TEST(FolderNamesTest, LearnTheNamesTheStepGives) {
  FolderNames names({});
  EXPECT_EQ(names.match("QRO00012.001"), std::nullopt);
  names.add("QRO00012.001");
  EXPECT_EQ(names.match("qro00012.001"), "QRO00012.001");
  names.add("QRO00012.001");
  names.add("qro00012.001");
  EXPECT_EQ(names.match("Qro00012.001"), "QRO00012.001");
  EXPECT_EQ(names.match("qro00012.001"), "qro00012.001");
}

TEST(FolderNamesTest, HostChildPathTakesTheNameAsWritten) {
  EXPECT_EQ(hostChildPath("C:/fd/netmail", "12.msg"), "C:/fd/netmail/12.msg");
  EXPECT_EQ(hostChildPath("/", "A.B"), "/A.B");
  EXPECT_EQ(hostChildPath("", "A\\B"), "A\\B");
}

}  // namespace
}  // namespace qrb::test
