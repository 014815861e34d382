// saveConfig: the editor's working values written as record 1 of QRB-IBBS.CFG.
#pragma once

#include <string>

namespace qrb {

struct RunState;
struct WorkingConfig;

inline constexpr const char* kInvalidAddressText = "Invalid network address - use zone:net/node";
inline constexpr const char* kInvalidRouteToText = "Invalid route-to address - use zone:net/node";
// The refusal of a text longer than its field of the record.
inline std::string tooLongText(int width) { return "Too long - at most " + std::to_string(width) + " characters"; }

// Writes the working values into record 1, with the zone, net and node split from the
// own address. An own address that is not a well-formed zone:net/node (or does not fit
// its field), a node's route-to address that is not one, or a text longer than its
// field is not saved: the message goes on row 23 in light red, nothing is written and
// the result is false, so the sysop can correct it without losing the other edits.
bool saveConfig(RunState& state, const WorkingConfig& working);

}  // namespace qrb
