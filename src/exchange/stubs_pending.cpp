// Placeholders for the node's runs until they are written.
#include "exchange/inbound_scan.h"
#include "exchange/node_outbound.h"
#include "shell/run_state.h"

namespace qrb {

void runNodeOutbound(RunState& state) { finishRun(state); }
void runInboundScan(RunState& state) { finishRun(state); }
std::string_view candidateName(std::string_view u, size_t p) {
  std::string_view name = u.substr(p - 1, 12);
  while (!name.empty() && name.back() == ' ') name.remove_suffix(1);
  return name;
}

}  // namespace qrb
