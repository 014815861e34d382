// The packet intake: open as listed, the size rule, the read, the refusals, the stale
// check, the hand-over and the mark of a packet taken.
#include "run/intake/packet_intake.h"

#include <algorithm>

#include "platform/dos_path.h"
#include "platform/file_system.h"
#include "platform/record_file.h"
#include "run/intake/inbound_packet.h"
#include "run/intake/signature_check.h"
#include "run/state/run_state.h"

namespace qrb {
namespace {

// The longest packet whose signature is checked: a hundred times any list.
constexpr int64_t kMostSignedPacketBytes = int64_t{1} << 20;

}  // namespace

std::string_view candidateName(std::string_view line, size_t position) {
  // Positions count from 1: a 0 would wrap round and make substr throw. The result is a view into
  // the line and must not outlive it.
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
  // A signature file goes where its packet goes.
  auto refuseSignature = [&](const std::string& signaturePath) {
    refusePacket(state, signaturePath, upperAscii(signatureSpelling(name)),
                 "its packet " + std::string(name) + " was refused");
  };
  if (!holdsContent(length)) {
    packet.close();
    files.remove(path);
    if (std::optional<std::string> signature = signatureBeside(state, name)) files.remove(*signature);
    return;
  }
  if (std::optional<std::string> reason = taker.refusedUnread(length)) {
    packet.close();
    refusePacket(state, path, name, *reason);
    if (std::optional<std::string> signature = signatureBeside(state, name)) refuseSignature(*signature);
    noteRefused(state, name, taker.kind(), taker.board(""), "", taker.sender(""));
    return;
  }
  taker.reading(state);
  // A signature covers the whole packet: all of it is read, up to a size far beyond any
  // list (the signature of a longer one cannot be checked and fails); the taker uses
  // what it always read.
  const int64_t read = std::max(taker.bytesRead(length), std::min(length, kMostSignedPacketBytes));
  const std::string whole = packet.readBytes(0, static_cast<size_t>(read));
  packet.close();
  const std::string content = whole.substr(0, static_cast<size_t>(taker.bytesRead(length)));
  // A taken packet's signature is deleted before the packet: a run stopped between the
  // two leaves the packet without it, which the history holds as taken, its signature
  // checked then.
  const SignatureVerdict verdict = judgeSignature(state, name, whole, taker.signer(content), [&] {
    return heldAsTaken(state, name, taker.kind(), taker.board(content), content);
  });
  if (verdict.kind == SignatureVerdict::Kind::Wait) return;
  std::optional<std::string> reason =
      verdict.kind == SignatureVerdict::Kind::Refuse ? verdict.reason : taker.refusal(content);
  if (reason) {
    if (verdict.kind == SignatureVerdict::Kind::Refuse) {
      tallySignature(state, verdict, taker.kind(), taker.board(content));
    }
    refusePacket(state, path, name, *reason);
    if (verdict.signaturePath) refuseSignature(*verdict.signaturePath);
    noteRefused(state, name, taker.kind(), taker.board(content), content, taker.sender(content));
    return;
  }
  if (!enterUnlessStale(state, path, name, taker.kind(), taker.board(content), content, taker.sender(content))) {
    if (verdict.signaturePath) files.remove(*verdict.signaturePath);
    return;
  }
  tallySignature(state, verdict, taker.kind(), taker.board(content));
  taker.take(state, content);
  if (verdict.signaturePath) packetTaken(state, *verdict.signaturePath);
  packetTaken(state, path);
}

}  // namespace qrb
