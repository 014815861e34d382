// Placeholders for the co-ordinator's runs until they are written.
#include "hub/coordinator_inbound.h"
#include "hub/coordinator_outbound.h"
#include "shell/run_state.h"

namespace qrb {

void runCoordinatorOutbound(RunState& state) { finishRun(state); }
void coordinatorInboundPacket(RunState&, std::string_view, size_t) {}

}  // namespace qrb
