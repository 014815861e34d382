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

// A host made of the paths given; each folder lists the paths right below it, but for
// the folders named unreadable (searched, not read).
class TreeHost : public HostProbe {
 public:
  explicit TreeHost(std::set<std::string> paths, std::set<std::string> unreadable = {})
      : paths_(std::move(paths)), unreadable_(std::move(unreadable)) {}
  bool exists(const std::string& hostPath) override { return paths_.count(hostPath) > 0; }
  std::optional<std::vector<std::string>> names(const std::string& folder) override {
    if (unreadable_.count(folder)) return std::nullopt;
    const std::string prefix = folder.empty() ? "" : folder == "/" ? "/" : folder + "/";
    std::vector<std::string> names;
    for (const std::string& path : paths_) {
      if (path.size() <= prefix.size() || path.compare(0, prefix.size(), prefix) != 0) continue;
      const std::string rest = path.substr(prefix.size());
      if (rest.find('/') == std::string::npos) names.push_back(rest);
    }
    return names;
  }

 private:
  std::set<std::string> paths_, unreadable_;
};

// The case rule takes one of two entries whose names differ only in case without a
// word; caseTwins names them all, for the first name along the path that has them.
TEST(PathResolverTest, CaseTwinsNamesEveryEntryThatOneNameMatches) {
  const std::set<std::string> mail = {"/srv", "/srv/bbs", "/srv/bbs/mail"};
  auto with = [&](std::set<std::string> more) {
    more.insert(mail.begin(), mail.end());
    return more;
  };
  struct Case {
    const char* what;
    std::set<std::string> host;
    const char* path;
    std::vector<std::string> twins;
    std::set<std::string> unreadable = {};
  } cases[] = {
      {"the last folder in two cases", with({"/srv/bbs/mail/INBOUND", "/srv/bbs/mail/inbound"}),
       "/SRV/BBS/MAIL/INBOUND", {"/srv/bbs/mail/INBOUND", "/srv/bbs/mail/inbound"}},
      {"one spelling only", with({"/srv/bbs/mail/inbound", "/srv/bbs/mail/outbound"}), "/SRV/BBS/MAIL/INBOUND", {}},
      {"a folder above it in three cases", with({"/srv/BBS", "/srv/Bbs"}), "/srv/bbs/mail/inbound",
       {"/srv/BBS", "/srv/Bbs", "/srv/bbs"}},
      {"the first name with twins is named", with({"/srv/BBS", "/srv/bbs/mail/X", "/srv/bbs/mail/x"}),
       "/srv/bbs/mail/x", {"/srv/BBS", "/srv/bbs"}},
      {"a file", with({"/srv/bbs/mail/QUORBA.PLK", "/srv/bbs/mail/quorba.plk"}), "/srv/bbs/mail/Quorba.Plk",
       {"/srv/bbs/mail/QUORBA.PLK", "/srv/bbs/mail/quorba.plk"}},
      {"a name that is not there", with({"/srv/bbs/mail/IN", "/srv/bbs/mail/in"}), "/srv/bbs/mail/in/new/x",
       {"/srv/bbs/mail/IN", "/srv/bbs/mail/in"}},
      {"the drive entry of the current folder", {"C:", "c:", "C:/fd"}, "c:\\FD", {"C:", "c:"}},
      {"a relative path", {"log", "LOG", "LOG/x"}, "Log\\x", {"LOG", "log"}},
      {"a folder that cannot be read", with({"/srv/bbs/mail/INBOUND", "/srv/bbs/mail/inbound"}),
       "/srv/bbs/mail/inbound", {}, {"/srv/bbs/mail"}},
      {"the program's own scratch names", with({"/srv/bbs/mail/.qrb-1-a.new", "/srv/bbs/mail/.QRB-1-A.NEW"}),
       "/srv/bbs/mail/.qrb-1-a.new", {}},
      {"dot and dot-dot", {"a", "A", "a/b"}, "a/../a/./b", {"A", "a"}},
  };
  for (const Case& c : cases) {
    TreeHost host(c.host, c.unreadable);
    PathResolver resolver(host);
    EXPECT_EQ(resolver.caseTwins(c.path), c.twins) << c.what;
  }
}

}  // namespace
}  // namespace qrb::test
