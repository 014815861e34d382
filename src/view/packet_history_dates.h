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
#include "records/signature_tally.h"
#include "view/bulletin_source.h"

namespace qrb::view {

class PacketHistoryDates : public ReportHistory {
 public:
  // The history of the current folder, or nothing when the board keeps none (no file,
  // or one shorter than 2 bytes). A BulletinProblem when it is damaged. The entries of
  // an earlier version are placed on their boards as an inbound run places them, by the
  // node list `nodeList` (a co-ordinator's QRB-NODE.DAT) and the board `own` itself.
  static std::optional<PacketHistoryDates> load(FileSystem& files, std::string_view nodeList, const HistoryBoard& own);
  // The same from the bytes of the file, named `shownPath` in a problem.
  static PacketHistoryDates fromBytes(std::string_view bytes, const std::string& shownPath, std::string_view nodeList,
                                      const HistoryBoard& own);

  BulletinHealth healthOf(const HistoryBoard& board, char kind, DateTime made, int silentDays) const override;

  // The packets taken unsigned and refused for their signatures (QRB-SIGS.DAT), which
  // healthOf counts beside the history's; none when the board keeps no such file, also
  // when it is damaged (it only feeds the report).
  void setSignatureTally(std::vector<TallyEntry> tally) { tally_ = std::move(tally); }

 private:
  std::vector<TallyEntry> tally_;
  // Every entry, by board and kind, in file order.
  std::map<std::pair<HistoryBoard, char>, std::vector<TakenPacket>> entries_;
};

}  // namespace qrb::view
