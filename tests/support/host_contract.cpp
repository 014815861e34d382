/*
 * Holds the behaviour a HostFiles has to show, as a table of named checks that each run against
 * the HostUnderTest they are given. A row prepares files, links and folders through the host's own
 * helpers, acts through host.files(), and often looks at the result through the helpers again, so
 * that a mistake in HostFiles cannot hide itself. Paths are relative, and the rows assume a
 * current folder that holds nothing from another row: one of them compares the complete list of
 * names in it. Refusals that a caller is expected to handle come back as an Outcome, while other
 * errors are thrown as Failure.
 */
#include "support/host_contract.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <map>

#include "platform/failure.h"

namespace qrb::test {
namespace {

using Open = HostFiles::Open;
using Outcome = HostFiles::Outcome;

// Opens and gives the handle, failing the test when the open did not succeed.
HostFiles::Handle opened(HostFiles& files, const std::string& path, Open how) {
  // EXPECT and not ASSERT, because ASSERT returns without a value and cannot be used in a function
  // that gives a handle. The test therefore goes on after a failed open.
  const HostFiles::Opened open = files.open(path, how);
  EXPECT_EQ(open.outcome, Outcome::Done) << path << ": " << open.reason;
  return open.handle;
}

// Closes what it opened, so a probe leaves no handle behind; a file made by a creating open does
// stay.
Outcome outcomeOf(HostFiles& files, const std::string& path, Open how) {
  const HostFiles::Opened open = files.open(path, how);
  if (open.outcome == Outcome::Done) files.close(open.handle);
  return open.outcome;
}

// Reads through HostFiles itself, unlike host.readFile. ReadExisting refuses a link as the last
// part of the path, so this suits regular files, though folders on the way may be links.
std::string contentOf(HostFiles& files, const std::string& path) {
  const HostFiles::Handle file = opened(files, path, Open::ReadExisting);
  std::string bytes = files.read(file, 0, static_cast<size_t>(files.length(file)));
  files.close(file);
  return bytes;
}

}  // namespace

// The table is built on the first call and lives until the program ends, so references to its rows
// stay valid.
const std::vector<ContractRow>& hostContract() {
  static const std::vector<ContractRow> rows = {
    {"ANewFileIsMadeOnceAndNoNameIsTakenTwice",
     [](HostUnderTest& host) {
       HostFiles& files = host.files();
       HostFiles::Handle file = opened(files, "new", Open::New);
       files.write(file, 0, "abc");
       files.close(file);
       EXPECT_EQ(outcomeOf(files, "new", Open::New), Outcome::Taken);
       host.makeLink("link", "nowhere");  // a link to nothing still takes its name
       EXPECT_EQ(outcomeOf(files, "link", Open::New), Outcome::Taken);
       EXPECT_EQ(host.readFile("new"), "abc");
       // The refused open must not have followed the link and made the file it names.
       EXPECT_FALSE(host.readFile("nowhere"));
     }},
    {"BytesBeyondTheEndReadAsZerosAndAWriteThereGrowsTheFile",
     [](HostUnderTest& host) {
       HostFiles& files = host.files();
       HostFiles::Handle file = opened(files, "grown", Open::ReadWriteOrNew);
       // Two bytes at offset 4 make a length of 6, with offsets 0 to 3 as zeros.
       files.write(file, 4, "xy");
       EXPECT_EQ(files.length(file), 6);
       // Eight bytes are asked of a file of six, so two more zeros fill the end. The expected
       // string needs its explicit length, as it would otherwise stop at the first zero.
       EXPECT_EQ(files.read(file, 0, 8), std::string("\0\0\0\0xy\0\0", 8));
       EXPECT_EQ(files.pathOf(file), "grown");
       files.close(file);
       // Opened again, nothing is cut.
       file = opened(files, "grown", Open::ReadWriteOrNew);
       EXPECT_EQ(files.length(file), 6);
       files.close(file);
     }},
    {"AnOpenOfAnExistingFileNeverMakesOne",
     [](HostUnderTest& host) {
       HostFiles& files = host.files();
       EXPECT_EQ(outcomeOf(files, "absent", Open::ReadExisting), Outcome::Missing);
       EXPECT_EQ(outcomeOf(files, "absent", Open::ReadWriteExisting), Outcome::Missing);
       EXPECT_FALSE(files.exists("absent"));
       // Even the open that may make a file does not make the folder for it.
       EXPECT_EQ(outcomeOf(files, "nofolder/absent", Open::ReadWriteOrNew), Outcome::Missing);
     }},
    {"NoFollowOpensTellLinksFoldersAndSpecialFilesApart",
     [](HostUnderTest& host) {
       HostFiles& files = host.files();
       host.writeFile("target", "meant");
       host.makeLink("link", "target");
       host.makeFolder("folder");
       // The result tells whether a fifo could be made; without one its check is left out.
       const bool fifo = host.makeFifo("fifo");
       for (Open how : {Open::ReadExisting, Open::ReadWriteExisting, Open::ReadWriteOrNewNoFollow}) {
         EXPECT_EQ(outcomeOf(files, "link", how), Outcome::Link) << static_cast<int>(how);
         EXPECT_EQ(outcomeOf(files, "folder", how), Outcome::NotFile) << static_cast<int>(how);
       }
       if (fifo) {
         // On POSIX a plain open of a fifo for reading waits for a writer, so a host that does not
         // guard against this would hang here instead of failing.
         EXPECT_EQ(outcomeOf(files, "fifo", Open::ReadExisting), Outcome::NotFile);
       }
       // The open that follows links opens what the link names.
       const HostFiles::Handle file = opened(files, "link", Open::ReadWriteOrNew);
       EXPECT_EQ(files.read(file, 0, 5), "meant");
       files.close(file);
       const HostFiles::Opened refused = files.open("link", Open::ReadExisting);
       EXPECT_NE(refused.reason.find("link"), std::string::npos) << refused.reason;
     }},
    {"AFoldersOwnDotIsThereAndAFilesIsNot",
     [](HostUnderTest& host) {
       // The run tells a configured folder from a file of that name by the folder's own
       // "."; a host that takes "file/." for the file would let a file pass as a folder.
       HostFiles& files = host.files();
       // No other call makes "sub": the helper has to create the missing folders of a path.
       host.writeFile("sub/file", "x");
       EXPECT_TRUE(files.exists("sub/."));
       EXPECT_FALSE(files.exists("sub/file/."));
       EXPECT_FALSE(files.exists("sub/absent/."));
     }},
    {"AnEntryExistsAsItselfAndANameListLeavesTheDotsOut",
     [](HostUnderTest& host) {
       HostFiles& files = host.files();
       host.makeLink("dangling", "nowhere");
       host.writeFile("sub/file", "x");
       // The link's target does not exist, so exists must look at the entry itself and not at what
       // it names.
       EXPECT_TRUE(files.exists("dangling"));
       EXPECT_TRUE(files.exists("sub/file"));
       EXPECT_TRUE(files.exists("sub"));
       EXPECT_FALSE(files.exists("sub/other"));
       std::optional<std::vector<std::string>> names = files.names("");
       ASSERT_TRUE(names);
       // The order of the names is not part of the contract, so they are sorted before the
       // comparison.
       std::sort(names->begin(), names->end());
       EXPECT_EQ(*names, (std::vector<std::string>{"dangling", "sub"}));
       EXPECT_EQ(files.names("sub"), std::vector<std::string>{"file"});
       // A missing folder and a plain file both give no list at all, which a caller can tell from
       // a list with nothing in it.
       EXPECT_FALSE(files.names("absent"));
       EXPECT_FALSE(files.names("sub/file"));
     }},
    {"AListingDescribesEachEntryAsItIs",
     [](HostUnderTest& host) {
       HostFiles& files = host.files();
       host.writeFile("box/file", "12345");
       host.makeFolder("box/folder");
       host.makeLink("box/link", "file");
       // Both listings must agree on the kinds of entry; the size (5 for "12345") and the time are
       // filled in by the detailed one, and the other leaves them at 0.
       for (bool detailed : {true, false}) {
         std::optional<std::vector<DirEntry>> entries = detailed ? files.list("box") : files.listNames("box");
         ASSERT_TRUE(entries);
         std::map<std::string, DirEntry> byName;
         for (const DirEntry& entry : *entries) byName[entry.name] = entry;
         // Checked before the lookups below, because operator[] on a map would quietly add an
         // empty entry for a missing name.
         ASSERT_EQ(byName.size(), 3u);
         EXPECT_TRUE(byName["file"].regular && !byName["file"].directory);
         EXPECT_TRUE(byName["folder"].directory && !byName["folder"].regular);
         // The link names a regular file, yet it is reported as neither kind: the listing does not
         // follow it.
         EXPECT_FALSE(byName["link"].directory || byName["link"].regular);
         EXPECT_EQ(byName["file"].size, detailed ? 5 : 0);
         EXPECT_EQ(byName["file"].modifiedNs > 0, detailed);
       }
       EXPECT_FALSE(files.list("box/file"));
       EXPECT_FALSE(files.listNames("absent"));
     }},
    {"ARenameReplacesAndTheNoReplaceRenameLeavesATakenName",
     [](HostUnderTest& host) {
       HostFiles& files = host.files();
       host.writeFile("a", "new");
       host.writeFile("b", "old");
       host.writeFile("c", "other");
       files.rename("a", "b");
       EXPECT_EQ(host.readFile("b"), "new");
       EXPECT_FALSE(files.exists("a"));
       // A taken name is an outcome here and not a Failure, and both files must keep their
       // content.
       EXPECT_EQ(files.renameNoReplace("c", "b").outcome, Outcome::Taken);
       EXPECT_EQ(host.readFile("b"), "new");
       EXPECT_EQ(host.readFile("c"), "other");
       EXPECT_EQ(files.renameNoReplace("c", "d").outcome, Outcome::Done);
       EXPECT_EQ(host.readFile("d"), "other");
       EXPECT_FALSE(files.exists("c"));
     }},
    {"AMissingFileIsAFailureThatNamesTheOperationAndThePath",
     [](HostUnderTest& host) {
       HostFiles& files = host.files();
       try {
         files.remove("absent");
         ADD_FAILURE() << "removed a missing file";
       } catch (const Failure& failure) {
         // The text has to carry the operation and the path together, so a failed run can be
         // understood from its message alone.
         EXPECT_NE(std::string(failure.what()).find("delete absent"), std::string::npos) << failure.what();
       }
       EXPECT_THROW(files.rename("absent", "other"), Failure);
       EXPECT_THROW(files.syncData({"absent"}), Failure);
       EXPECT_THROW(files.syncNames("absent"), Failure);
       host.writeFile("present", "x");
       files.remove("present");
       EXPECT_FALSE(files.exists("present"));
     }},
    {"ALockIsHeldUntilItsHandleCloses",
     [](HostUnderTest& host) {
       HostFiles& files = host.files();
       for (bool beside : {true, false}) {
         const HostFiles::Handle first = opened(files, "held", Open::ReadWriteOrNew);
         // Both handles belong to one process. A lock owned by the process, as POSIX fcntl record
         // locks are, would let the second one through.
         const HostFiles::Handle second = opened(files, "held", Open::ReadWriteOrNew);
         EXPECT_EQ(files.lock(first, false, beside).outcome, Outcome::Done);
         EXPECT_EQ(files.lock(second, false, beside).outcome, Outcome::Busy);
         files.close(first);
         // The handle that was refused can take the lock later without being opened again.
         EXPECT_EQ(files.lock(second, false, beside).outcome, Outcome::Done);
         files.close(second);
       }
     }},
    {"AFileThatLostItsNameIsNotLocked",
     [](HostUnderTest& host) {
       HostFiles& files = host.files();
       const HostFiles::Handle file = opened(files, "gone", Open::New);
       files.remove("gone");
       // The handle is still open, but whoever opens the name afresh gets another file, so a lock
       // on this one would keep nobody out. It is reported as Busy.
       EXPECT_EQ(files.lock(file, false, false).outcome, Outcome::Busy);
       files.close(file);
     }},
    {"TheProgramsFolderIsMadeOnceAndNeverALinkOrAFile",
     [](HostUnderTest& host) {
       HostFiles& files = host.files();
       EXPECT_EQ(files.makeFolderIn(".", "BAD").outcome, Outcome::Done);
       // A real folder that is already there is as good as a new one, so repeating the call gives
       // Done.
       EXPECT_EQ(files.makeFolderIn(".", "BAD").outcome, Outcome::Done);
       EXPECT_TRUE(files.names("BAD"));
       host.makeLink("LINKED", "BAD");
       host.writeFile("FILE", "x");
       // The link leads to a real folder, and is refused all the same.
       EXPECT_EQ(files.makeFolderIn(".", "LINKED").outcome, Outcome::NotFile);
       EXPECT_EQ(files.makeFolderIn(".", "FILE").outcome, Outcome::NotFile);
       // A missing parent is thrown as a Failure, unlike a name that is occupied by the wrong kind
       // of entry.
       EXPECT_THROW(files.makeFolderIn("absent", "BAD"), Failure);
     }},
    {"AMoveIntoASubFolderNeverReplacesNorGoesThroughALink",
     [](HostUnderTest& host) {
       HostFiles& files = host.files();
       host.makeFolder("in/BAD");
       host.makeLink("in/LINKED", "BAD");
       host.writeFile("in/p", "first");
       EXPECT_EQ(files.moveInto("in", "p", "BAD", "p").outcome, Outcome::Done);
       host.writeFile("in/p", "second");
       EXPECT_EQ(files.moveInto("in", "p", "BAD", "p").outcome, Outcome::Taken);
       // A link in place of the sub-folder and a sub-folder that is absent give the same outcome.
       EXPECT_EQ(files.moveInto("in", "p", "LINKED", "q").outcome, Outcome::Denied);
       EXPECT_EQ(files.moveInto("in", "p", "absent", "q").outcome, Outcome::Denied);
       EXPECT_EQ(host.readFile("in/BAD/p"), "first");
       // LINKED leads to BAD, so a move that followed it would have left q here.
       EXPECT_FALSE(files.exists("in/BAD/q"));
       // After three refusals the file must still be in its old place, whole, so that it can be
       // moved under a free name.
       EXPECT_EQ(files.moveInto("in", "p", "BAD", "p.1").outcome, Outcome::Done);
       EXPECT_EQ(host.readFile("in/BAD/p.1"), "second");
       EXPECT_FALSE(files.exists("in/p"));
     }},
    {"AFolderOfTheAccountMayChangeAndAMissingOneCannot",
     [](HostUnderTest& host) {
       HostFiles& files = host.files();
       host.makeFolder("mine");
       // No value means that the folder can change; otherwise the value is the reason, for a
       // missing folder exactly the system's text for ENOENT.
       EXPECT_FALSE(files.whyFolderCannotChange("."));
       EXPECT_FALSE(files.whyFolderCannotChange("mine"));
       EXPECT_EQ(files.whyFolderCannotChange("absent"), std::string(std::strerror(ENOENT)));
       // The two syncs have no result to compare: they pass by not throwing, as they must for a
       // missing path.
       files.syncNames("mine");
       host.writeFile("mine/f", "x");
       files.syncData({"mine/f"});
     }},
    {"FoldersOfAPathAreFoundThroughLinks",
     [](HostUnderTest& host) {
       HostFiles& files = host.files();
       host.makeFolder("srv/bbs");
       // On POSIX "c:" is an ordinary name, so a link can stand in for a DOS drive. Links are
       // followed in the folders of a path, even by opens that refuse one as the last part.
       host.makeLink("c:", "srv/bbs");
       const HostFiles::Handle file = opened(files, "c:/new", Open::ReadWriteOrNew);
       files.write(file, 0, "via");
       files.close(file);
       EXPECT_EQ(host.readFile("srv/bbs/new"), "via");
       EXPECT_EQ(contentOf(files, "c:/new"), "via");
       EXPECT_EQ(files.names("c:"), std::vector<std::string>{"new"});
       // From srv back up to the start, through the link to srv/bbs, past ".", and to the same
       // file.
       EXPECT_EQ(contentOf(files, "srv/../c:/./new"), "via");
     }},
    {"ARelativePathIsPutUnderTheCurrentFolderAndTheAccountsFoldersAreItsOwn",
     [](HostUnderTest& host) {
       HostFiles& files = host.files();
       const std::string here = files.absolutePath(".");
       ASSERT_FALSE(here.empty());
       EXPECT_EQ(here.front(), '/');
       EXPECT_EQ(files.absolutePath(""), here);
       // The current folder may be the root, which already ends in a slash: "/" gives "/in/p",
       // while "/t/x" gives "/t/x/in/p".
       EXPECT_EQ(files.absolutePath("in/p"), here + (here.back() == '/' ? "" : "/") + "in/p");
       EXPECT_EQ(files.absolutePath("/elsewhere/q"), "/elsewhere/q");
       host.makeFolder("mine");
       EXPECT_TRUE(files.exists(files.absolutePath("mine")));
       // Made by the account the program runs as: nobody else's, whether that is root or not.
       EXPECT_FALSE(files.otherOwnerWhenRoot("mine"));
       EXPECT_FALSE(files.otherOwnerWhenRoot("."));
       // A missing entry has no owner to report, so it gives the same answer as one's own.
       EXPECT_FALSE(files.otherOwnerWhenRoot("absent"));
     }},
};
  return rows;
}

}  // namespace qrb::test
