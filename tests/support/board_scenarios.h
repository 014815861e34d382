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
// A co-ordinator's -SETUP that compiles its node list over an older one.
RunScenario nodeListCompileScenario();

std::vector<RunScenario> wholeRunScenarios();

}  // namespace qrb::test
