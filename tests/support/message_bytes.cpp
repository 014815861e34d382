/*
 * Builds the expected bytes as a fixed header of NUL-padded texts and little-endian words,
 * followed by a body that repeats the address pair in its first two control lines.
 */
#include "support/message_bytes.h"

namespace qrb::test {
namespace {

// The text must fit: a longer one makes the subtraction wrap, and the string constructor throws.
std::string padNul(const std::string& s, size_t width) { return s + std::string(width - s.size(), '\0'); }

std::string le16(int v) {
  std::string b(2, '\0');
  b[0] = static_cast<char>(v & 0xFF);
  b[1] = static_cast<char>((v >> 8) & 0xFF);
  return b;
}

}  // namespace

std::string messageBytes(const ExpectedMessage& m) {
  std::string h = padNul("QRB-IBBS", 36) + padNul("Quorba Slots", 36) + padNul(m.subject, 72) +
                  padNul(m.dateTime, 20);
  // Thirteen words of 2 bytes add 26 to the 36 + 36 + 72 + 20 = 164 bytes of text, which gives
  // 190.
  h += le16(1) + le16(m.destNode) + le16(m.origNode) + le16(0) + le16(m.origNet) + le16(m.destNet) +
       le16(m.destZone) + le16(m.origZone) + le16(0) + le16(0) + le16(0) + le16(m.attribute) + le16(0);
  std::string pair = m.destinationText + " " + m.ownText;
  std::string body = std::string("\x01") + "IBBS: " + pair + "\n\r" + "\x01" + "INTL " + pair + "\n\r" + "\x01" +
                     "FLAGS KFS DIR\n\r" + "\x01" + "TID: QRB-IBBS 110\n\r";
  return h + body;
}

}  // namespace qrb::test
