#include "platform/path_resolver.h"

#include <gtest/gtest.h>

#include <set>

namespace qrb::test {
namespace {

// A host made of the paths given, each as the resolver would ask for it; it notes every
// path it is asked about.
class ListedHost : public HostProbe {
 public:
  explicit ListedHost(std::set<std::string> paths) : paths_(std::move(paths)) {}
  bool exists(const std::string& hostPath) override {
    asked.push_back(hostPath);
    return paths_.count(hostPath) > 0;
  }
  std::optional<std::vector<std::string>> names(const std::string&) override { return std::nullopt; }
  std::vector<std::string> asked;

 private:
  std::set<std::string> paths_;
};

// A drive is the folder an entry named as the drive points to, else the host root; a
// folder found below the entry "C:" as written settles the drive and the folder with one
// look-up, and every other case is found as before.
TEST(PathResolverTest, ADriveFolderFoundBelowItsEntryTakesOneLookUp) {
  struct Case {
    std::set<std::string> host;
    const char* path;
    std::string resolved;
    std::vector<std::string> asked;  // empty: not checked
  } cases[] = {
      {{"C:", "C:/fd", "C:/fd/netmail", "C:/fd/netmail/12.msg"},
       "C:\\fd\\netmail\\12.msg",
       "C:/fd/netmail/12.msg",
       {"C:/fd/netmail", "C:/fd/netmail/12.msg"}},
      {{"C:", "C:/fd", "C:/fd/netmail"}, "\\fd\\netmail\\.qrb-1-2.new", "C:/fd/netmail/.qrb-1-2.new",
       {"C:/fd/netmail"}},
      {{"c:", "c:/fd", "c:/fd/netmail"}, "C:\\FD\\NETMAIL\\1.MSG", "c:/fd/netmail/1.MSG", {}},
      {{"/fd", "/fd/netmail"}, "C:\\FD\\NETMAIL\\X.MSG", "/fd/netmail/X.MSG", {}},
      // The entry C: is drive C even when the folder is only below the host root.
      {{"C:", "/fd", "/fd/netmail"}, "C:\\fd\\netmail\\X.MSG", "C:/fd/netmail/X.MSG", {}},
      {{"C:", "C:/quorba"}, "C:\\QUORBA\\QUORBA.PLK", "C:/quorba/QUORBA.PLK", {}},
  };
  for (const Case& c : cases) {
    ListedHost host(c.host);
    PathResolver resolver(host);
    EXPECT_EQ(resolver.resolve(c.path), c.resolved) << c.path;
    if (!c.asked.empty()) {
      EXPECT_EQ(host.asked, c.asked) << c.path;
    }
  }
}

}  // namespace
}  // namespace qrb::test
