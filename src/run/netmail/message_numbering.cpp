// nextMessageNumber: the highest stored-message number of the netmail folder, read from
// the command interpreter's wide listing.
#include <cmath>
#include <limits>
#include <optional>

#include "platform/dos_path.h"
#include "platform/failure.h"
#include "platform/listing_lines.h"
#include "platform/record_file.h"
#include "platform/record_reader.h"
#include "platform/scratch_file.h"
#include "run/state/required_folder.h"
#include "run/state/run_state.h"

namespace qrb {
namespace {

constexpr const char* kProbeName = "0.MSG";
constexpr int kProbeLength = 5;
constexpr const char* kListingName = "QRB-MSG.DAT";
constexpr const char* kPiecesName = "QRB-MSG.TMP";
constexpr int kPieceLength = 12;

// Calls `take` with each blank-separated name of a listing line. Whatever the column
// widths and however many names a line holds (a real DOS shell puts all of them on one
// line, its footer behind), every name stands alone.
template <typename Take>
void forEachName(std::string_view line, Take take) {
  size_t i = 0;
  while (i < line.size()) {
    size_t start = line.find_first_not_of(' ', i);
    if (start == std::string_view::npos) break;
    size_t end = line.find(' ', start);
    if (end == std::string_view::npos) end = line.size();
    take(line.substr(start, end - start));
    i = end;
  }
}

// A 0.MSG that only a run of ours can have left: empty (created, then stopped) or the
// probe's five asterisks. A stored message is never that short.
bool isProbeContent(RecordFile& file) {
  const int64_t length = file.length();
  return length <= kProbeLength &&
         file.readBytes(0, static_cast<size_t>(length)) == std::string(static_cast<size_t>(length), '*');
}

// Puts this run's probe in place as 0.MSG and leaves it open and locked in `held`; leaves
// `held` empty when a 0.MSG is there that is not ours to replace. The probe is written whole under a scratch
// name and locked before it takes its name, so every 0.MSG probe is locked from its first
// moment until its run deletes it: a 0.MSG whose lock is held belongs to a running run
// (of this board or another one sharing the folder) and is neither read nor deleted; one
// whose lock is free and that holds no more than the asterisks was left by a run that was
// stopped, and is deleted and replaced.
void placeProbe(FileSystem& files, const std::string& probe, std::optional<RecordFile>& held) {
  for (int attempt = 0; attempt < 2; ++attempt) {
    std::string scratch;
    held.emplace(files, createScratchFor(files, probe, scratch), kProbeLength);
    held->write(1, "*****");
    // A *.MSG name the mailer, sharing the board's group, may open while it scans.
    files.setPermissions(held->handle(), Reach::Group, {});
    if (files.renameNoReplace(scratch, probe)) return;
    // Deleted while its lock is still held: once let go, a run tidying the folder could
    // take it for a stopped run's and delete it first.
    files.remove(scratch);
    held->close();
    held.reset();
    std::optional<FileSystem::Handle> found = files.openUnlessHeld(probe);
    if (!found) return;  // another run's probe, or gone meanwhile
    RecordFile other(files, *found, kProbeLength);
    const bool leftover = isProbeContent(other);
    if (leftover) removeIfThere(files, probe);
    other.close();
    if (!leftover) return;  // a stored message numbered 0 stays as it is
  }
}

bool endsWithMsg(std::string_view name) {
  return name.size() >= 4 && equalsIgnoreCase(name.substr(name.size() - 4), ".MSG");
}

// A name as its piece of QRB-MSG.TMP: upper-cased, cut or padded with blanks to 12.
void appendPiece(std::string& pieces, std::string_view name) {
  const size_t at = pieces.size();
  pieces.append(name.substr(0, kPieceLength));
  for (size_t i = at; i < pieces.size(); ++i) pieces[i] = upperAsciiChar(pieces[i]);
  pieces.resize(at + kPieceLength, ' ');
}

// Appends the pieces of one listing to QRB-MSG.TMP through one open. They take the
// records after the last (record number length / 12 + 1, a file cut inside a record
// rounding to its nearest end) one after another, as appending them one by one would.
void appendPieces(RunState& state, std::string_view records) {
  setCheckpoint(state, Checkpoint::NumberPiece);
  RecordFile pieces(state.io.files, kPiecesName, kPieceLength, Access::Shared);
  auto record = static_cast<int64_t>(std::nearbyint(static_cast<double>(pieces.length()) / kPieceLength + 1.0));
  pieces.writeBytes((record - 1) * kPieceLength, records);
  pieces.close();
}

}  // namespace

int32_t leadingNumber(std::string_view text) {
  size_t i = 0;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
    negative = text[i] == '-';
    ++i;
  }
  int64_t value = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    value = value * 10 + (text[i] - '0');
    if (value > static_cast<int64_t>(std::numeric_limits<int32_t>::max()) + 1) break;
  }
  if (negative) value = -value;
  if (value > std::numeric_limits<int32_t>::max() || value < std::numeric_limits<int32_t>::min()) {
    throw Failure("message number \"" + std::string(text) + "\" does not fit a 32-bit number");
  }
  return static_cast<int32_t>(value);
}

