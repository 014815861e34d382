#include <gtest/gtest.h>

#include "run/outbound/packet_serial.h"
#include "run/state/run_state.h"
#include "support/test_board.h"
#include "support/view_run.h"
#include "support/record_layouts.h"
#include "view/packet_serial_view.h"

namespace qrb::test {
namespace {

std::string serialBytes(int16_t value) {
  std::string b(2, '\0');
  b.replace(0, 2, littleEndian(value, 2));
  return b;
}

TEST(PacketSerialViewTest, ShowsTheLastSerialAndTheNextOne) {
  TempDir dir;
  struct Case {
    std::string bytes;
    const char* summary;
  } cases[] = {
      {"", "last serial 0 (empty file), next packet gets 001"},
      {serialBytes(0), "last serial 0, next packet gets 001"},
      {serialBytes(42), "last serial 42, next packet gets 043"},
      {serialBytes(998), "last serial 998, next packet gets 999"},
      {serialBytes(999), "last serial 999, next packet gets 001"},
      {serialBytes(-3), "last serial -3, next packet gets 001"},
      // Beyond 998 the program starts again at 001, and the viewer says what it does.
      {serialBytes(1000), "last serial 1000, next packet gets 001"},
      {serialBytes(1500), "last serial 1500, next packet gets 001"},
      {serialBytes(32767), "last serial 32767, next packet gets 001"},
  };
  for (const Case& c : cases) {
    writeFile("PACKET.CTL", c.bytes);
    ViewerRun run = runViewerWith({"PACKET.CTL"});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out.substr(0, run.out.find('\n')), std::string("PACKET.CTL: the packet serial, ") + c.summary);
  }
  writeFile("PACKET.CTL", serialBytes(7));
  ViewerRun run = runViewerWith({"--json", "PACKET.CTL"});
  EXPECT_NE(run.out.find("\"serial\": 7,\n  \"next\": \"008\","), std::string::npos) << run.out;
}

// For every stored counter the viewer names the serial that the next outbound run gives
// its packet.
TEST(PacketSerialViewTest, TheNextSerialIsTheOneTheProgramGives) {
  TempDir dir;
  TestPlatform p;
  RunState state(p.platform);
  // Both ends of the range, around each change of width and around the wrap, and a
  // spread of everything between.
  std::vector<int> values{-32768, -32767, 32766, 32767};
  for (int from : {-3, 7, 97, 995}) {
    for (int v = from; v <= from + 8; ++v) values.push_back(v);
  }
  for (int v = -32000; v <= 32000; v += 997) values.push_back(v);
  for (int v : values) {
    const std::string stored = serialBytes(static_cast<int16_t>(v));
    writeFile("PACKET.CTL", stored);
    const view::FileView view = view::viewPacketSerial(stored);
    const view::JsonValue* next = view.json.find("next");
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(next->dump(), view::jsonString(nextPacketSerial(state))) << v;
  }
}

}  // namespace
}  // namespace qrb::test
