// Test support: a stored message spelt out byte by byte, independently of the writer.
#pragma once

#include <cstdint>
#include <string>

namespace qrb::test {

struct ExpectedMessage {
  std::string subject;
  int16_t destZone, destNet, destNode;
  int16_t origZone, origNet, origNode;
  int16_t attribute = 0x0191;
  std::string destinationText, ownText;
  std::string dateTime = "05 Mar 00  14:07:33";
};

// Header (190 bytes) and the four control lines.
std::string messageBytes(const ExpectedMessage& m);

}  // namespace qrb::test
