#include <gtest/gtest.h>

#include "exchange/score_record.h"
#include "support/test_board.h"
#include "support/view_run.h"

namespace qrb::test {
namespace {

std::string serialBytes(int16_t value) {
  std::string b(2, '\0');
  writeInt16(b, 0, value);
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
      {serialBytes(1500), "last serial 1500, next packet gets 1501"},
      {serialBytes(32767), "last serial 32767, next packet gets -32768"},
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

}  // namespace
}  // namespace qrb::test
