// Writes the seed inputs of the fuzz targets into fuzz/corpus/<target>/: the files the
// tests build their boards from, in the form each target reads its input.
// Usage: write_seeds <fuzz/corpus folder>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "records/high_score_record.h"
#include "records/league_records.h"
#include "platform/dir_command.h"
#include "records/config_record.h"
#include "support/fuzz_board.h"

using namespace qrb;
namespace fs = std::filesystem;

namespace {

// Set once by main before its first call of seed, which reads it for each path.
fs::path corpus;

// Truncating lets a second run replace the seeds, so two seeds of one target need different names.
// Binary mode keeps CR, LF and zero bytes exactly as the target must read them.
void seed(const std::string& target, const std::string& name, const std::string& bytes) {
  fs::create_directories(corpus / target);
  std::ofstream out(corpus / target / name, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Describes a file for wideListing without one on the disk. The caller gives size and time as
// fixed numbers, so neither depends on the machine that writes the seeds.
DirEntry file(const std::string& name, int64_t size, int64_t when) {
  DirEntry e;
  e.name = name;
  e.regular = true;
  e.size = size;
  e.modifiedNs = when;
  return e;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: write_seeds <corpus folder>\n");
    return 2;
  }
  corpus = argv[1];

  ConfigRecord node = fuzz::boardConfig(false);
  ConfigRecord hub = fuzz::boardConfig(true);
  ConfigRecord crash = node;
  crash.setByte(config::attachFlag, kFlagOn);
  seed("config_run_fuzz", "node.cfg", node.bytes());
  seed("config_run_fuzz", "coordinator.cfg", hub.bytes());
  seed("config_run_fuzz", "crash.cfg", crash.bytes());
  // 480 of the 506 bytes: the target still demands a full 506-byte record from it.
  seed("config_run_fuzz", "cut.cfg", node.bytes().substr(0, 480));
  ConfigRecord nulFolder = node;
  // The zero bytes come from the count constructor because a plain literal would end at the first
  // of them, and the folder text has to go on behind them.
  nulFolder.setText(config::netmailDirectory, std::string("C:\\QRB\\IB") + std::string(3, '\0') + ">");
  seed("config_run_fuzz", "nul-netmail.cfg", nulFolder.bytes());
  // 1012 bytes, twice a record. The target compares the whole file after each run, so the surplus
  // half must survive too.
  seed("config_run_fuzz", "long.cfg", hub.bytes() + std::string(506, 'x'));

  // The target splits at each line feed, so the closing one adds a third, empty text after the two
  // addresses.
  seed("parse_address_fuzz", "run", "1:234/5\n1:234/1\n");
  seed("parse_address_fuzz", "point", "2:250/10.1");
  seed("parse_address_fuzz", "signs", "-1:+2/-3\n 3: 4/ 5");
  // The short lines depend on their order: the target keeps one set of positions and numbers for
  // the whole input, so /7 is split with what 1:234/5 left behind.
  seed("parse_address_fuzz", "carried", "1:234/5\n/7\n:3\n12345");
  seed("parse_address_fuzz", "fraction", "1.5:2.5/3.5");

  seed("score_record_fuzz", "record", fuzz::sampleScores(1, "Fuzz Board"));

  // The target reads the listing back from the name behind the last " >", here DIR-INB.DAT.
  seed("dir_command_fuzz", "inbound", "dir /w C:\\QRB\\INBOUND\\*.* >DIR-INB.DAT");
  seed("dir_command_fuzz", "netmail", "dir /w C:\\QRB\\NETMAIL\\*.MSG >QRB-MSG.DAT");
  seed("dir_command_fuzz", "relative", "dir /w QRB\\INBOUND\\QRO?????.* >X");

  // ConsumeRandomLengthString reads a doubled backslash as one and stops at a backslash before any
  // other character. A raw C:\QRB would end the folder after "C:", so it goes through fuzzedPart;
  // the name is the plain remainder.
  seed("dos_path_fuzz", "packet", fuzz::fuzzedPart("C:\\QRB\\INBOUND") + "QRO00005.001");
  seed("dos_path_fuzz", "dots", fuzz::fuzzedPart("C:\\QRB\\INBOUND") + "..");

  // The sizes match the files the target puts on its board: 814 is 11 records of 74 bytes, 740 is
  // ten, and 12 is the length of the README text.
  std::vector<DirEntry> inbound = {file("QRO00005.001", 814, 1), file("QRO00009.001", 740, 2),
                                   file("QRI00005.001", 740, 3), file("README.TXT", 12, 4)};
  std::string inboundListing = wideListing("C:\\QRB\\INBOUND", "*.*", inbound);
  // The target takes the board from the lowest bit of the first byte: 0 gives a node, 1 the
  // co-ordinator.
  seed("inbound_listing_fuzz", "node", std::string(1, '\0') + inboundListing);
  seed("inbound_listing_fuzz", "coordinator", std::string(1, '\1') + inboundListing);
  seed("inbound_listing_fuzz", "empty", std::string(1, '\0') + wideListing("C:\\QRB\\INBOUND", "*.*", {{}}));

  std::vector<DirEntry> netmail = {file("1.MSG", 18, 1), file("7.MSG", 20, 2), file("2147483647.MSG", 25, 3),
                                   file("0.MSG", 5, 4)};
  seed("netmail_listing_fuzz", "stored", wideListing("C:\\QRB\\NETMAIL", "*.MSG", netmail));
  // Names only message 0, while the target's folder holds 1, 7 and 2147483647, none of which may
  // be written over.
  seed("netmail_listing_fuzz", "probe", wideListing("C:\\QRB\\NETMAIL", "*.MSG", {{file("0.MSG", 5, 4)}}));

  // The explicit length keeps the zero byte. The low byte comes first: 0x29 is 41.
  std::string serial41("\x29\x00", 2);
  seed("node_outbound_fuzz", "three", fuzz::fuzzedPart(serial41) + fuzz::sampleScores(3, ""));
  // 0xe7 0x03 is 999, the last serial the target accepts, so the next one cannot simply be one
  // higher.
  seed("node_outbound_fuzz", "wrap", fuzz::fuzzedPart("\xe7\x03") + fuzz::sampleScores(10, "Old Name"));
  seed("node_outbound_fuzz", "edited-serial", fuzz::fuzzedPart("\xdc\x05") + fuzz::sampleScores(1, ""));
  // 100 bytes hold one whole record of 74 and 26 bytes over; the target expects a packet of just
  // the 74.
  seed("node_outbound_fuzz", "cut", fuzz::fuzzedPart("") + fuzz::sampleScores(2, "").substr(0, 100));

  const std::string nodes = fuzz::sampleNodeList();
  const std::string index = fuzz::sampleLeagueIndex();
  const std::string league = fuzz::sampleLeagueData();
  const std::string node5 = fuzz::sampleScores(10, "Fuzz Board");
  // Joins the leading parts in the order given, which must be the order of the target's Consume
  // calls. The last part is added outside, unencoded, because the target takes it as all remaining
  // bytes.
  auto parts = [](std::initializer_list<std::string> list) {
    std::string out;
    for (const std::string& part : list) out += fuzz::fuzzedPart(part);
    return out;
  };
  seed("coordinator_inbound_fuzz", "filed", parts({nodes, index, league}) + node5);
  seed("coordinator_inbound_fuzz", "new-league", parts({nodes, "", ""}) + node5);
  seed("coordinator_inbound_fuzz", "foreign", parts({nodes, index, league}) + fuzz::sampleScores(10, "Someone"));
  seed("coordinator_inbound_fuzz", "short", parts({nodes, index, league}) + "x");

  HighScoreRecord best{"Old Board", "Old Player", 99999};
  seed("coordinator_outbound_fuzz", "ranked", parts({nodes, index, league, best.toBytes()}) +
                                              fuzz::sampleScores(5, ""));
  seed("coordinator_outbound_fuzz", "first", parts({nodes, "", "", ""}) + fuzz::sampleScores(3, ""));
  // The list holds only node 1, which the target does not count among the others, so a normal end
  // must send no packet and no message.
  seed("coordinator_outbound_fuzz", "alone", parts({NodeRecord{1, 234, 1, "Fuzz Hub"}.toBytes(), "", "", ""}) +
                                             fuzz::sampleScores(1, ""));

  seed("input_item_fuzz", "plain", "   c:\\bbs\\quorba\xe4  ");
  // The blanks inside the quotes and the comma belong to the item; only the two blanks behind the
  // closing quote do not.
  seed("input_item_fuzz", "quoted", "\"  Smith, John's BBS \"  ");
  seed("input_item_fuzz", "open-quote", "\"No closing quote, here");
  seed("input_item_fuzz", "comma", "Smith, John");
  seed("input_item_fuzz", "behind", "\"Smith\" John");

  const std::string saved(1, '\0');
  seed("setup_keys_fuzz", "fields", saved + "C\nC\n   c:\\bbs\\quorba\xe4  \nh\n\t d:\\logs\nK\nAnn de Vries\nQ\nQ");
  seed("setup_keys_fuzz", "address", saved + "C\nA\n2:250/105\nB\n2:250/1\nI\nJ\nQ\nQ");
  seed("setup_keys_fuzz", "redo", saved + "C\nK\nSmith, John\n\"Smith, John\"\nX\nQ");
  seed("setup_keys_fuzz", "compile", saved + "N x Q");
  seed("setup_keys_fuzz", "fresh", std::string(1, '\1') + "N x C\nL\nNew Board\nQ\nQ");

  seed("node_list_fuzz", "three", "1:100/1\r\nFirst BBS\r\n1:100/2   \r\nSecond BBS   \r\n2:200/3\r\nThird BBS\r\n");
  seed("node_list_fuzz", "carried", "1:100/1\nFirst\n/2\nSecond\n");
  // Three lines make one pair and an address without its name.
  seed("node_list_fuzz", "no-name", "1:100/1\r\nFirst BBS\r\n1:100/2\r\n");
  seed("node_list_fuzz", "bad-address", "1:100/1\r\nFirst BBS\r\n100\r\nSecond\r\n");

  seed("node_packet_fuzz", "ranked", fuzz::sampleScores(11, "Fuzz Hub"));
  // 200 bytes are two whole records (148) and 52 bytes over, which must not reach the installed
  // list.
  seed("node_packet_fuzz", "cut", fuzz::sampleScores(3, "Fuzz Hub").substr(0, 200));
  seed("node_packet_fuzz", "one-byte", "x");

  // The viewer: the last byte picks the name (see view_file_fuzz.cpp), the rest is the file.
  auto viewed = [](int name, const std::string& bytes) { return bytes + std::string(1, static_cast<char>(name)); };
  seed("view_file_fuzz", "local-list", viewed(0, fuzz::sampleScores(3, "")));
  seed("view_file_fuzz", "node-packet", viewed(3, fuzz::sampleScores(10, "Fuzz Board")));
  seed("view_file_fuzz", "league-data", viewed(6, league));
  seed("view_file_fuzz", "league-index", viewed(7, index));
  seed("view_file_fuzz", "node-list", viewed(8, nodes));
  seed("view_file_fuzz", "high-score", viewed(9, best.toBytes()));
  seed("view_file_fuzz", "config", viewed(10, hub.bytes()));
  seed("view_file_fuzz", "serial", viewed(11, std::string("\x29\x00", 2)));
  return 0;
}
