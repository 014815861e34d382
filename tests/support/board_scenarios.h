// Test support: the four whole runs of a league cycle, each on a board prepared with
// stored messages, old packets and league files that must survive whatever happens.
#pragma once

#include <vector>

#include "support/run_scenarios.h"

namespace qrb::test {

RunScenario nodeOutboundScenario();
// The same run over what killed runs leave behind: the message-numbering probe, a work
// list, an unfinished message, a scratch packet and listing scratch files.
RunScenario nodeOutboundOverLeftoversScenario();
RunScenario nodeInboundScenario();
RunScenario coordinatorInboundScenario();
RunScenario coordinatorOutboundScenario();
// The same four runs on boards that sign: each has a key pair, the co-ordinator trusts
// its members' keys, the node its co-ordinator's, and both take signed packets only.
// The co-ordinator's inbound holds a packet with its good signature, one whose signature
// is of other bytes (refused into BAD with it), and one still waiting for its signature.
RunScenario signedNodeOutboundScenario();
RunScenario signedNodeInboundScenario();
RunScenario signedCoordinatorInboundScenario();
RunScenario signedCoordinatorOutboundScenario();
// A co-ordinator's -SETUP that compiles its node list over an older one.
RunScenario nodeListCompileScenario();

// Every whole run above (the signed ones in a build that signs).
std::vector<RunScenario> wholeRunScenarios();

}  // namespace qrb::test
