/*
 * Turns the words of one qrb-keys command line into one action on the board's signing files and an
 * exit status. runKeys builds a KeysCommand over the caller's file system, scheme and streams, and
 * run picks the method by the first word and the number of words. The methods load what they need
 * from the files, settle their refusals and only then save, so a refused command leaves the files
 * as they were. Results go to the output stream; a refusal and a thrown Failure both end in
 * refuse, which writes the reason to the error stream.
 */
#include "sign/run_keys.h"

#include <algorithm>
#include <ostream>

#include "platform/failure.h"
#include "platform/read_only_file.h"
#include "platform/version.h"
#include "records/address_form.h"
#include "records/config_record.h"
#include "records/key_line.h"
#include "records/league_records.h"
#include "sign/board_keys.h"

namespace qrb {

std::string keysUsage() {
  return "Usage: qrb-keys COMMAND, run in the board's folder (beside QRB-IBBS.CFG)\n"
         "  new                   make the board's key pair (QRB-SIGN.KEY, for this account alone)\n"
         "  show                  print the board's public key line, to send to the other board\n"
         "  trust qrb-key ADDRESS KEY\n"
         "                        trust the key of a board (the line another board sent)\n"
         "  list                  print the trusted keys, one line each\n"
         "  forget ADDRESS        trust the key of that board no more\n"
         "  policy [open|signed]  show or set what inbound packets must carry\n"
         "  --help, --version\n";
}

namespace {

// Far more than a configuration or node list of a league holds.
constexpr size_t kMostBoardFileBytes = 4 << 20;

// What the commands need of record 1: the address that goes into the board's own key line, and the
// flag that makes trust consult the node list.
struct BoardConfig {
  AddressParts own;
  bool coordinator = false;
};

// Gives the board's own address and flag, or throws a Failure when the file is missing, shorter
// than one record or holds a faulty address. The fault check has to stay ahead of signedAddress,
// whose result is dereferenced without a test of its own.
BoardConfig boardConfig(FileSystem& files) {
  auto bytes = readWholeFile(files, kConfigFileName, kMostBoardFileBytes);
  if (!bytes || bytes->size() < static_cast<size_t>(kConfigRecordLength)) {
    throw Failure("no configuration in " + files.absolutePath(files.hostPath(kConfigFileName)) +
                  ": run qrb-keys in the board's folder, once qrb-ibbs -SETUP has saved it");
  }
  ConfigRecord config = ConfigRecord::fromBytes(*bytes);
  if (auto fault = config.ownAddressFault()) throw Failure(*fault);
  auto own = signedAddress(config.text(config::ownAddress));
  return BoardConfig{*own, config.flagOn(config::coordinatorFlag)};
}

// Looks for the board record by record. A missing node list counts as a list without the board.
// The loop bound leaves out an incomplete record at the end: with records of length L, a file of
// 2L + 5 bytes is read at 0 and at L, and the last 5 bytes are ignored.
bool inNodeList(FileSystem& files, const AddressParts& board) {
  auto bytes = readWholeFile(files, kNodeListName, kMostBoardFileBytes);
  if (!bytes) return false;
  for (size_t at = 0; at + kNodeRecordLength <= bytes->size(); at += kNodeRecordLength) {
    NodeRecord node = NodeRecord::fromBytes(std::string_view(*bytes).substr(at, kNodeRecordLength));
    if (sameAddress(AddressParts{node.zone, node.net, node.node}, board)) return true;
  }
  return false;
}

// Puts the words from index `from` on back together with single blanks: trust, qrb-key, 1:2/3, K
// from index 1 gives "qrb-key 1:2/3 K". So a key line reads the same whether the shell passed it
// as one quoted argument or as three.
std::string joined(const std::vector<std::string>& words, size_t from) {
  std::string out;
  for (size_t i = from; i < words.size(); ++i) out += (out.empty() ? "" : " ") + words[i];
  return out;
}

// Holds references only, so the file system, scheme and streams must outlive it; runKeys keeps it
// for a single command.
class KeysCommand {
 public:
  KeysCommand(FileSystem& files, SignatureScheme& scheme, std::ostream& out, std::ostream& err)
      : files_(files), scheme_(scheme), out_(out), err_(err) {}

  // The number of words is part of each command's match: "new extra" falls through to the usage
  // text and status 2, although "new" alone is a command. Only --help, -h and --version let
  // further words pass. A stream that is no longer good after the output turns success into
  // kKeysFailed.
  int run(const std::vector<std::string>& a) {
    const std::string word = a.empty() ? "" : a[0];
    if (word == "--help" || word == "-h") return (out_ << keysUsage()).good() ? kKeysOk : kKeysFailed;
    if (word == "--version") return (out_ << kVersionLine << "\n").good() ? kKeysOk : kKeysFailed;
    if (word == "new" && a.size() == 1) return makePair();
    if (word == "show" && a.size() == 1) return show();
    if (word == "trust" && a.size() >= 2) return trust(joined(a, 1));
    if (word == "list" && a.size() == 1) return list();
    if (word == "forget" && a.size() == 2) return forget(a[1]);
    if (word == "policy" && a.size() <= 2) return policy(a.size() == 2 ? a[1] : "");
    err_ << "qrb-keys: " << (word.empty() ? "no command" : "not a command: " + joined(a, 0)) << "\n" << keysUsage();
    return kKeysUsage;
  }

