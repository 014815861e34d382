// Placeholders for the netmail writer until it is written.
#include "netmail/msg_header.h"

namespace qrb {

void sendPacketNetmail(RunState&, std::string_view, int, const AddressNumbers&, std::string_view) {}

}  // namespace qrb
