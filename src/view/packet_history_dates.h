// When each board last reported: the newest packet of it that the co-ordinator filed,
// from its history of taken packets QRB-DUPE.DAT.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "platform/file_system.h"
#include "view/bulletin_source.h"

namespace qrb::view {

class PacketHistoryDates : public ReportHistory {
 public:
  // The history of the current folder, or nothing when the board keeps none (no file,
  // or one shorter than 2 bytes). A BulletinProblem when it is damaged.
  static std::optional<PacketHistoryDates> load(FileSystem& files);
  // The same from the bytes of the file, named `shownPath` in a problem.
  static PacketHistoryDates fromBytes(std::string_view bytes, const std::string& shownPath);

  std::optional<DateTime> lastReport(const NodeRecord& board) const override;

 private:
  std::map<int16_t, DateTime> newest_;  // by the node number of the packets' names
};

}  // namespace qrb::view
