#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>

#include "run/netmail/message_numbering.h"
#include "platform/dir_command.h"
#include "platform/failure.h"
#include "support/board_state.h"
#include "support/listing_command.h"
#include "support/memory_platform.h"
#include "support/test_board.h"
#include "support/tidying_files.h"

namespace qrb::test {
namespace {

constexpr int64_t kSecondNs = 1000000000;
constexpr int64_t kDayNs = 24 * 3600 * kSecondNs;

struct NumberingBoard {
  NumberingBoard() {
    p.makeBoardFolders();
    useBoard(state, boardConfig(dir.path()));
  }
  std::string netmail() const { return dir.path() + "/netmail"; }
  // Stored messages, the i-th one older than the (i+1)-th, so the listing keeps this order.
  void store(const std::vector<std::string>& names) {
    const int64_t now = dir.files.host().time();
    int64_t t = now - kDayNs;
    for (const std::string& name : names) {
      dir.files.host().setTime(t);
      dir.writeFile(netmail() + "/" + name, std::string(190, 'h'));
      t += kSecondNs;
    }
    dir.files.host().setTime(now);
  }
  // Only the board's own files are left in the current folder and the netmail folder.
  void expectNoWorkFiles(const std::vector<std::string>& stored) {
    EXPECT_FALSE(dir.fileExists("QRB-MSG.DAT"));
    EXPECT_FALSE(dir.fileExists("QRB-MSG.TMP"));
    std::vector<std::string> sorted = stored;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(dir.listNames(netmail()), sorted);
  }
  MemoryPlatform p;
  MemoryBoard& dir = p.board;
  RunState state{p.platform};
};

// In the tables, `counter` is one above the highest stored number; the run's first
// message takes the number after it.
TEST(MessageNumberingTest, CounterEndsAboveEveryStoredNumber) {
  struct Case {
    std::vector<std::string> stored;
    int32_t counter;
  } cases[] = {
      {{}, 1},                                                   // only the probe is listed
      {{"1.MSG", "2.MSG", "3.MSG", "10.MSG", "4.MSG"}, 11},      // one full line
      {{"41.msg", "7.msg", "12.Msg"}, 42},                       // host names in lower case
      {{"1.MSG", "2.MSG", "3.MSG", "4.MSG", "5.MSG", "12345678.MSG"}, 12345679},  // lone long name last
      {{"9.MSG", "8.MSG", "7.MSG", "6.MSG", "5.MSG", "4.MSG", "3.MSG", "2.MSG", "1.MSG", "10000.MSG", "11.MSG"},
       10001},
      {{"README.TXT", "ABC.MSG", "12.PKT"}, 1},                  // no number, or not a message
      {{"5.MSG", "123456789.MSG"}, 6},                           // a base of nine: no DOS name
  };
  for (const Case& c : cases) {
    NumberingBoard b;
    b.store(c.stored);
    EXPECT_EQ(nextMessageNumber(b.state), c.counter + 1) << c.stored.size();
    EXPECT_EQ(b.state.runningMaximum, c.counter - 1);
    EXPECT_EQ(b.state.checkpoint, "ERROR:034");
    b.expectNoWorkFiles(c.stored);
  }
}

// The netmail folder is read once per run: a later call continues from the first one's
// result without a file operation, whatever the folder holds meanwhile (a number taken
// meanwhile is refused by the rename that gives each message its number).
TEST(MessageNumberingTest, ALaterCallOfTheRunContinuesFromTheFirst) {
  NumberingBoard b;
  b.store({"40.MSG", "41.MSG"});
  EXPECT_EQ(nextMessageNumber(b.state), 43);
  b.dir.remove(b.netmail() + "/41.MSG");
  b.store({"50.msg"});
  const long before = b.p.files.operations();
  EXPECT_EQ(nextMessageNumber(b.state), 43);
  EXPECT_EQ(b.p.files.operations(), before);

  RunState next(b.p.platform);  // the next run reads the folder again
  useBoard(next, b.state.config);
  EXPECT_EQ(nextMessageNumber(next), 52);
}

// The numbering tidies away what stopped runs left in the netmail folder (an unfinished
// message, a probe's scratch file), found in the one read of the folder that its listing
// makes; a scratch file whose writer is at work stays.
TEST(MessageNumberingTest, TheListingsReadOfTheFolderTidiesAwayDeadScratchFiles) {
  NumberingBoard b;
  b.store({"3.msg"});
  b.dir.writeFile(b.netmail() + "/.qrb-message.new", std::string(190, 'h'));
  b.dir.writeFile(b.netmail() + "/.qrb-4242-0badcafe.new", "*****");
  const std::string alive = b.netmail() + "/.qrb-77-12345678.new";
  b.dir.writeFile(alive, std::string(190, 'a'));
  const FileSystem::Handle held = b.dir.hold(alive);
  struct CountedReads : FaultyFileSystem {
    using FaultyFileSystem::FaultyFileSystem;
    std::optional<std::vector<DirEntry>> listNames(std::string_view folder) override {
      ++reads;
      return FaultyFileSystem::listNames(folder);
    }
    std::optional<std::vector<DirEntry>> list(std::string_view folder) override {
      ++reads;
      return FaultyFileSystem::list(folder);
    }
    int reads = 0;
  } files(b.dir.files);
  DirCommand dir(files);
  Platform platform{b.p.screen, b.p.keys, b.p.clock, files, dir};
  RunState state(platform);
  useBoard(state, b.state.config);
  const int64_t first = nextMessageNumber(state);
  b.dir.release(held);
  EXPECT_EQ(first, 5);
  EXPECT_EQ(b.dir.listNames(b.netmail()), (std::vector<std::string>{".qrb-77-12345678.new", "3.msg"}));
  EXPECT_EQ(files.reads, 1);

  // A listing made by another program tells nothing of the scratch files: the folder is
  // read for them.
  NumberingBoard c;
  c.dir.writeFile(c.netmail() + "/.qrb-message.new", std::string(190, 'h'));
  ListingCommand dos(c.dir, "5.MSG\r\n");
  Platform other{c.p.screen, c.p.keys, c.p.clock, c.p.files, dos};
  RunState run(other);
  useBoard(run, c.state.config);
  EXPECT_EQ(nextMessageNumber(run), 7);
  EXPECT_EQ(c.dir.listNames(c.netmail()), std::vector<std::string>{});
}

TEST(MessageNumberingTest, AnExistingZeroMessageIsNeitherWrittenNorDeleted) {
  NumberingBoard b;
  b.store({"0.msg", "3.msg"});
  EXPECT_EQ(nextMessageNumber(b.state), 5);
  EXPECT_EQ(b.dir.readFile(b.netmail() + "/0.msg"), std::string(190, 'h'));
}

// A probe that a stopped run could not delete is ours, whatever its case: it is written
// again and deleted, so no broken message stays for the mailer. Anything else is kept.
TEST(MessageNumberingTest, AProbeLeftByAStoppedRunIsTakenAway) {
  struct Case {
    std::string name, bytes;
    bool kept;
  } cases[] = {
      {"0.MSG", "*****", false}, {"0.msg", "", false},       {"0.MSG", "***", false},
      {"0.MSG", "****x", true},  {"0.MSG", "******", true},  {"0.msg", std::string(190, '*'), true},
  };
  for (const Case& c : cases) {
    NumberingBoard b;
    b.dir.writeFile(b.netmail() + "/" + c.name, c.bytes);
    b.store({"3.msg"});
    EXPECT_EQ(nextMessageNumber(b.state), 5) << c.bytes;
    EXPECT_EQ(b.dir.fileExists(b.netmail() + "/" + c.name), c.kept) << c.bytes;
    if (c.kept) {
      EXPECT_EQ(b.dir.readFile(b.netmail() + "/" + c.name), c.bytes);
    }
  }
}

// Another run's probe (another board sharing the netmail folder, say) is held locked
// while that run lists the folder: it is neither read, written nor deleted, and this run
// ends without a failure; once its holder has let it go, the next run takes it away.
// One deleted by somebody else before this run deletes its own is just as well.
TEST(MessageNumberingTest, AProbeThatAnotherRunHoldsIsLeftToIt) {
  NumberingBoard b;
  b.store({"3.msg"});
  const std::string probe = b.netmail() + "/0.MSG";
  b.dir.writeFile(probe, "*****");
  const FileSystem::Handle held = b.dir.hold(probe);
  EXPECT_EQ(nextMessageNumber(b.state), 5);
  EXPECT_EQ(b.dir.readFile(probe), "*****");
  b.dir.release(held);

  RunState next(b.p.platform);
  useBoard(next, b.state.config);
  nextMessageNumber(next);
  EXPECT_FALSE(b.dir.fileExists(probe)) << "a probe nobody holds is a stopped run's";

  // The own probe gone before the run deletes it: a listing command takes it away.
  struct TakingProbe : CommandInterpreter {
    TakingProbe(FileSystem& files, MemoryBoard& board, std::string probe)
        : listing(files), board(board), probe(std::move(probe)) {}
    void run(std::string_view line, ListingOrder order) override {
      listing.run(line, order);
      board.remove(probe);
    }
    DirCommand listing;
    MemoryBoard& board;
    std::string probe;
  };
  NumberingBoard c;
  c.store({"3.msg"});
  TakingProbe taking(c.p.files, c.dir, c.netmail() + "/0.MSG");
  Platform platform{c.p.screen, c.p.keys, c.p.clock, c.p.files, taking};
  RunState state(platform);
  useBoard(state, boardConfig(c.dir.path()));
  EXPECT_EQ(nextMessageNumber(state), 5);
  EXPECT_FALSE(c.dir.fileExists(taking.probe));

  // The other run tidies the folder the moment this one lets go of a file: the scratch
  // file of a probe that found its name taken is gone by then, never left for the other
  // run to delete under it.
  NumberingBoard d;
  d.store({"3.msg"});
  d.dir.writeFile(d.netmail() + "/0.MSG", "*****");
  const FileSystem::Handle othersProbe = d.dir.hold(d.netmail() + "/0.MSG");
  HostFileSystem otherRun(d.dir.files.host());
  TidyingFiles tidying(d.dir.files, otherRun, d.netmail());
  DirCommand tidyingListing(tidying);
  Platform tidied{d.p.screen, d.p.keys, d.p.clock, tidying, tidyingListing};
  RunState beside(tidied);
  useBoard(beside, d.state.config);
  EXPECT_EQ(nextMessageNumber(beside), 5);
  d.dir.release(othersProbe);
  EXPECT_EQ(d.dir.listNames(d.netmail()), (std::vector<std::string>{"0.MSG", "3.msg"}));
}

TEST(MessageNumberingTest, PiecesLeftByAnInterruptedRunCountToo) {
  NumberingBoard b;
  b.dir.writeFile("QRB-MSG.TMP", "500.MSG     ");
  b.store({"3.MSG"});
  EXPECT_EQ(nextMessageNumber(b.state), 502);
  EXPECT_FALSE(b.dir.fileExists("QRB-MSG.TMP"));
}

// A leftover cut inside a record: the pieces start at the record that length / 12 + 1
// rounds to (halves to even) and follow one another, so 17 bytes put the first piece over
// the cut record and 30 bytes put it behind the cut record, whose number then counts.
TEST(MessageNumberingTest, PiecesFollowALeftoverCutInsideARecord) {
  struct Case {
    std::string leftover;
    int32_t counter;
  } cases[] = {
      {"500.MSG     12345", 901},
      {"500.MSG     700.MSG     123456", 123457},
  };
  for (const Case& c : cases) {
    NumberingBoard b;
    b.dir.writeFile("QRB-MSG.TMP", c.leftover);
    b.store({"3.MSG", "900.MSG"});
    EXPECT_EQ(nextMessageNumber(b.state), c.counter + 1) << c.leftover;
  }
}

// Listings captured from a real DOS shell: all names on one line, the footer glued on
// behind the last name when their count is a multiple of five.
TEST(MessageNumberingTest, ReadsRealDosListings) {
  struct Case {
    const char* fixture;
    int32_t counter;
  } cases[] = {
      {"case1-nomsg.txt", 1},  {"case1-nomsg-all.txt", 1}, {"case2-zero.txt", 1},
      {"case3-five.txt", 11},  {"case4-many.txt", 10000},  {"case4s-short.txt", 124},
      {"case5-inbound.txt", 1}, {"case6-nodir-msg.txt", 1}, {"extra-hostnames.txt", 1},
  };
  for (const Case& c : cases) {
    NumberingBoard b;
    ListingCommand dos(b.dir, readFile(fixturesPath() + "/dirw/" + c.fixture));
    Platform platform{b.p.screen, b.p.keys, b.p.clock, b.p.files, dos};
    RunState state(platform);
    useBoard(state, b.state.config);
    EXPECT_EQ(nextMessageNumber(state), c.counter + 1) << c.fixture;
    ASSERT_EQ(dos.commands.size(), 1u);
    EXPECT_EQ(dos.commands[0], "dir /w " + b.netmail() + "\\*.MSG >QRB-MSG.DAT");
    EXPECT_EQ(dos.orders[0], ListingOrder::AsStored);  // only the highest number counts
    b.expectNoWorkFiles({});
  }
}

// The program's own listing command, made to list in the order given here whatever its
// reader asks for.
class ListingInOrder : public CommandInterpreter {
 public:
  ListingInOrder(DirCommand& real, ListingOrder order) : real_(real), order_(order) {}
  void run(std::string_view commandLine, ListingOrder) override { real_.run(commandLine, order_); }

