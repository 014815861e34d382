// When each board last reported, from the co-ordinator's history of taken packets.
#pragma once

#include <optional>

#include "platform/file_system.h"
#include "view/bulletin_source.h"

namespace qrb::view {

class PacketHistoryDates : public ReportHistory {
 public:
  // The history of the current folder, or nothing when the board keeps none.
  static std::optional<PacketHistoryDates> load(FileSystem& files);
  std::optional<DateTime> lastReport(const NodeRecord& board) const override;
};

}  // namespace qrb::view
