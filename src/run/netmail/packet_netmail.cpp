// sendPacketNetmail: writes the work list as a packet and a file-attach netmail for it.
#include <limits>
#include <memory>

#include "records/score_record.h"
#include "records/board_files.h"
#include "records/packet_name.h"
#include "run/netmail/message_numbering.h"
#include "run/netmail/packet_netmail.h"
#include "records/msg_header.h"
#include "platform/dos_path.h"
#include "platform/failure.h"
#include "platform/record_file.h"
#include "platform/scratch_file.h"
#include "run/state/activity_log.h"
#include "records/config_record.h"
#include "run/state/required_folder.h"
#include "run/state/run_state.h"
#include "run/state/status_screen.h"
#include "run/state/written_in_place.h"
#include "records/signature_record.h"
#include "sign/board_keys.h"

namespace qrb {
namespace {

// The message is written under a scratch name of this run first and takes its number
// only when it is complete: the name is not a *.MSG name and not a DOS name, so neither a
// mailer nor our listing sees it, and no other board writing into the same netmail
// folder at the same moment can hold it.
constexpr const char* kUnfinishedMessageName = "message";

// The attached file's path as the mailer on this host has to open it: a data folder
// configured the DOS way gives the DOS path upper-cased; one configured as a host path
// gives the host path in its real case, made absolute so that a mailer started in
// another folder finds it.
std::string packetSubject(RunState& state, std::string_view dataFolder, const std::string& packetPath) {
  std::string subject;
  if (isHostPath(dataFolder)) {
    subject = state.io.files.hostPath(packetPath);
    if (subject.rfind("./", 0) == 0) subject.erase(0, 2);
    // The host tells a full path ("/..." on POSIX, "C:/..." on Windows) from one under
    // the current folder.
    subject = state.io.files.absolutePath(subject);
  } else {
    subject = upperAscii(trimRight(packetPath));
  }
  if (subject.size() > kMaxSubjectLength) {
    throw Failure("attached file path \"" + subject + "\" is " + std::to_string(subject.size()) +
                  " characters long; a message subject holds " + std::to_string(kMaxSubjectLength) +
                  " (choose a shorter IBBS data path)");
  }
  return subject;
}

// The number the next message takes; the one after it is next then.
int32_t takeMessageNumber(RunState& state) {
  if (state.nextMessage > std::numeric_limits<int32_t>::max()) {
    throw Failure("no stored-message number is left above " + std::to_string(state.nextMessage - 1));
  }
  return static_cast<int32_t>(state.nextMessage++);
}

// The start of a send loop: the data and netmail folders matched on the host once for
// the whole loop, and one read of the data folder, which tidies away the scratch packets
// of runs that were stopped and gives every packet name of the loop.
void beginSendLoop(RunState& state) {
  FileSystem& files = state.io.files;
  requireFolder(state, BoardFolder::Data);
  const std::string dataHost = resolvedFolder(files, state.config.text(config::dataDirectory));
  std::optional<std::vector<DirEntry>> entries = files.listNames(dataHost);
  if (!entries) entries.emplace();
  removeDeadScratch(files, dataHost, *entries);
  state.sendFolders.emplace(
      RunState::SendFolders{dataHost, resolvedFolder(files, netmailFolder(state)), FolderNames(*entries), {}});
  // A board signs every packet once it has a key pair; a key file it may not use fails
  // the send, so that nothing goes out unsigned that the board meant to sign.
  state.sendFolders->signingKey = loadKeyPair(files, buildScheme());
}

// A file for the data folder under a scratch name of this run, with `bytes` in it and
// the name it is to take (`name` as the loop's read of the data folder spells it: a stale
// file of that name, in whatever spelling, is replaced; a new name is not looked up again).
std::unique_ptr<RecordFile> stageDataFile(RunState& state, const std::string& name, std::string_view bytes,
                                          std::string& path, std::string& scratch) {
  FileSystem& files = state.io.files;
  RunState::SendFolders& loop = *state.sendFolders;
  const std::optional<std::string> stale = loop.dataNames.match(name);
  if (!stale) loop.dataNames.add(name);
  path = hostChildPath(loop.dataHost, stale.value_or(name));
  auto file = std::make_unique<RecordFile>(files, createScratchFor(files, path, scratch), 1);
  file->writeBytes(0, bytes);
  // The mailer, sharing the board's group, reads the file to send it.
  files.setPermissions(file->handle(), Reach::Group, stale ? std::string_view(path) : "");
  return file;
}

// A file-attach message for the attached file's path `subject`, under a scratch name in
// the netmail folder, its header written; its body follows by appendMessageBody.
std::unique_ptr<RecordFile> stageMessage(RunState& state, const std::string& subject, const FtnAddress& to,
                                         std::string& scratch) {
  FileSystem& files = state.io.files;
  const ConfigRecord& config = state.config;
  MsgHeader header;
  header.fromUserName = "QRB-IBBS";
  header.toUserName = "Quorba Slots";
  header.subject = subject;
  header.dateTime = messageDateTime(state.io.clock.now());
  header.timesRead = 1;
  header.destNode = to.node;
  header.origNode = config.int16At(config::node);
  header.origNet = config.int16At(config::net);
  header.destNet = to.net;
  header.destZone = to.zone;
  header.origZone = config.int16At(config::zone);
  header.attribute = config.flagOn(config::attachFlag) ? kCrashAttribute : kHoldAttribute;

  // Header and body through one open: the body follows the header's record. The mailer,
  // sharing the board's group, reads the message.
  auto message = std::make_unique<RecordFile>(
      files, createScratchFor(files, joinPath(state.sendFolders->netmailHost, kUnfinishedMessageName), scratch),
      kMsgHeaderLength);
  message->write(1, header.toBytes());
  return message;
}

void appendMessageBody(RunState& state, RecordFile& message, std::string_view destinationText) {
  message.writeBytes(kMsgHeaderLength, messageBody(destinationText, state.settings.ownAddress));
  state.io.files.setPermissions(message.handle(), Reach::Group, {});
}

// The packet's signature file: the board's own address and its signature over the
// packet's name, that address and the packet's bytes.
std::string signatureFile(RunState& state, const SecretKeyRecord& key, const std::string& name,
                          std::string_view packet) {
  const ConfigRecord& config = state.config;
  const AddressParts signer{config.int16At(config::zone), config.int16At(config::net), config.int16At(config::node)};
  return SignatureRecord{signer, buildScheme().sign(key.seed, signedMessage(name, signer, packet))}.toBytes();
}

void commitStagedSends(RunState& state);

}  // namespace

void sendPacketNetmail(RunState& state, std::string_view packetName, int nameNode,
                       const AddressNumbers& destination, std::string_view destinationText) {
  // Each staged send holds its two scratch files open (four when the board signs: their
  // locks tell a run tidying the folder that they are alive): a long send loop commits
  // in rounds, within the limit of open files.
  const size_t mostStagedSends = state.sendFolders && state.sendFolders->signingKey ? 100 : 200;
  if (state.stagedSends.size() >= mostStagedSends) commitStagedSends(state);

  FileSystem& files = state.io.files;
  const std::string dataFolder = state.config.text(config::dataDirectory);
  const std::string name = writeNodeIntoName(packetName, nameNode);
  const std::string packetPath = joinPath(dataFolder, name);

  setCheckpoint(state, Checkpoint::PacketSource);
  RecordFile work(files, kWorkListName, kScoreRecordLength, Access::Shared);
  std::string records = work.readBytes(0, static_cast<size_t>(work.count() * kScoreRecordLength));
  work.close();
  setCheckpoint(state, Checkpoint::PacketCopy);
  if (!state.sendFolders) beginSendLoop(state);
  RunState::StagedSend staged;
  staged.packet = stageDataFile(state, name, records, staged.packetPath, staged.packetScratch);
  const std::optional<SecretKeyRecord>& key = state.sendFolders->signingKey;
  if (key) {
    const std::string signatureName = *signatureNameFor(name);
    staged.signature = stageDataFile(state, signatureName, signatureFile(state, *key, name, records),
                                     staged.signaturePath, staged.signatureScratch);
  }

  // The headers of the packet's message (and of its signature's), then their bodies.
  setCheckpoint(state, Checkpoint::MessageHeader);
  const FtnAddress to = roundAddress(destination, destinationText);
  staged.message = stageMessage(state, packetSubject(state, dataFolder, packetPath), to, staged.messageScratch);
  if (key) {
    const std::string signaturePath = joinPath(dataFolder, *signatureNameFor(name));
    staged.signatureMessage =
        stageMessage(state, packetSubject(state, dataFolder, signaturePath), to, staged.signatureMessageScratch);
  }
  setCheckpoint(state, Checkpoint::MessageBody);
  appendMessageBody(state, *staged.message, destinationText);
  if (staged.signatureMessage) appendMessageBody(state, *staged.signatureMessage, destinationText);
  staged.destination = std::string(destinationText);
  state.stagedSends.push_back(std::move(staged));
}

void commitPacketNetmail(RunState& state) {
  commitStagedSends(state);
  state.sendFolders.reset();
}

namespace {

// Gives a complete message the next free stored-message number and its name
// ("12.MSG").
std::string numberMessage(RunState& state, const std::string& netmailHost, const std::string& scratch,
                          RecordFile& message) {
  FileSystem& files = state.io.files;
  int32_t number = takeMessageNumber(state);
  // The complete message takes its number only if no file has it yet, in any case (the
  // rename finds 12.MSG for 12.msg and refuses it); a taken number moves the counter
  // on. On this host the name is lower case, as the *.MSG tools here open it.
  while (!files.renameNoReplace(scratch, joinPath(netmailHost, std::to_string(number) + ".msg"))) {
    number = takeMessageNumber(state);
  }
  message.close();
  return std::to_string(number) + ".MSG";
}

void commitStagedSends(RunState& state) {
  FileSystem& files = state.io.files;
  // One batch puts every packet and message on disk, with the packet serial and what
  // else the run wrote in place (the league files on the co-ordinator); then the packets
  // take their names, and only once those are on disk do the messages that name them.
  setCheckpoint(state, Checkpoint::MessageBody);
  std::vector<std::string> written;
  for (const RunState::StagedSend& staged : state.stagedSends) {
    written.push_back(staged.packetScratch);
    written.push_back(staged.messageScratch);
    if (staged.signature) {
      written.push_back(staged.signatureScratch);
      written.push_back(staged.signatureMessageScratch);
    }
  }
  syncWithWrittenInPlace(state, std::move(written));
  // The names of files first written in place in this run (the serial of a new board).
  files.syncNames("");
  if (state.stagedSends.empty()) return;
  const std::string dataHost = state.sendFolders->dataHost;
  const std::string netmailHost = state.sendFolders->netmailHost;
  // The packet is written whole: a stale file of the same name is replaced. Its name is
  // the one the loop gave it, taken exactly so.
  for (RunState::StagedSend& staged : state.stagedSends) {
    files.renameExact(staged.packetScratch, staged.packetPath);
    staged.packet->close();
    if (staged.signature) {
      files.renameExact(staged.signatureScratch, staged.signaturePath);
      staged.signature->close();
    }
  }
  files.syncNames(dataHost);

  // A signature's message takes its number before its packet's: a run stopped between
  // the two leaves a signature the mailer sends alone (which the receiving board sets
  // aside as a file that is no packet), never a packet sent unsigned, which a board that
  // takes signed packets only would hold, then refuse and count against the sender. The
  // mailer, sending in the order of the numbers, also sends the signature first, so the
  // packet finds it there.
  for (RunState::StagedSend& staged : state.stagedSends) {
    if (staged.signatureMessage) {
      const std::string signatureMessage =
          numberMessage(state, netmailHost, staged.signatureMessageScratch, *staged.signatureMessage);
      logLine(state, "Signature to Node " + staged.destination + ", attached to " + signatureMessage);
    }
    const std::string messageName = numberMessage(state, netmailHost, staged.messageScratch, *staged.message);
    logLine(state, "Packet to Node " + staged.destination + ", attached to " + messageName);
    showValue(state, kLocalRow, staged.destination);
    ++state.packetsSent;
    showValue(state, kGlobalRow, std::to_string(state.packetsSent));
  }
  files.syncNames(netmailHost);
  state.stagedSends.clear();
}

}  // namespace

}  // namespace qrb
