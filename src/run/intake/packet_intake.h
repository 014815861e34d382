// The packet intake: the steps that every packet of the inbound folder goes through, on a
// node and on the co-ordinator alike, up to the hand-over to the side that takes it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "records/address_form.h"
#include "records/packet_history.h"
#include "run/state/checkpoint.h"

namespace qrb {

struct RunState;

// The candidate packet name at `position` (from 1) of a listing line: the 12 characters
// from there (fewer at the end of the line), trailing blanks removed.
std::string_view candidateName(std::string_view line, size_t position);

// The path of the packet `name` of the inbound folder. The folder is matched on the host
// once, for the packet's open and deletion alike; a name that would leave the folder
// is refused with a Failure.
std::string inboundPacketPath(RunState& state, std::string_view name);

// What one side of the league does with the packets it takes in.
class PacketTaker {
 public:
  virtual ~PacketTaker() = default;

  // 'I' for a QRI the co-ordinator files, 'O' for a QRO a node installs.
  virtual char kind() const = 0;
  // The board the packet is about, which its history entry names; `content` is what was
  // read of it (nothing when it is refused unread).
  virtual HistoryBoard board(std::string_view content) const = 0;
  // The checkpoint made current before the packet is opened.
  virtual Checkpoint openCode() const = 0;
  // Why a packet of `length` bytes (at least 2) is refused before a byte of it is read.
  virtual std::optional<std::string> refusedUnread(int64_t /*length*/) const { return std::nullopt; }
  // Shows and marks the reading of the packet.
  virtual void reading(RunState& /*state*/) {}
  // How many of the packet's first bytes are read: all that is ever used of it.
  virtual int64_t bytesRead(int64_t length) const = 0;
  // Why the bytes read are refused, if they are.
  virtual std::optional<std::string> refusal(std::string_view /*content*/) const { return std::nullopt; }
  // The board the packet comes from as the log names it, "BBS of address"; `content` is
  // what was read of it (nothing when it is refused unread).
  virtual std::string sender(std::string_view content) const = 0;
  // The board whose signature the packet must carry, when only one may sign it (on the
  // co-ordinator the node-list board it is filed under); nothing when any board whose key
  // is trusted may (on a node, whose trusted key is its co-ordinator's).
  virtual std::optional<AddressParts> signer(std::string_view /*content*/) const { return std::nullopt; }
  // Takes the bytes read of a packet that is neither refused nor stale.
  virtual void take(RunState& state, const std::string& content) = 0;
};

// Takes in the packet at `path`, listed as `name`: opened once by the very name the
// listing showed (gone, or a link, folder, FIFO or socket, it is passed over), deleted
// when shorter than 2 bytes, refused into BAD by the taker's rules or the signature rule
// (run/intake/signature_check.h; left where it is while it waits for its signature),
// deleted when it is a stale copy, and otherwise handed to the taker and marked taken.
// Its signature file goes where it goes. A packet taken earlier in this run is passed
// over.
void takeListedPacket(RunState& state, const std::string& path, std::string_view name, PacketTaker& taker);

}  // namespace qrb
