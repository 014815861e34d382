// The names of the score lists, the news flag and the packet serial in a board's folders.
#pragma once

namespace qrb {

inline constexpr const char* kLocalListName = "QUORBA.IBT";    // the game's local scores
inline constexpr const char* kNewsFlagName = "QUORBA.PLK";     // set by the game when there is news
inline constexpr const char* kTopListName = "TOP-IBBS.DAT";    // the league list the game shows
inline constexpr const char* kWorkListName = "QRB-IBBS.TMP";    // the work list of a run
inline constexpr const char* kPacketSerialName = "PACKET.CTL";  // the last packet serial given

}  // namespace qrb