std::string netmailFolder(const RunState& state) {
  std::string folder = state.config.text(config::netmailDirectory);
  size_t lead = folder.find_first_not_of(' ');
  return lead == std::string::npos ? std::string() : folder.substr(lead);
}

int64_t nextMessageNumber(RunState& state) {
  // One read of the netmail folder per run: a later numbering continues from the first
  // one's result. The counter only grows, and every message takes its number through a
  // rename that refuses a number taken meanwhile (in any case) and moves on to the next.
  if (state.netmailNumbered) return state.nextMessage;
  FileSystem& files = state.io.files;
  const std::string folder = netmailFolder(state);
  const std::string probe = joinPath(folder, kProbeName);

  // The probe shows that the folder can be written and gives the listing a name.
  setCheckpoint(state, Checkpoint::NumberProbe);
  requireFolder(state, BoardFolder::Netmail);
  std::optional<RecordFile> ownProbe;
  placeProbe(files, probe, ownProbe);

  // Only the highest number is taken, so the listing's order does not matter: the folder
  // is listed from its names alone, without a look at each of its stored messages.
  setCheckpoint(state, Checkpoint::NetmailListing);
  const std::optional<std::vector<DirEntry>> entries =
      state.io.commands.runListing("dir /w " + folder + "\\*.MSG >" + kListingName, ListingOrder::AsStored);
  if (ownProbe) {
    // Only this run deletes its probe, while it still holds it; one that somebody else
    // has deleted already is just as well.
    removeIfThere(files, probe);
    ownProbe->close();
  }
  // The scratch files (messages, probes) that stopped runs left in the folder go, found
  // in the same read of the folder as the listing when the listing was made here.
  if (entries) {
    removeDeadScratch(files, folder, *entries);
  } else {
    removeDeadScratch(files, folder);
  }

  setCheckpoint(state, Checkpoint::ListingRead);
  std::string pieces;  // one 12-byte record for every *.MSG name, in listing order
  const std::string listing = readTextFile(files, kListingName);
  for (std::string_view line : splitTextLineViews(listing)) {
    if (!line.empty() && line[0] == ' ') continue;
    forEachName(line, [&](std::string_view name) {
      if (endsWithMsg(name)) appendPiece(pieces, name);
    });
  }
  if (!pieces.empty()) appendPieces(state, pieces);
  files.remove(kListingName);

  setCheckpoint(state, Checkpoint::HighestNumber);
  RecordFile piecesFile(files, kPiecesName, kPieceLength, Access::Shared);
  const int64_t n = piecesFile.count();
  RecordReader reader(piecesFile, n);
  for (int64_t k = 1; k <= n; ++k) {
    const std::string_view piece = reader.record(k);
    const size_t end = piece.find_last_not_of(' ');
    int32_t number = leadingNumber(end == std::string_view::npos ? std::string_view() : piece.substr(0, end + 1));
    if (number > state.runningMaximum) state.runningMaximum = number;
  }
  piecesFile.close();
  files.remove(kPiecesName);

  if (state.runningMaximum == std::numeric_limits<int32_t>::max()) {
    throw Failure("stored-message number " + std::to_string(state.runningMaximum) + " leaves no number above it");
  }
  state.nextMessage = int64_t{state.runningMaximum} + 2;
  state.netmailNumbered = true;
  return state.nextMessage;
}

}  // namespace qrb
