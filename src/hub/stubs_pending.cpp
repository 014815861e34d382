// Placeholders for the co-ordinator's runs until they are written.
#include "hub/coordinator_inbound.h"
#include "shell/run_state.h"

namespace qrb {

void coordinatorInboundPacket(RunState&, std::string_view, size_t) {}

}  // namespace qrb