 private:
  DirCommand& real_;
  ListingOrder order_;
};

// Stores files and folders under the given host names in a random order, with random
// modification times, so that the folder's order, the oldest-first order and the order
// of the numbers all differ.
void storeShuffled(MemoryBoard& board, const std::string& folder, std::vector<std::string> names,
                   std::vector<std::string> folders, unsigned seed) {
  std::mt19937 random(seed);
  std::shuffle(names.begin(), names.end(), random);
  const int64_t now = board.files.host().time();
  const int64_t base = now - 365 * kDayNs;
  std::uniform_int_distribution<int> seconds(0, 1000000);
  for (const std::string& name : names) {
    board.files.host().setTime(base + seconds(random) * kSecondNs);
    board.writeFile(folder + "/" + name, std::string(190, 'h'));
  }
  board.files.host().setTime(now);
  for (const std::string& name : folders) board.makeDirs(folder + "/" + name);
}

// The counter (one above the highest stored number) that one call makes over the
// board's netmail folder with the listing in the order given.
int32_t counterWith(NumberingBoard& b, ListingOrder order) {
  ListingInOrder listing(b.p.commands, order);
  Platform platform{b.p.screen, b.p.keys, b.p.clock, b.p.files, listing};
  RunState state(platform);
  useBoard(state, b.state.config);
  return nextMessageNumber(state) - 1;
}

// The listing in the folder's own order gives the numbering the same result as the
// oldest-first one: over the folders that the real DOS listings were made of (with the
// counter read from those listings), and over 10,000 messages stored in random order.
TEST(MessageNumberingTest, TheListingInStoredOrderGivesTheSameCounterAsTheOrderedOne) {
  std::vector<std::string> many;
  for (int k = 1; k <= 10000; ++k) many.push_back(std::to_string(k) + (k % 3 == 0 ? ".msg" : ".MSG"));
  many.insert(many.end(), {"README.TXT", "12345.PKT", "123456789.MSG", "x.msg"});
  std::vector<std::string> upTo23;
  for (int k = 1; k <= 23; ++k) upTo23.push_back(std::to_string(k) + ".MSG");
  auto with = [](std::vector<std::string> names, std::initializer_list<const char*> more) {
    names.insert(names.end(), more.begin(), more.end());
    return names;
  };
  struct Case {
    const char* what;  // the fixture whose folder this is
    std::vector<std::string> files, folders;
    int32_t counter;
  } cases[] = {
      {"case1-nomsg.txt", {}, {}, 1},
      {"case2-zero.txt", {"0.MSG"}, {}, 1},
      {"case3-five.txt", {"1.MSG", "2.MSG", "3.MSG", "10.MSG", "4.MSG"}, {}, 11},
      {"case4-many.txt", with(upTo23, {"123.MSG", "9999.MSG"}), {}, 10000},
      {"case4s-short.txt", with(upTo23, {"123.MSG"}), {}, 124},
      {"case5-inbound.txt",
       {"QRI00012.ABC", "QRI00034.001", "QRO00012.004", "QRO00012.005", "QRO00012.006", "README.TXT", "XQRI0001.ZIP"},
       {"SUB"},
       1},
      {"extra-hostnames.txt",
       {"AB.C", ".hidden", "longfilename.txt", "Mixed.Msg", "NOEXT", "two words.msg"},
       {"abcdefgh.ijk", "ZDIR", "77.MSG"},
       1},
      {"10,000 messages", many, {"99999.MSG"}, 10001},
  };
  unsigned seed = 1;
  for (const Case& c : cases) {
    NumberingBoard b;
    storeShuffled(b.dir, b.netmail(), c.files, c.folders, seed++);
    if (c.what[0] != '1') {
      ListingCommand dos(b.dir, readFile(fixturesPath() + "/dirw/" + c.what));
      Platform platform{b.p.screen, b.p.keys, b.p.clock, b.p.files, dos};
      RunState state(platform);
      useBoard(state, b.state.config);
      EXPECT_EQ(nextMessageNumber(state), c.counter + 1) << c.what << ": the real DOS listing";
    }
    EXPECT_EQ(counterWith(b, ListingOrder::OldestFirst), c.counter) << c.what;
    EXPECT_EQ(counterWith(b, ListingOrder::AsStored), c.counter) << c.what;
    std::vector<std::string> stored = c.files;
    stored.insert(stored.end(), c.folders.begin(), c.folders.end());
    b.expectNoWorkFiles(stored);
  }
}

TEST(MessageNumberingTest, SkipsLinesThatBeginWithABlank) {
  NumberingBoard b;
  ListingCommand dos(b.dir, " Volume 77.MSG\r\n 88.MSG\r\n5.MSG           \r\n\r\n    1 file(s)  99.MSG\r\n");
  Platform platform{b.p.screen, b.p.keys, b.p.clock, b.p.files, dos};
  RunState state(platform);
  useBoard(state, b.state.config);
  EXPECT_EQ(nextMessageNumber(state), 7);
}

TEST(MessageNumberingTest, FailuresCarryTheCodeOfTheirStep) {
  {
    NumberingBoard b;  // no netmail folder
    b.dir.removeAll(b.netmail());
    EXPECT_THROW(nextMessageNumber(b.state), Failure);
    EXPECT_EQ(b.state.checkpoint, "ERROR:031");
  }
  {
    NumberingBoard b;  // the command writes no listing
    ListingCommand silent(b.dir, "", false);
    Platform platform{b.p.screen, b.p.keys, b.p.clock, b.p.files, silent};
    RunState state(platform);
    useBoard(state, b.state.config);
    EXPECT_THROW(nextMessageNumber(state), Failure);
    EXPECT_EQ(state.checkpoint, "ERROR:033");
    EXPECT_EQ(b.dir.listNames(b.netmail()), std::vector<std::string>{});  // the probe is gone
  }
  {
    NumberingBoard b;  // a number beyond 32 bits
    b.dir.writeFile("QRB-MSG.TMP", "99999999999 ");
    EXPECT_THROW(nextMessageNumber(b.state), Failure);
    EXPECT_EQ(b.state.checkpoint, "ERROR:034");
  }
}

TEST(MessageNumberingTest, EveryFileStepFailsUnderItsCode) {
  // Walk a fault through every file operation of one call over a folder with a message
  // and a scratch file left by a stopped run.
  std::set<std::string> codes;
  int listings = 0;
  for (long n = 1;; ++n) {
    NumberingBoard b;
    b.store({"7.MSG"});
    b.dir.writeFile(b.netmail() + "/.qrb-message.new", std::string(190, 'h'));
    b.p.files.failAt(b.p.files.operations() + n);
    int64_t first = 0;
    try {
      first = nextMessageNumber(b.state);
    } catch (const Failure&) {
      codes.emplace(b.state.checkpoint);
      if (b.p.files.failed().rfind("list ", 0) == 0) {
        ++listings;  // the folder's names, read for the listing
        EXPECT_EQ(b.state.checkpoint, "ERROR:032");
      }
      continue;
    }
    EXPECT_EQ(first, 9);
    EXPECT_EQ(b.dir.listNames(b.netmail()), std::vector<std::string>{"7.MSG"});
    break;
  }
  EXPECT_EQ(codes, (std::set<std::string>{"ERROR:031", "ERROR:032", "ERROR:033", "ERROR:034", "ERROR:035"}));
  EXPECT_EQ(listings, 1);
}

}  // namespace
}  // namespace qrb::test
