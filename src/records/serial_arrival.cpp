/*
 * Compares an arriving packet's serial with the history of its board and kind, and opens or
 * shrinks missing entries. noteArrival first looks for a missing entry that holds the serial, and
 * only then measures the distance from the newest one. Serials wrap from 999 to 001, so distances
 * and steps are worked out modulo 999.
 */
#include "records/serial_arrival.h"

#include <vector>

#include "records/serial_rule.h"

namespace qrb {
namespace {

constexpr int kSerials = 999;

// How far `serial` lies ahead of `from`, 0 to 998, counting round the wrap.
int ahead(int16_t from, int16_t serial) { return ((serial - from) % kSerials + kSerials) % kSerials; }

// Counting from 0 before the modulo keeps the result in 1 to 999: 999 and 1 step give 1. A step
// back is 998 steps forward.
int16_t serialAfter(int16_t serial, int steps) {
  return static_cast<int16_t>((serial - 1 + steps) % kSerials + 1);
}

bool arrived(const TakenPacket& entry) { return entry.event == kEntryTaken || entry.event == kEntryRefused; }

// The serial of the board's newest packet in order, when there is one.
std::optional<int16_t> newestSerial(const std::vector<TakenPacket>& kept) {
  for (size_t i = kept.size(); i-- > 0;) {
    // The walk from the end relies on the newest entry being last. An arrival whose count is not
    // zero is passed over, so gaps are not measured from it.
    if (!arrived(kept[i]) || kept[i].count != 0) continue;
    if (std::optional<int16_t> serial = numericSerial(kept[i].serialText())) return serial;
  }
  return std::nullopt;
}

// Takes `serial` out of the missing entry that counts it; true when one did.
bool takeOutOfMissing(KeptHistory& history, const TakenPacket& arrival, int16_t serial) {
  const std::vector<TakenPacket>& kept = history.of(arrival.kind, arrival.board());
  for (size_t i = 0; i < kept.size(); ++i) {
    if (kept[i].event != kEntryMissing) continue;
    const std::optional<int16_t> first = numericSerial(kept[i].serialText());
    if (!first) continue;
    const int at = ahead(*first, serial);
    if (at >= kept[i].count) continue;
    // Copied because removeAt drops the entry it is read from. For 005 with count 4 and serial
    // 006, at is 1: 005 stays missing with count 1 and 007 with count 2.
    const TakenPacket range = kept[i];
    history.removeAt(arrival.kind, arrival.board(), i);
    // What is left of the range before and after the serial keeps the range's date.
    if (at > 0) {
      TakenPacket before = range;
      before.count = static_cast<uint16_t>(at);
      history.add(before);
    }
    if (at + 1 < range.count) {
      TakenPacket after = range;
      after.setSerial(serialText(serialAfter(serial, 1)));
      after.count = static_cast<uint16_t>(range.count - at - 1);
      history.add(after);
    }
    return true;
  }
  return false;
}

}  // namespace

std::optional<int16_t> numericSerial(std::string_view serial) {
  if (serial.size() != 3) return std::nullopt;
  int value = 0;
  for (char c : serial) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + (c - '0');
  }
  if (value < 1) return std::nullopt;
  return static_cast<int16_t>(value);
}

SerialArrival noteArrival(KeptHistory& history, const TakenPacket& arrival) {
  SerialArrival result;
  const std::optional<int16_t> serial = numericSerial(arrival.serialText());
  if (!serial) return result;
  if (takeOutOfMissing(history, arrival, *serial)) {
    result.late = true;
    return result;
  }
  const std::optional<int16_t> newest = newestSerial(history.of(arrival.kind, arrival.board()));
  // 001 counts as a fresh start even at a gap's distance: after 998 it lies 2 ahead, yet 999 is
  // not noted.
  if (!newest || *serial == 1) return result;
  const int distance = ahead(*newest, *serial);
  if (distance < 2 || distance > kMostMissing + 1) return result;
  // Newest 998 and arriving 002 are 3 apart: first is 999, last is 001, count is 2.
  MissingSerials missing{serialAfter(*newest, 1), serialAfter(*serial, kSerials - 1), distance - 1};
  TakenPacket entry = arrival;
  entry.event = kEntryMissing;
  entry.setSerial(serialText(missing.first));
  entry.count = static_cast<uint16_t>(missing.count);
  entry.hash = 0;
  history.add(entry);
  result.missing = missing;
  return result;
}

}  // namespace qrb
