// The packet intake: open as listed, the size rule, the read, the refusals, the stale
// check, the hand-over and the mark of a packet taken.
#include "run/intake/packet_intake.h"

#include "platform/dos_path.h"
#include "platform/file_system.h"
#include "platform/record_file.h"
#include "run/intake/inbound_packet.h"
#include "run/state/run_state.h"

namespace qrb {

std::string_view candidateName(std::string_view line, size_t position) {
  std::string_view name = line.substr(position - 1, 12);
  while (!name.empty() && name.back() == ' ') name.remove_suffix(1);
  return name;
}

std::string inboundPacketPath(RunState& state, std::string_view name) {
  if (state.scanFolders) return joinOutsideName(state.scanFolders->inboundHost, name);
  return joinOutsideName(resolvedFolder(state.io.files, state.config.text(config::inboundDirectory)), name);
}

void takeListedPacket(RunState& state, const std::string& path, std::string_view name, PacketTaker& taker) {
  FileSystem& files = state.io.files;
  setCheckpoint(state, taker.openCode());
  if (takenInThisRun(state, path)) return;
  std::optional<FileSystem::Handle> opened = files.openListed(path);
  if (!opened) return;
  RecordFile packet(files, *opened, 1);
  const int64_t length = packet.length();
  if (!holdsContent(length)) {
    packet.close();
    files.remove(path);
    return;
  }
  if (std::optional<std::string> reason = taker.refusedUnread(length)) {
    packet.close();
    refusePacket(state, path, name, *reason);
    noteRefused(state, name, taker.kind(), taker.board(""), "", taker.sender(""));
    return;
  }
  taker.reading(state);
  const std::string content = packet.readBytes(0, static_cast<size_t>(taker.bytesRead(length)));
  packet.close();
  if (std::optional<std::string> reason = taker.refusal(content)) {
    refusePacket(state, path, name, *reason);
    noteRefused(state, name, taker.kind(), taker.board(content), content, taker.sender(content));
    return;
  }
  if (!enterUnlessStale(state, path, name, taker.kind(), taker.board(content), content, taker.sender(content))) return;
  taker.take(state, content);
  packetTaken(state, path);
}

}  // namespace qrb
