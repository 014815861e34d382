// How the packets of each board came in: when it was last heard, and the packets
// missing, refused and stale, from the history of taken packets QRB-DUPE.DAT.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/file_system.h"
#include "records/packet_history.h"
#include "view/bulletin_source.h"

namespace qrb::view {

class PacketHistoryDates : public ReportHistory {
 public:
  // The history of the current folder, or nothing when the board keeps none (no file,
  // or one shorter than 2 bytes). A BulletinProblem when it is damaged.
  static std::optional<PacketHistoryDates> load(FileSystem& files);
  // The same from the bytes of the file, named `shownPath` in a problem.
  static PacketHistoryDates fromBytes(std::string_view bytes, const std::string& shownPath);

  BulletinHealth healthOf(int16_t node, char kind, DateTime made, int silentDays) const override;

 private:
  // Every entry, by node number and kind, in file order.
  std::map<std::pair<int16_t, char>, std::vector<TakenPacket>> entries_;
};

}  // namespace qrb::view
