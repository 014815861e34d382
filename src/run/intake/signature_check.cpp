#include "run/intake/signature_check.h"

#include <algorithm>

#include "platform/dos_path.h"
#include "platform/no_follow_file.h"
#include "platform/record_file.h"
#include "records/packet_name.h"
#include "records/signature_record.h"
#include "records/signature_tally.h"
#include "records/signature_wait.h"
#include "records/trusted_key_record.h"
#include "run/intake/inbound_packet.h"
#include "run/intake/left_files.h"
#include "run/intake/packet_intake.h"
#include "run/state/run_state.h"
#include "sign/board_keys.h"

namespace qrb {
namespace {

RunState::Signing& signing(RunState& state) {
  if (!state.signing) {
    state.signing = RunState::Signing{loadSignPolicy(state.io.files), loadTrustedKeys(state.io.files), {}, {}, {}};
  }
  return *state.signing;
}

// The minute of the board's clock, counted from 1 January 1970.
int64_t minuteNow(RunState& state) {
  const DateTime now = state.io.clock.now();
  return dayNumber(now.year, now.month, now.day) * 1440 + now.hour * 60 + now.minute;
}

// Whether the packet has waited for its signature as long as it may: from the first
// inbound run that found it without one (QRB-WAIT.DAT), not from its file time, which a
// mailer gives it from the sending board.
bool waitIsOver(RunState& state, std::string_view name) {
  RunState::Signing& s = *state.signing;
  if (!s.waitedBefore) {
    s.waitedBefore.emplace();
    if (std::optional<FileSystem::Handle> handle = openRegularNoFollow(state.io.files, kSignatureWaitName, OpenFor::Reading)) {
      RecordFile file(state.io.files, *handle, 1);
      *s.waitedBefore = waitingFromText(file.readBytes(0, static_cast<size_t>(std::min<int64_t>(file.length(), 1 << 20))));
      file.close();
    }
  }
  const std::string key = upperAscii(name);
  const int64_t now = minuteNow(state);
  const auto before = s.waitedBefore->find(key);
  // A first sighting dated after now (a clock set back) counts from now.
  const int64_t first = before == s.waitedBefore->end() ? now : std::min(before->second, now);
  if (now - first >= kSignatureWaitSeconds / 60) return true;
  s.waitingNow[key] = first;
  return false;
}

SignatureVerdict refuse(std::string reason, std::optional<std::string> path) {
  return SignatureVerdict{SignatureVerdict::Kind::Refuse, std::move(reason), std::move(path), false};
}

}  // namespace

std::string signatureSpelling(std::string_view name) {
  std::string spelt(name);
  if (spelt.size() > 1) spelt[1] = spelt[1] == 'r' ? 's' : 'S';
  return spelt;
}

std::optional<std::string> signatureBeside(RunState& state, std::string_view name) {
  const std::string path = inboundPacketPath(state, signatureSpelling(name));
  std::optional<FileSystem::Handle> opened = state.io.files.openListed(path);
  if (!opened) return std::nullopt;
  state.io.files.close(*opened);
  return path;
}

void leaveLoneSignature(RunState& state, std::string_view listed, size_t position, std::string_view ownStem) {
  const std::string_view name = candidateName(listed, position);
  if (!ownStem.empty() && upperAscii(name.substr(0, ownStem.size())) != ownStem) return;
  FileSystem& files = state.io.files;
  const std::string path = inboundPacketPath(state, name);
  if (takenInThisRun(state, path)) return;
  std::optional<FileSystem::Handle> signature = files.openListed(path);
  if (!signature) return;
  files.close(*signature);
  std::string packetName(name);
  if (packetName.size() > 1) packetName[1] = packetName[1] == 's' ? 'r' : 'R';
  if (std::optional<FileSystem::Handle> packet = files.openListed(inboundPacketPath(state, packetName))) {
    files.close(*packet);
    return;
  }
  // A run stopped between refusing a packet into BAD and moving its signature after it
  // left the signature behind: it follows its packet now.
  if (files.exists(joinOutsideName(inboundPacketPath(state, kRefusedFolderName), packetName))) {
    refusePacket(state, path, upperAscii(name), "its packet " + upperAscii(packetName) + " was refused");
    return;
  }
  if (!leftBefore(state, name)) logPacketLeft(state, name, "a signature file whose packet is not in the inbound folder");
  noteLeft(state, name);
}

SignatureVerdict judgeSignature(RunState& state, std::string_view name, std::string_view packet,
                                const std::optional<AddressParts>& sender, const std::function<bool()>& heldAsTaken) {
  RunState::Signing& s = signing(state);
  const bool strict = s.policy == SignPolicy::Signed;
  const std::string signatureName = signatureSpelling(name);
  const std::string path = inboundPacketPath(state, signatureName);
  FileSystem& files = state.io.files;
  std::optional<FileSystem::Handle> opened = files.openListed(path);
  if (!opened) {
    if (!strict) return {};
    if (heldAsTaken()) return SignatureVerdict{SignatureVerdict::Kind::Take, "", std::nullopt, true};
    if (!waitIsOver(state, name)) return SignatureVerdict{SignatureVerdict::Kind::Wait, "", std::nullopt, false};
    return refuse("no signature " + upperAscii(signatureName) + " arrived within " +
                      std::to_string(kSignatureWaitSeconds / 60) + " minutes, and this board takes signed packets only",
                  std::nullopt);
  }
  RecordFile file(files, *opened, 1);
  // One byte more than a signature holds tells a longer file from a whole one.
  const std::string bytes = file.readBytes(0, static_cast<size_t>(std::min<int64_t>(file.length(), kSignatureFileLength + 1)));
  file.close();
  const std::string shown = upperAscii(signatureName);
  std::string why;
  std::optional<SignatureRecord> record = SignatureRecord::fromBytes(bytes, why);
  if (!record) return refuse("signature " + shown + ": " + why, path);
  const std::string signer = addressPartsText(record->signer);
  if (sender && !sameAddress(*sender, record->signer)) {
    return refuse("signature " + shown + " is of " + signer + ", not of " + addressPartsText(*sender) +
                      " that the packet is filed under",
                  path);
  }
  const TrustedKey* key = trustedKeyOf(s.keys, record->signer);
  if (!key) {
    if (!strict) return SignatureVerdict{SignatureVerdict::Kind::Take, "", path, false};
    return refuse("signature " + shown + " is of " + signer + ", whose key this board does not trust", path);
  }
  if (!buildScheme().verify(key->publicKey, record->signature, signedMessage(name, record->signer, packet))) {
    return refuse("signature " + shown + " is not " + signer + "'s over this packet", path);
  }
  return SignatureVerdict{SignatureVerdict::Kind::Take, "", path, true};
}

void tallySignature(RunState& state, const SignatureVerdict& verdict, char kind, const HistoryBoard& board) {
  if (!state.signing) return;
  RunState::Signing& s = *state.signing;
  char event = 0;
  if (verdict.kind == SignatureVerdict::Kind::Refuse) event = kTallyBadSignature;
  if (verdict.kind == SignatureVerdict::Kind::Take && !verdict.signedGood && !s.keys.empty()) event = kTallyUnsigned;
  if (event == 0) return;
  const DateTime now = state.io.clock.now();
  s.tally.push_back(TallyEntry{board.zone, board.net, board.node, kind, event, static_cast<int16_t>(now.year),
                               static_cast<uint8_t>(now.month), static_cast<uint8_t>(now.day)});
}

void writeSignatureTally(RunState& state) {
  if (!state.signing) return;
  FileSystem& files = state.io.files;
  RunState::Signing& s = *state.signing;
  // The packets that wait now, and only those: one taken, refused or gone waits no more.
  const bool waitedBefore = s.waitedBefore && !s.waitedBefore->empty();
  if (waitedBefore || !s.waitingNow.empty()) {
    if (!s.waitedBefore || *s.waitedBefore != s.waitingNow) {
      setCheckpoint(state, Checkpoint::PacketHistory);
      replaceWholeFile(files, kSignatureWaitName, waitingToText(s.waitingNow), Reach::Owner);
    }
  } else if (!s.waitedBefore && s.policy == SignPolicy::Signed && files.exists(kSignatureWaitName)) {
    // No packet waited in this run: a list of an earlier run's waiting packets goes.
    setCheckpoint(state, Checkpoint::PacketHistory);
    files.remove(kSignatureWaitName);
  }
  if (s.tally.empty()) return;
  setCheckpoint(state, Checkpoint::PacketHistory);
  // The packets counted have gone where they went (deleted when taken, into BAD when
  // refused) on disk before the count is: after a power cut the next run must not find
  // one there again and count it twice.
  if (state.scanFolders) {
    const std::string inbound = state.scanFolders->inboundHost;
    const std::string refused = joinOutsideName(inbound, kRefusedFolderName);
    files.syncNames(inbound);
    if (files.exists(refused)) files.syncNames(refused);
  }
  std::vector<TallyEntry> entries;
  if (std::optional<FileSystem::Handle> handle = openRegularNoFollow(files, kSignatureTallyName, OpenFor::Reading)) {
    RecordFile file(files, *handle, 1);
    const std::string bytes = file.readBytes(0, static_cast<size_t>(file.length()));
    file.close();
    entries = tallyFromBytes(bytes).value_or(std::vector<TallyEntry>{});
  }
  const DateTime now = state.io.clock.now();
  const int64_t today = dayNumber(now.year, now.month, now.day);
  std::erase_if(entries, [&](const TallyEntry& e) { return today - dayNumber(e.year, e.month, e.day) > kTallyKeptDays; });
  entries.insert(entries.end(), state.signing->tally.begin(), state.signing->tally.end());
  replaceWholeFile(files, kSignatureTallyName, tallyToBytes(entries), Reach::Owner);
  state.signing->tally.clear();
  // The new counts (and the waiting packets written before them) stay after a power cut.
  files.syncNames("");
}

}  // namespace qrb
