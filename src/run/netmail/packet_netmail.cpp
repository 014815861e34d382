// sendPacketNetmail: writes the work list as a packet and a file-attach netmail for it.
#include <limits>

#include "records/score_record.h"
#include "records/board_files.h"
#include "records/packet_name.h"
#include "run/netmail/message_numbering.h"
#include "records/msg_header.h"
#include "platform/current_folder.h"
#include "platform/dos_path.h"
#include "platform/failure.h"
#include "platform/record_file.h"
#include "platform/scratch_file.h"
#include "run/state/activity_log.h"
#include "records/config_record.h"
#include "run/state/required_folder.h"
#include "run/state/run_state.h"
#include "run/state/status_screen.h"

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
    if (subject.empty() || subject[0] != '/') {
      if (subject.rfind("./", 0) == 0) subject.erase(0, 2);
      std::string here = absoluteHostPath(".");
      subject = here + (here.back() == '/' ? "" : "/") + subject;
    }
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

}  // namespace

void sendPacketNetmail(RunState& state, std::string_view packetName, int nameNode,
                       const AddressNumbers& destination, std::string_view destinationText) {
  FileSystem& files = state.io.files;
  const ConfigRecord& config = state.config;
  const std::string dataFolder = config.text(config::dataDirectory);
  const std::string netmail = netmailFolder(state);
  const std::string name = writeNodeIntoName(packetName, nameNode);
  const std::string packetPath = joinPath(dataFolder, name);

  // The packet is written whole: a stale file of the same name is replaced.
  setCheckpoint(state, Checkpoint::PacketSource);
  RecordFile work(files, kWorkListName, kScoreRecordLength, Access::Shared);
  std::string records = work.readBytes(0, static_cast<size_t>(work.count() * kScoreRecordLength));
  work.close();
  setCheckpoint(state, Checkpoint::PacketCopy);
  if (state.packetsSent == 0) requireFolder(state, BoardFolder::Data);
  const std::string dataHost = resolvedFolder(files, dataFolder);
  // Each folder is matched on the host once for all the steps on its files. The first
  // packet of a run tidies away the scratch packets of runs that were stopped.
  if (state.packetsSent == 0) removeDeadScratch(files, dataHost);
  // The mailer, sharing the board's group, reads the packet to send it.
  replaceWholeFile(files, joinPath(dataHost, name), records, Reach::Group);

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

  const std::string netmailHost = resolvedFolder(files, netmail);
  int32_t number = takeMessageNumber(state);
  // The first message of a run tidies away the scratch files (messages, probes) of runs
  // that were stopped.
  if (state.packetsSent == 0) removeDeadScratch(files, netmailHost);
  std::string unfinished;
  // Header and body through one open: the body follows the header's record. The mailer,
  // sharing the board's group, reads the message.
  RecordFile message(files, createScratchFor(files, joinPath(netmailHost, kUnfinishedMessageName), unfinished),
                     kMsgHeaderLength);
  message.write(1, header.toBytes());
  setCheckpoint(state, Checkpoint::MessageBody);
  message.writeBytes(kMsgHeaderLength, messageBody(destinationText, state.settings.ownAddress));
  files.setPermissions(message.handle(), Reach::Group, {});
  // The complete message takes its number only if no file has it yet, in any case (the
  // rename finds 12.MSG for 12.msg and refuses it); a taken number moves the counter on.
  // On this host the name is lower case, as the *.MSG tools here open it. It stays open
  // until then, so its lock tells a run tidying the folder that it is still being written.
  while (!files.renameNoReplace(unfinished, joinPath(netmailHost, std::to_string(number) + ".msg"))) {
    number = takeMessageNumber(state);
  }
  message.close();

  const std::string messageName = std::to_string(number) + ".MSG";
  logLine(state, "Packet to Node " + std::string(destinationText) + ", attached to " + messageName);
  showValue(state, kLocalRow, destinationText);
  ++state.packetsSent;
  showValue(state, kGlobalRow, std::to_string(state.packetsSent));
}

}  // namespace qrb
