// MsgHeader: the 190 bytes of a stored message's header, and the body of its control lines.
#include "records/msg_header.h"

#include <cstdio>

#include "records/byte_fields.h"
#include "platform/clock.h"

namespace qrb {
namespace {

// A text as long as the field or longer fills it without a NUL, which is why a subject has to stay
// one character below its 72 bytes.
std::string nulText(std::string_view text, size_t width) {
  std::string out(text.substr(0, width));
  out.resize(width, '\0');
  return out;
}

}  // namespace

std::string MsgHeader::toBytes() const {
  std::string b = nulText(fromUserName, 36) + nulText(toUserName, 36) + nulText(subject, 72) + nulText(dateTime, 20);
  b.resize(kMsgHeaderLength, '\0');
  // The order here is the order in the file, so it must not change.
  const int16_t words[] = {timesRead, destNode, origNode,  cost,      origNet, destNet,  destZone,
                           origZone,  destPoint, origPoint, replyTo, attribute, nextReply};
  // The four texts take 36 + 36 + 72 + 20 = 164 bytes; the thirteen words add 26 and end the
  // header at 190.
  size_t offset = 164;
  for (int16_t w : words) {
    writeInt16(b, offset, w);
    offset += 2;
  }
  return b;
}

std::string messageDateTime(const DateTime& at) {
  static const char* const kMonths[12] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                          "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  const char* month = at.month >= 1 && at.month <= 12 ? kMonths[at.month - 1] : "???";
  char buf[48];
  std::snprintf(buf, sizeof buf, "%02d %s %02d  %02d:%02d:%02d", at.day, month, at.year % 100, at.hour, at.minute,
                at.second);
  return buf;
}

std::string messageBody(std::string_view destinationText, std::string_view ownText) {
  const std::string end = "\n\r";
  const std::string addresses = std::string(destinationText) + " " + std::string(ownText);
  // The FLAGS literal is split after \x01 because F is a hex digit and would otherwise be read as
  // part of the escape.
  return "\x01IBBS: " + addresses + end + "\x01INTL " + addresses + end + "\x01" "FLAGS KFS DIR" + end +
         "\x01TID: QRB-IBBS 110" + end;
}

}  // namespace qrb
