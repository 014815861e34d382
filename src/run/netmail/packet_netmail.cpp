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
      RunState::SendFolders{dataHost, resolvedFolder(files, netmailFolder(state)), FolderNames(*entries)});
}

void commitStagedSends(RunState& state);

}  // namespace

void sendPacketNetmail(RunState& state, std::string_view packetName, int nameNode,
                       const AddressNumbers& destination, std::string_view destinationText) {
  // Each staged send holds its two scratch files open (their locks tell a run tidying
  // the folder that they are alive): a long send loop commits in rounds, within the
  // limit of open files.
  constexpr size_t kMostStagedSends = 200;
  if (state.stagedSends.size() >= kMostStagedSends) commitStagedSends(state);

  FileSystem& files = state.io.files;
  const ConfigRecord& config = state.config;
  const std::string dataFolder = config.text(config::dataDirectory);
  const std::string netmail = netmailFolder(state);
  const std::string name = writeNodeIntoName(packetName, nameNode);
  const std::string packetPath = joinPath(dataFolder, name);

  setCheckpoint(state, Checkpoint::PacketSource);
  RecordFile work(files, kWorkListName, kScoreRecordLength, Access::Shared);
  std::string records = work.readBytes(0, static_cast<size_t>(work.count() * kScoreRecordLength));
  work.close();
  setCheckpoint(state, Checkpoint::PacketCopy);
  if (!state.sendFolders) beginSendLoop(state);
  RunState::SendFolders& loop = *state.sendFolders;
  // The packet's name as the loop's read of the data folder gives it: a stale packet of
  // that name, in whatever spelling, is replaced; a new name is not looked up again.
  const std::optional<std::string> stale = loop.dataNames.match(name);
  if (!stale) loop.dataNames.add(name);
  RunState::StagedSend staged;
  staged.packetPath = hostChildPath(loop.dataHost, stale.value_or(name));
  staged.packet = std::make_unique<RecordFile>(files, createScratchFor(files, staged.packetPath, staged.packetScratch), 1);
  staged.packet->writeBytes(0, records);
  // The mailer, sharing the board's group, reads the packet to send it.
  files.setPermissions(staged.packet->handle(), Reach::Group, stale ? std::string_view(staged.packetPath) : "");

  setCheckpoint(state, Checkpoint::MessageHeader);
  const FtnAddress to = roundAddress(destination, destinationText);
  MsgHeader header;
  header.fromUserName = "QRB-IBBS";
  header.toUserName = "Quorba Slots";
  header.subject = packetSubject(state, dataFolder, packetPath);
  header.dateTime = messageDateTime(state.io.clock.now());
  header.timesRead = 1;
  header.destNode = to.node;
  header.origNode = config.int16At(config::node);
  header.origNet = config.int16At(config::net);
  header.destNet = to.net;
  header.destZone = to.zone;
  header.origZone = config.int16At(config::zone);
  header.attribute = config.flagOn(config::attachFlag) ? kCrashAttribute : kHoldAttribute;

  const std::string& netmailHost = loop.netmailHost;
  // Header and body through one open: the body follows the header's record. The mailer,
  // sharing the board's group, reads the message.
  staged.message = std::make_unique<RecordFile>(
      files, createScratchFor(files, joinPath(netmailHost, kUnfinishedMessageName), staged.messageScratch),
      kMsgHeaderLength);
  staged.message->write(1, header.toBytes());
  setCheckpoint(state, Checkpoint::MessageBody);
  staged.message->writeBytes(kMsgHeaderLength, messageBody(destinationText, state.settings.ownAddress));
  files.setPermissions(staged.message->handle(), Reach::Group, {});
  staged.destination = std::string(destinationText);
  state.stagedSends.push_back(std::move(staged));
}

void commitPacketNetmail(RunState& state) {
  commitStagedSends(state);
  state.sendFolders.reset();
}

namespace {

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
  }
  files.syncNames(dataHost);

  for (RunState::StagedSend& staged : state.stagedSends) {
    int32_t number = takeMessageNumber(state);
    // The complete message takes its number only if no file has it yet, in any case (the
    // rename finds 12.MSG for 12.msg and refuses it); a taken number moves the counter
    // on. On this host the name is lower case, as the *.MSG tools here open it.
    while (!files.renameNoReplace(staged.messageScratch,
                                  joinPath(netmailHost, std::to_string(number) + ".msg"))) {
      number = takeMessageNumber(state);
    }
    staged.message->close();
    const std::string messageName = std::to_string(number) + ".MSG";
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
