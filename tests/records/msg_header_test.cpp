/*
 * Checks the bytes of a message header, its date text and the control lines of its body. The
 * header is compared with bytes from the support builder, the others with literal text.
 */
#include <gtest/gtest.h>

#include "records/msg_header.h"
#include "platform/clock.h"
#include "support/message_bytes.h"

namespace qrb::test {
namespace {

TEST(MsgHeaderTest, FieldsStandAtTheirOffsets) {
  MsgHeader h;
  h.fromUserName = "QRB-IBBS";
  h.toUserName = "Quorba Slots";
  h.subject = "C:\\QUORBA\\IBBS\\DATA\\QRI00005.001";
  h.dateTime = "05 Mar 00  14:07:33";
  h.timesRead = 1;
  h.destZone = 3, h.destNet = 600, h.destNode = 7;
  h.origZone = 2, h.origNet = 250, h.origNode = 10;
  h.attribute = kCrashAttribute;
  std::string bytes = h.toBytes();
  ASSERT_EQ(bytes.size(), 190u);
  ExpectedMessage m{"C:\\QUORBA\\IBBS\\DATA\\QRI00005.001", 3, 600, 7, 2, 250, 10, 0x0193, "", ""};
  EXPECT_EQ(bytes, messageBytes(m).substr(0, 190));
  // The subject starts at 72 and its text has 32 characters, so the 40 bytes after it, up to 144,
  // must be zero.
  EXPECT_EQ(bytes.substr(72 + 32, 40), std::string(40, '\0'));
}

TEST(MsgHeaderTest, DateReadsDayMonthYearAndTime) {
  struct Case {
    DateTime at;
    const char* text;
  } cases[] = {
      {{2000, 3, 5, 14, 7, 33}, "05 Mar 00  14:07:33"},
      {{1999, 12, 31, 23, 59, 59}, "31 Dec 99  23:59:59"},
      {{2024, 1, 9, 0, 0, 5}, "09 Jan 24  00:00:05"},
  };
  for (const Case& c : cases) EXPECT_EQ(messageDateTime(c.at), c.text);
}

TEST(MsgHeaderTest, ControlLinesEndInLineFeedThenReturn) {
  // The literal is split before FLAGS because F is a hex digit and would join the \\x01 escape.
  EXPECT_EQ(messageBody("1:234/1", "1:234/5"),
            "\x01IBBS: 1:234/1 1:234/5\n\r\x01INTL 1:234/1 1:234/5\n\r\x01"
            "FLAGS KFS DIR\n\r\x01TID: QRB-IBBS 110\n\r");
  // The four lines take 24, 23, 16 and 20 bytes, each with its leading 0x01 and two end bytes.
  EXPECT_EQ(messageBody("1:234/1", "1:234/5").size(), 83u);
}

}  // namespace
}  // namespace qrb::test
