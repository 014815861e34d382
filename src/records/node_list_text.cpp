/*
 * Pairs the lines of a node list into entries and gives each the first fault found in it. A faulty
 * entry is still returned, so a caller has to look at its `fault`.
 */
#include "records/node_list_text.h"

#include <utility>

#include "platform/dos_path.h"
#include "records/address_form.h"

namespace qrb {
namespace {

std::string lineTooLong(int64_t line) {
  return "Line " + std::to_string(line) + ": more than " + std::to_string(kMostNodeListLineBytes) + " characters";
}

}  // namespace

std::optional<NodeListEntry> NodeListReader::next() {
  bool addressTooLong = false;
  bool nameTooLong = false;
  const std::optional<std::string> addressLine = lines_.next(addressTooLong);
  if (!addressLine) return std::nullopt;
  // After an address line that is too long no name line is asked for.
  const std::optional<std::string> nameLine = addressTooLong ? std::nullopt : lines_.next(nameTooLong);
  NodeListEntry entry;
  entry.line = line_;
  entry.address = trimRight(*addressLine);
  if (nameLine) entry.bbsName = trimRight(*nameLine);
  if (addressTooLong) {
    entry.fault = lineTooLong(line_);
  } else if (!isWellFormedAddress(entry.address)) {
    // The address is judged before the name, so a bad address with no name after it is reported as
    // a bad address.
    entry.fault = "Line " + std::to_string(line_) + ": " + entry.address + " - not a zone:net/node address";
  } else if (!nameLine) {
    entry.fault = "Line " + std::to_string(line_ + 1) + ": BBS name missing";
  } else if (nameTooLong) {
    entry.fault = lineTooLong(line_ + 1);
  }
  line_ += 2;
  return entry;
}

std::vector<NodeListEntry> nodeListEntries(std::string_view bytes) {
  DosTextReader lines(
      [bytes](int64_t offset, size_t count) { return std::string(bytes.substr(static_cast<size_t>(offset), count)); },
      static_cast<int64_t>(bytes.size()), kMostNodeListLineBytes);
  // The reader keeps a reference to `lines`, which must outlive it.
  NodeListReader reader(lines);
  std::vector<NodeListEntry> entries;
  while (std::optional<NodeListEntry> entry = reader.next()) entries.push_back(std::move(*entry));
  return entries;
}

}  // namespace qrb
