#include "view/packet_history_dates.h"

namespace qrb::view {

std::optional<PacketHistoryDates> PacketHistoryDates::load(FileSystem&) { return std::nullopt; }

std::optional<DateTime> PacketHistoryDates::lastReport(const NodeRecord&) const { return std::nullopt; }

}  // namespace qrb::view