  // Public because runKeys also calls it, for a Failure that leaves run.
  int refuse(const std::string& why) {
    err_ << "qrb-keys: " << why << "\n";
    return kKeysFailed;
  }

 private:
  // The configuration is read first, so that no pair is made on a board whose address could not go
  // into the key line.
  int makePair() {
    BoardConfig board = boardConfig(files_);
    // Loading comes first so that a damaged key file raises its Failure here. makeKeyPair's own
    // false covers a key file that has turned up since the load; it is kept too.
    if (loadKeyPair(files_, scheme_) || !makeKeyPair(files_, scheme_)) {
      return refuse("the board has a key pair already (" + keyFile() +
                    "); a new one would make every board that trusts this one refuse its packets");
    }
    // Read back from the file, so the line to send shows the key that was really stored.
    auto pair = loadKeyPair(files_, scheme_);
    out_ << "Made the board's key pair in " << keyFile() << " (readable by this account alone).\n"
         << "Send this line to the boards that are to trust this one:\n"
         << keyLine(board.own, pair->publicKey) << "\n";
    return out_.good() ? kKeysOk : kKeysFailed;
  }

  int show() {
    BoardConfig board = boardConfig(files_);
    auto pair = loadKeyPair(files_, scheme_);
    if (!pair) return refuse("the board has no key pair: make it with qrb-keys new");
    out_ << keyLine(board.own, pair->publicKey) << "\n";
    return out_.good() ? kKeysOk : kKeysFailed;
  }

  // The line is parsed before any file is read. A key already trusted for the board is a success
  // without a write; a different key is refused, so a board's key changes only through forget and
  // a new trust.
  int trust(const std::string& line) {
    std::string why;
    auto key = parseKeyLine(line, why);
    if (!key) return refuse(why);
    BoardConfig board = boardConfig(files_);
    // Only a coordinator's board is held to the node list; for others the list is not even read.
    if (board.coordinator && !inNodeList(files_, key->board)) {
      return refuse(addressPartsText(key->board) + " is no board of the node list (" + kNodeListName +
                    "): compile the node list with it first");
    }
    std::vector<TrustedKey> keys = loadTrustedKeys(files_);
    if (const TrustedKey* known = trustedKeyOf(keys, key->board)) {
      if (known->publicKey == key->publicKey) {
        out_ << "The key of " << addressPartsText(key->board) << " is trusted already.\n";
        return out_.good() ? kKeysOk : kKeysFailed;
      }
      return refuse("another key is trusted for " + addressPartsText(key->board) +
                    "; forget it first (qrb-keys forget " + addressPartsText(key->board) + ")");
    }
    keys.push_back(*key);
    saveTrustedKeys(files_, keys);
    out_ << "Trusted: " << keyLine(key->board, key->publicKey) << "\n";
    return out_.good() ? kKeysOk : kKeysFailed;
  }

  int list() {
    for (const auto& key : loadTrustedKeys(files_)) out_ << keyLine(key.board, key.publicKey) << "\n";
    return out_.good() ? kKeysOk : kKeysFailed;
  }

  int forget(const std::string& text) {
    auto address = wellFormedAddress(text);
    if (!address) return refuse("not an address of the form zone:net/node: " + text);
    std::vector<TrustedKey> keys = loadTrustedKeys(files_);
    // remove_if moves the kept keys to the front and returns their new end: forgetting B in A, B,
    // C leaves A, C in front, and erase drops the rest. When nothing matched it returns end(), and
    // the file is not written.
    auto gone = std::remove_if(keys.begin(), keys.end(), [&](const TrustedKey& k) { return sameAddress(k.board, *address); });
    if (gone == keys.end()) return refuse("no key is trusted for " + addressPartsText(*address));
    keys.erase(gone, keys.end());
    saveTrustedKeys(files_, keys);
    out_ << "The key of " << addressPartsText(*address) << " is trusted no more.\n";
    return out_.good() ? kKeysOk : kKeysFailed;
  }

  // An empty word shows the policy, which is "open" while there is no policy file. Setting one
  // does not load the old one first, so a policy file with an unreadable word can be replaced by
  // this command.
  int policy(const std::string& word) {
    if (word.empty()) {
      out_ << signPolicyWord(loadSignPolicy(files_)) << "\n";
      return out_.good() ? kKeysOk : kKeysFailed;
    }
    auto policy = parseSignPolicy(word);
    if (!policy) return refuse("a policy is \"open\" or \"signed\", not " + word);
    saveSignPolicy(files_, *policy);
    out_ << "Policy: " << signPolicyWord(*policy) << "\n";
    return out_.good() ? kKeysOk : kKeysFailed;
  }

  std::string keyFile() { return files_.absolutePath(files_.hostPath(kSecretKeyName)); }

  FileSystem& files_;
  SignatureScheme& scheme_;
  std::ostream& out_;
  std::ostream& err_;
};

}  // namespace

int runKeys(const std::vector<std::string>& arguments, FileSystem& files, SignatureScheme& scheme,
            std::ostream& out, std::ostream& err) {
  // Built outside the try block so that the handler can still use its refuse.
  KeysCommand command(files, scheme, out, err);
  try {
    return command.run(arguments);
  } catch (const Failure& failure) {
    return command.refuse(failure.what());
  }
}

}  // namespace qrb
