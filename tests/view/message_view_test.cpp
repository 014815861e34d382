/*
 * Checks the view of a stored netmail message: the fixed header as a table of offsets, the names
 * of the attribute bits, and the body cut into lines with their kind and line end. The messages
 * are put together byte by byte from a shared header, followed by either a body of control lines
 * or one with mixed line ends, a NUL and bytes after it.
 */
#include "view/message_view.h"

#include <gtest/gtest.h>

#include "support/test_board.h"
#include "support/view_run.h"
#include "support/record_layouts.h"

namespace qrb::test {
namespace {

// A header as the netmail writer fills it: from 1:234/5 to 1:234/1, crash.
std::string header(uint16_t attribute) {
  // The text fields are padded with NULs to 36, 36, 72 and 20 bytes, which puts the numbers at
  // offset 164. With their 26 bytes the header is 190 long, and a change to any width would shift
  // every offset after it.
  std::string h;
  h += std::string("QRB-IBBS") + std::string(28, '\0');
  h += std::string("Quorba Slots") + std::string(24, '\0');
  std::string subject = "C:\\QUORBA\\IBBS\\DATA\\QRI00005.001";
  h += subject + std::string(72 - subject.size(), '\0');
  h += std::string("05 Mar 00  14:07:33") + '\0';
  std::string numbers(26, '\0');
  // Thirteen 16-bit values in file order, destination node before origin node. The attribute is
  // the twelfth, at 164 + 11 * 2 = 186. The cast keeps its bits, so 0x8000 is stored whole
  // although it is negative as a signed number.
  const int16_t values[] = {1, 1, 5, 0, 234, 234, 1, 1, 0, 0, 0, static_cast<int16_t>(attribute), 0};
  for (size_t i = 0; i < 13; ++i) numbers.replace(i * 2, 2, littleEndian(values[i], 2));
  return h + numbers;
}

// Each line starts with byte 1 and ends in LF CR. The literal is split before FLAGS because F is a
// hex digit and would otherwise be read as part of the \x01 escape.
const std::string kBody =
    "\x01IBBS: 1:234/1 1:234/5\n\r\x01INTL 1:234/1 1:234/5\n\r\x01" "FLAGS KFS DIR\n\r\x01TID: QRB-IBBS 110\n\r";

TEST(MessageViewTest, ShowsHeaderFieldsAttributeBitsAndControlLines) {
  TempDir dir;
  std::string message = header(403) + kBody;
  // Guards the test data: header and four control lines must add up before the output is worth
  // comparing. 403 is 1 + 2 + 16 + 128 + 256, which gives the five names expected below.
  ASSERT_EQ(message.size(), 190u + 24 + 23 + 16 + 20);
  writeFile("43.MSG", message);
  ViewerRun run = runViewerWith({"43.MSG"});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out,
            "43.MSG: a stored netmail message, from 1:234/5 to 1:234/1, 4 lines\n"
            "  Offset  Field         Value\n"
            "  ------  ------------  -----------------------------------------------------------\n"
            "       0  fromUserName  \"QRB-IBBS\"\n"
            "      36  toUserName    \"Quorba Slots\"\n"
            "      72  subject       \"C:\\QUORBA\\IBBS\\DATA\\QRI00005.001\"\n"
            "     144  dateTime      \"05 Mar 00  14:07:33\"\n"
            "     164  timesRead     1\n"
            "     166  destNode      1\n"
            "     168  origNode      5\n"
            "     170  cost          0\n"
            "     172  origNet       234\n"
            "     174  destNet       234\n"
            "     176  destZone      1\n"
            "     178  origZone      1\n"
            "     180  destPoint     0\n"
            "     182  origPoint     0\n"
            "     184  replyTo       0\n"
            "     186  attribute     403 (0x0193): Private, Crash, FileAttached, KillSent, Local\n"
            "     188  nextReply     0\n"
            "Body:\n"
            "  #  Kind     Text                     Ends with\n"
            "  -  -------  -----------------------  ---------\n"
            "  1  control  ^AIBBS: 1:234/1 1:234/5  LF CR\n"
            "  2  control  ^AINTL 1:234/1 1:234/5   LF CR\n"
            "  3  control  ^AFLAGS KFS DIR          LF CR\n"
            "  4  control  ^ATID: QRB-IBBS 110      LF CR\n");

  run = runViewerWith({"--json", "43.MSG"});
  EXPECT_NE(run.out.find("\"attribute\": 403,\n    \"attributeBits\": [\n      \"Private\",\n      \"Crash\",\n"
                         "      \"FileAttached\",\n      \"KillSent\",\n      \"Local\"\n    ]"),
            std::string::npos)
      << run.out;
  EXPECT_NE(run.out.find("\"kind\": \"control\",\n      \"text\": \"^AINTL 1:234/1 1:234/5\",\n      \"end\": \"LF CR\""),
            std::string::npos);
  // The body stops at the end of the file, with no NUL byte.
  EXPECT_NE(run.out.find("\"nulTerminated\": false,"), std::string::npos);
}

TEST(MessageViewTest, EveryAttributeBitHasItsName) {
  // Names come lowest bit first, and a bit without a use still yields an entry. 401 is 403 without
  // the 2, so Crash is missing from its list.
  EXPECT_EQ(view::attributeNames(0xFFFF),
            (std::vector<std::string>{"Private", "Crash", "Recd", "Sent", "FileAttached", "InTransit", "Orphan",
                                      "KillSent", "Local", "HoldForPickup", "unused", "FileRequest",
                                      "ReturnReceiptRequest", "IsReturnReceipt", "AuditRequest", "FileUpdateReq"}));
  EXPECT_EQ(view::attributeNames(401), (std::vector<std::string>{"Private", "FileAttached", "KillSent", "Local"}));
  EXPECT_EQ(view::attributeNames(0x0200), (std::vector<std::string>{"HoldForPickup"}));
  EXPECT_TRUE(view::attributeNames(0).empty());
}

TEST(MessageViewTest, TextLinesOtherLineEndsAndTheTerminatingNul) {
  TempDir dir;
  // A message of another writer: CR line ends, a text line with 8-bit and control bytes,
  // an unfinished last line and a NUL with garbage after it.
  writeFile("7.msg", header(0x8000) + "\x01MSGID: 1:1/1 1\rHello \x8E\x7F\x1B!\r\n\rlast" + std::string(1, '\0') + "junk");
  // The body is cut at CR LF, then at a lone CR that leaves an empty third line, then at the NUL.
  // "last" has no line end of its own and is marked as ended by the file, and the 4 bytes of
  // "junk" are counted but not shown.
  ViewerRun run = runViewerWith({"7.msg"});
  EXPECT_EQ(run.status, 0);
  EXPECT_NE(run.out.find("attribute     32768 (0x8000): FileUpdateReq\n"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("  1  control  ^AMSGID: 1:1/1 1  CR\n"
                         "  2  text     Hello \xC3\x84^?^[!      CR LF\n"
                         "  3  text                       CR\n"
                         "  4  text     last              (end of file)\n"
                         "  The body ends with a NUL byte; 4 bytes follow it.\n"),
            std::string::npos)
      << run.out;
  EXPECT_TRUE(cleanUtf8(run.out));
}

}  // namespace
}  // namespace qrb::test
