// The rule of PACKET.CTL: which serial the next packet gets, and how it is written.
#pragma once

#include <cstdint>
#include <string>

namespace qrb {

// The serial that follows `last`: last + 1 for a last serial of 1 to 998, and 1 for any
// other (999 used last, or a file edited or damaged outside the program). A serial of
// four or more characters would make a packet name that is no DOS 8.3 name, which no
// listing of the receiver shows, so the packet would never be taken in.
int16_t followingSerial(int16_t last);

// The serial as a packet name's extension: three digits, 001 to 999.
std::string serialText(int16_t serial);

}  // namespace qrb
