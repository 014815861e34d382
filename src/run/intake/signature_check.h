// The signature rule of the inbound: what a board's policy (QRB-SIGN.CFG) and the keys it
// trusts (QRB-TRST.DAT) make of a packet just read and the signature file beside it
// (QSI/QSO<node>.<serial>, records/signature_record.h).
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "records/address_form.h"
#include "records/packet_history.h"

namespace qrb {

struct RunState;

// How long a packet waits in the inbound folder for its signature file under the policy
// "signed": 30 minutes from the first inbound run that found it without one (noted in
// QRB-WAIT.DAT; its file time says nothing, a mailer gives it the sending board's). The
// mailers carry both files of one netmail pair in one session; the bound covers a
// session cut between them and the next poll.
inline constexpr int64_t kSignatureWaitSeconds = 30 * 60;

struct SignatureVerdict {
  enum class Kind {
    Take,    // good, or (policy open) none or not checkable: taken as before
    Wait,    // no signature yet, still within the wait: left for a later run
    Refuse,  // refused into BAD with `reason`
  };
  Kind kind = Kind::Take;
  std::string reason;
  // The signature file beside the packet, when there is one: it goes where the packet
  // goes (deleted when it is taken or stale, into BAD when it is refused).
  std::optional<std::string> signaturePath;
  bool signedGood = false;
};

// The signature file's name spelt as the packet's name is: "QRI00005.001" gives
// "QSI00005.001", "qri00005.001" gives "qsi00005.001".
std::string signatureSpelling(std::string_view name);

// The path of the signature file beside the packet `name` of the inbound folder, when a
// regular file is there (never a link).
std::optional<std::string> signatureBeside(RunState& state, std::string_view name);

// A signature file the scan lists (`QSI…` on a co-ordinator; on a node a `QSO…` of its
// own node, `ownStem` its first eight characters) whose packet is not in the inbound
// folder and was not taken or refused in this run: it stays, and the run that first
// finds it logs "Left Inbound File: NAME - a signature file whose packet is not in the
// inbound folder" (QRB-LEFT.DAT keeps it from being logged again).
void leaveLoneSignature(RunState& state, std::string_view listed, size_t position, std::string_view ownStem);

// Judges the packet `name` (listed in the inbound folder) of these whole bytes. The
// signer must be `sender` when it is given (a co-ordinator: the node-list board the
// packet is filed under), else any board whose key is trusted (a node: its
// co-ordinator). The policy and the trusted keys are read at the first packet of a run.
// A packet without a signature that `heldAsTaken` says the history holds as taken (a
// copy a stopped run had not yet deleted, its signature deleted first) is taken as
// before, neither held for its signature nor counted.
SignatureVerdict judgeSignature(RunState& state, std::string_view name, std::string_view packet,
                                const std::optional<AddressParts>& sender, const std::function<bool()>& heldAsTaken);

// Notes for the health report (QRB-SIGS.DAT) a packet of `board` refused for its
// signature, or (`verdict` Take) one taken without a good signature by a board that
// trusts keys; nothing else is noted.
void tallySignature(RunState& state, const SignatureVerdict& verdict, char kind, const HistoryBoard& board);

// At the end of a scan: QRB-WAIT.DAT written again when the packets waiting for their
// signatures changed, and, when the run noted anything for the report, QRB-SIGS.DAT
// with the entries of the last kTallyKeptDays days and this run's, under "ERROR:039". A
// damaged file is started afresh: it only feeds the report.
void writeSignatureTally(RunState& state);

}  // namespace qrb
