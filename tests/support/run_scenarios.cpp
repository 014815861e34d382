#include "support/run_scenarios.h"

#include <algorithm>
#include <filesystem>
#include <set>

#include "records/signature_record.h"
#include "sign/signature_scheme.h"
#include "support/test_board.h"

namespace qrb::test {
namespace {

namespace fs = std::filesystem;

// The added slash keeps a folder from matching a longer name: "data/x" is under "data",
// "database/x" is not.
bool under(const std::string& path, const std::string& folder) { return path.rfind(folder + "/", 0) == 0; }

// Whether a file name is a signature file's (QSI/QSO, then the node and the serial).
bool isSignatureName(const std::string& name) {
  return name.size() == 12 && (name.rfind("QSI", 0) == 0 || name.rfind("QSO", 0) == 0) && name[8] == '.';
}

// The path of a packet's signature file (`kind` 'S') or of a signature's packet ('R'):
// QSI00005.041 lies beside QRI00005.041.
std::string besideOf(const std::string& path, char kind) {
  std::string beside = path;
  beside[beside.size() - 11] = kind;
  return beside;
}

// Why the signature file `bytes` is not the good signature of `signer` (by `key`) over
// the packet of that name, or "" when it is.
std::string signatureFault(const RunScenario& scenario, const std::string& packetName, const std::string& bytes,
                           const std::string& packet) {
  std::string why;
  const std::optional<SignatureRecord> record = SignatureRecord::fromBytes(bytes, why);
  if (!record) return why;
  if (record->signer.zone != scenario.signer.zone || record->signer.net != scenario.signer.net ||
      record->signer.node != scenario.signer.node) {
    return "it names another signer";
  }
  if (!buildScheme().verify(scenario.signerKey, record->signature, signedMessage(packetName, scenario.signer, packet)))
    return "it is no good signature of the packet";
  return "";
}

// The extension is taken from the first dot, so "12.msg" passes, while ".msg" lacks a number and
// "1.2.msg" ends in ".2.msg".
bool isMessageName(const std::string& name) {
  size_t dot = name.find('.');
  if (dot == 0 || dot == std::string::npos) return false;
  for (size_t i = 0; i < dot; ++i)
    if (name[i] < '0' || name[i] > '9') return false;
  std::string ext = name.substr(dot);
  return ext == ".msg" || ext == ".MSG" || ext == ".Msg";
}

// The subject (the attached file's path) and the destination text of a stored message,
// or empty texts when the file is not long enough to hold them.
struct MessageParts {
  std::string subject;
  std::string destination;
  std::string dateTime;
};
MessageParts partsOf(const std::string& message) {
  MessageParts parts;
  if (message.size() < 190) return parts;
  // The subject follows two texts of 36 bytes, and the date follows the 72 bytes of the subject,
  // hence 72 and 144. A field without a NUL is taken at its full width.
  std::string subject = message.substr(72, 72);
  parts.subject = subject.substr(0, subject.find('\0'));
  std::string dateTime = message.substr(144, 20);
  parts.dateTime = dateTime.substr(0, dateTime.find('\0'));
  const std::string lead = "\x01IBBS: ";
  if (message.compare(190, lead.size(), lead) == 0) {
    // The lead has 7 bytes, so the destination starts at byte 197 and runs to the first blank;
    // without a blank it stays empty.
    size_t start = 190 + lead.size();
    size_t end = message.find(' ', start);
    if (end != std::string::npos) parts.destination = message.substr(start, end - start);
  }
  return parts;
}

// The packets taken that a history holds (header, then entries of the record length that
// bytes 10-11 give: byte 3 says what the entry records, 8-13 its date and time), dates
// blanked: a built program's clock is the
// host's, so only the packets taken and their order are compared. The notes of stale copies
// and refused packets are left out: a run stopped half-way and done again deletes or
// refuses a packet of its own first try.
std::string historyWithoutDates(const std::string& bytes) {
  if (bytes.size() < 24) return bytes;
  const size_t length = static_cast<unsigned char>(bytes[10]) | static_cast<size_t>(static_cast<unsigned char>(bytes[11])) << 8;
  if (length < 24) return bytes;
  std::string taken = bytes.substr(0, length);
  for (size_t at = length; at + length <= bytes.size(); at += length) {
    std::string entry = bytes.substr(at, length);
    if (entry[3] != 'T') continue;
    entry.replace(8, 6, 6, '\0');
    taken += entry;
  }
  return taken;
}

// The packets waiting for their signatures that QRB-WAIT.DAT holds ("NAME MINUTE"
// lines), the minutes left out: a built program's clock is the host's.
std::string waitingWithoutMinutes(const std::string& bytes) {
  std::string names;
  for (size_t at = 0; at < bytes.size();) {
    size_t end = bytes.find('\n', at);
    if (end == std::string::npos) end = bytes.size();
    names += bytes.substr(at, bytes.find(' ', at) < end ? bytes.find(' ', at) - at : end - at) + "\n";
    at = end + 1;
  }
  return names;
}

// The entries of QRB-SIGS.DAT (12 bytes each, the date at 8-11), dates blanked, sorted.
std::multiset<std::string> tallyWithoutDates(const std::string& bytes) {
  std::multiset<std::string> entries;
  for (size_t at = 0; at + 12 <= bytes.size(); at += 12) entries.insert(bytes.substr(at, 8));
  return entries;
}

// Whether the file of the board at `path` holds after the runs what it must against a
// clean run's `clean`. A failed run may lose the health counts it had not written yet
// (as it loses the history's notes of packets it refused), but never add one.
bool keptAsClean(const std::string& path, const std::string& after, const std::string& clean) {
  if (path == "QRB-DUPE.DAT") return historyWithoutDates(after) == historyWithoutDates(clean);
  if (path == "QRB-WAIT.DAT") return waitingWithoutMinutes(after) == waitingWithoutMinutes(clean);
  if (path == "QRB-SIGS.DAT") {
    const std::multiset<std::string> kept = tallyWithoutDates(after), counted = tallyWithoutDates(clean);
    return after.size() % 12 == 0 && std::includes(counted.begin(), counted.end(), kept.begin(), kept.end());
  }
  return after == clean;
}

}  // namespace

FileTree snapshot(const std::string& root) {
  FileTree tree;
  for (const auto& e : fs::recursive_directory_iterator(root)) {
    if (!e.is_regular_file()) continue;
    // Relative keys let trees taken at different times or under different roots be compared.
    // Folders leave no entry, so an empty one does not show.
    tree[fs::relative(e.path(), root).string()] = readFile(e.path().string());
  }
  return tree;
}

void prepareBoard(const RunScenario& scenario, const std::string& root) {
  // The contents go but the folder itself stays, because it is the current folder of the run.
  for (const auto& e : fs::directory_iterator(root)) fs::remove_all(e.path());
  makeBoardFolders(root);
  scenario.prepare(root);
}

std::string joined(const std::vector<std::string>& lines) {
  std::string out;
  for (const std::string& line : lines) out += "\n    " + line;
  return out;
}

CleanRun cleanRun(const RunScenario& scenario, const std::string& root) {
  CleanRun clean;
  prepareBoard(scenario, root);
  clean.before = snapshot(root);
  {
    TestPlatform p;
    clean.status = p.run({scenario.word});
    clean.operations = p.files.operations();
  }
  clean.after = snapshot(root);
  for (const auto& [path, bytes] : clean.after) {
    if (!under(path, "netmail") || clean.before.count(path)) continue;
    MessageParts parts = partsOf(bytes);
    if (under(parts.subject, root) && !isSignatureName(fs::path(parts.subject).filename().string())) {
      std::string packet = parts.subject.substr(root.size() + 1);
      if (clean.after.count(packet)) clean.packets[parts.destination] = clean.after.at(packet);
    }
  }
  return clean;
}

std::vector<std::string> brokenRules(const RunScenario& scenario, const CleanRun& clean, const FileTree& after,
                                     const std::string& root) {
  std::vector<std::string> broken;
  auto wasThere = [&](const std::string& path) { return clean.before.count(path) && !scenario.leftovers.count(path); };
  auto plainFile = [](const std::string& path) {
    return !under(path, "log") && !under(path, "netmail") && !under(path, "data") && path != "PACKET.CTL";
  };

  // The board's own files, the game's and the league's: as a clean run leaves them.
  for (const auto& [path, bytes] : clean.after) {
    if (!plainFile(path)) continue;
    auto it = after.find(path);
    if (it == after.end()) {
      if (path != "QRB-SIGS.DAT" || clean.before.count(path)) broken.push_back(path + " is missing");
    } else if (!keptAsClean(path, it->second, bytes)) {
      broken.push_back(path + " differs from a run without faults");
    }
  }
  for (const auto& [path, bytes] : after) {
    if (plainFile(path) && !clean.after.count(path)) broken.push_back(path + " is left over");
  }

  // The log grows; what it held stays.
  for (const auto& [path, bytes] : clean.before) {
    if (!under(path, "log")) continue;
    auto it = after.find(path);
    if (it == after.end() || it->second.compare(0, bytes.size(), bytes) != 0) broken.push_back(path + " lost lines");
  }

  // Messages that were there stay as they were; packets that were there too.
  for (const auto& [path, bytes] : clean.before) {
    if (!wasThere(path) || (!under(path, "netmail") && !under(path, "data"))) continue;
    auto it = after.find(path);
    if (it == after.end()) {
      broken.push_back(path + " (there before the run) is gone");
    } else if (it->second != bytes) {
      broken.push_back(path + " (there before the run) was written over");
    }
  }

  std::set<std::string> reached, attached, signatures;
  for (const auto& [path, bytes] : after) {
    if (!under(path, "netmail") || wasThere(path)) continue;
    const std::string name = fs::path(path).filename().string();
    if (!isMessageName(name)) {
      broken.push_back(path + " is left in the netmail folder");
      continue;
    }
    MessageParts parts = partsOf(bytes);
    auto expected = scenario.messages.find(parts.destination);
    if (expected == scenario.messages.end()) {
      broken.push_back(path + " is not a complete message to a destination of the run (" +
                       std::to_string(bytes.size()) + " bytes)");
      continue;
    }
    ExpectedMessage m = expected->second;
    m.subject = parts.subject;
    m.dateTime = parts.dateTime;  // the built program's clock is the host's
    if (m.dateTime.size() != 19) broken.push_back(path + " has no date of 19 characters");
    if (bytes != messageBytes(m)) {
      broken.push_back(path + " is not a complete message (" + std::to_string(bytes.size()) + " bytes)");
      continue;
    }
    reached.insert(parts.destination);
    if (!under(parts.subject, root + "/data")) {
      broken.push_back(path + " names " + parts.subject + ", not a packet of the data folder");
      continue;
    }
    const std::string packet = parts.subject.substr(root.size() + 1);
    if (!attached.insert(packet).second) broken.push_back(path + " names " + packet + ", which another message names");
    if (!scenario.signerKey.empty() && isSignatureName(fs::path(packet).filename().string())) {
      signatures.insert(packet);
      auto file = after.find(packet);
      auto signedPacket = after.find(besideOf(packet, 'R'));
      if (file == after.end()) {
        broken.push_back(path + " names " + packet + ", which does not exist");
      } else if (signedPacket == after.end()) {
        broken.push_back(path + " names " + packet + ", beside which there is no packet");
      } else if (std::string why = signatureFault(scenario, fs::path(signedPacket->first).filename().string(),
                                                  file->second, signedPacket->second);
                 !why.empty()) {
        broken.push_back(path + " names " + packet + ", but " + why);
      }
      continue;
    }
    auto file = after.find(packet);
    auto sent = clean.packets.find(parts.destination);
    if (file == after.end()) {
      broken.push_back(path + " names " + packet + ", which does not exist");
    } else if (sent == clean.packets.end() || file->second != sent->second) {
      broken.push_back(path + " names " + packet + ", which does not hold the records sent to " + parts.destination);
    }
  }
  for (const auto& [destination, message] : scenario.messages) {
    if (!reached.count(destination)) broken.push_back("no complete message to " + destination);
  }
  if (!scenario.signerKey.empty()) {
    for (const std::string& packet : attached) {
      if (isSignatureName(fs::path(packet).filename().string())) continue;
      if (!signatures.count(besideOf(packet, 'S'))) broken.push_back(packet + " is attached, but no message attaches its signature");
    }
  }

  for (const auto& [path, bytes] : after) {
    if (!under(path, "data") || wasThere(path) || attached.count(path)) continue;
    const std::string name = fs::path(path).filename().string();
    bool packetName = name.size() == 12 && (name.rfind("QRI", 0) == 0 || name.rfind("QRO", 0) == 0) && name[8] == '.';
    bool scratch = name.rfind(".qrb-", 0) == 0;
    if (!packetName && !scratch && !isSignatureName(name)) broken.push_back(path + " is left in the data folder");
  }
  return broken;
}

// Repeats are dropped just where they are neighbours: A A B B A becomes A B A, so a loop stays
// visible.
std::vector<std::string> codeWalk(const std::vector<std::string>& codesByPosition) {
  std::vector<std::string> walk;
  for (const std::string& code : codesByPosition)
    if (walk.empty() || walk.back() != code) walk.push_back(code);
  return walk;
}

const CheckpointEntry* checkpointOfCode(const std::string& code) {
  for (const CheckpointEntry& entry : kCheckpoints)
    if (entry.code == code) return &entry;
  return nullptr;
}

std::vector<std::string> walkAgainstTable(const std::vector<std::string>& walk, const std::set<RunStep>& steps) {
  // The index in the table serves as the order. The subtraction is valid because the entries
  // passed in point into kCheckpoints itself, not to copies.
  auto place = [](const CheckpointEntry* entry) { return entry - kCheckpoints.data(); };
  auto firstOf = [](RunStep step) {
    for (const CheckpointEntry& entry : kCheckpoints)
      if (entry.step == step) return &entry;
    return static_cast<const CheckpointEntry*>(nullptr);
  };
  std::vector<std::string> broken;
  std::map<RunStep, const CheckpointEntry*> last;  // the latest code of each step reached
  for (const std::string& code : walk) {
    const CheckpointEntry* entry = checkpointOfCode(code);
    if (!entry) {
      broken.push_back("\"" + code + "\" is no checkpoint");
      continue;
    }
    if (!steps.count(entry->step)) broken.push_back(code + " belongs to no step of this run");
    auto before = last.find(entry->step);
    // A step may go back to its first code alone. With the codes a, b, c in the table, the walk a
    // b c a b passes and a c b is reported; skipping forward, as in a c, is allowed.
    if (before != last.end() && place(entry) < place(before->second) && entry != firstOf(entry->step))
      broken.push_back(code + " comes after " + std::string(before->second->code));
    // Updated even after a complaint, so the next code is measured against this one and a single
    // jump back is not reported again and again.
    last[entry->step] = entry;
  }
  // Each step given here needs an entry in kCheckpoints, because the message below reads the code
  // of its first one.
  for (RunStep step : steps) {
    if (!last.count(step))
      broken.push_back("no checkpoint of the step of " + std::string(firstOf(step)->code) + " reached");
  }
  return broken;
}

}  // namespace qrb::test
