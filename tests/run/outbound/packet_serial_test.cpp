/*
 * Checks the two parts that make a packet's file name. nextPacketSerial reads the counter in
 * PACKET.CTL, advances it, writes it back and returns it as three digits; writeNodeIntoName then
 * puts the node number into the template built from a prefix and that serial. The counter lives in
 * the file alone, so these tests set it there and read it back.
 */
#include <gtest/gtest.h>

#include "run/outbound/packet_serial.h"
#include "records/packet_name.h"
#include "run/state/run_state.h"
#include "support/memory_platform.h"
#include "support/record_layouts.h"

namespace qrb::test {
namespace {

std::string int16Bytes(int16_t v) {
  std::string b(2, '\0');
  b.replace(0, 2, littleEndian(v, 2));
  return b;
}

// A missing or empty file counts as 0. Negative values start again at 001, just as 999 does.
TEST(PacketSerialTest, AdvancesFrom001To999AndStartsAgain) {
  struct Case {
    const char* stored;  // nullptr: no PACKET.CTL
    int16_t value;
    std::string serial;
    int16_t after;
  } cases[] = {
      {nullptr, 0, "001", 1}, {"", 0, "001", 1},          {"v", 0, "001", 1},   {"v", 1, "002", 2},
      {"v", 8, "009", 9},     {"v", 9, "010", 10},        {"v", 42, "043", 43}, {"v", 98, "099", 99},
      {"v", 99, "100", 100},  {"v", 998, "999", 999},     {"v", 999, "001", 1}, {"v", -7, "001", 1},
      {"v", -32768, "001", 1},
      // Beyond 999 only by an edit or damage: the serial starts again, so the packet name
      // stays an 8.3 name that the receiver's listing shows.
      {"v", 1000, "001", 1}, {"v", 1500, "001", 1}, {"v", 32767, "001", 1},
  };
  for (const Case& c : cases) {
    MemoryPlatform p;
    if (c.stored != nullptr) p.board.writeFile("PACKET.CTL", std::string(c.stored) == "v" ? int16Bytes(c.value) : "");
    RunState state(p.platform);
    // The serial sets no checkpoint of its own: the caller's code must still stand afterwards.
    state.checkpoint = "ERROR:004";
    EXPECT_EQ(nextPacketSerial(state), c.serial) << c.value;
    EXPECT_EQ(p.board.readFile("PACKET.CTL"), int16Bytes(c.after)) << c.value;
    EXPECT_EQ(state.checkpoint, "ERROR:004");
  }
}

// The two counter bytes are replaced in place; the rest of the file is not cut off.
TEST(PacketSerialTest, KeepsWhatFollowsTheCounter) {
  MemoryPlatform p;
  p.board.writeFile("PACKET.CTL", int16Bytes(41) + "xy");
  RunState state(p.platform);
  EXPECT_EQ(nextPacketSerial(state), "042");
  EXPECT_EQ(p.board.readFile("PACKET.CTL"), int16Bytes(42) + "xy");
}

// The number is written right-aligned over the zeros. Five characters fit, as in -9999; -10000
// needs six and overwrites the prefix's third letter, giving QR-10000.
TEST(PacketNameTest, NodeNumberEndsAtCharacterEight) {
  struct Case {
    const char* prefix;
    int node;
    const char* serial;
    const char* name;
  } cases[] = {
      {"QRI", 7, "001", "QRI00007.001"},     {"QRO", 12, "007", "QRO00012.007"},
      {"QRO", 32767, "007", "QRO32767.007"}, {"QRO", 0, "999", "QRO00000.999"},
      {"QRO", -5, "007", "QRO000-5.007"},    {"QRI", -9999, "010", "QRI-9999.010"},
      {"QRO", -10000, "007", "QR-10000.007"}, {"QRO", -32768, "001", "QR-32768.001"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(writeNodeIntoName(packetTemplate(c.prefix, c.serial), c.node), c.name);
  }
}

}  // namespace
}  // namespace qrb::test
