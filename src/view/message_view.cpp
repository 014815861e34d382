/*
 * Turns the bytes of one message into a header table, a body table and the same data as JSON.
 * Header fields are read at the fixed offsets listed in kTexts and kNumbers, and the attribute
 * word is also spelled out bit by bit. The body starts after the header and runs to the first NUL
 * or the end of the file; splitLines cuts it up and remembers how each line ended. The length
 * check has to come before any of these reads.
 */
#include "view/message_view.h"

#include <cstdint>
#include <cstdio>

#include "records/byte_fields.h"
#include "records/msg_header.h"
#include "view/shown_text.h"
#include "view/text_table.h"

namespace qrb::view {
namespace {

// The index is the bit number, so the order must not change: 0x0101 has bits 0 and 8 set and gives
// "Private" and "Local".
constexpr const char* kAttributeBits[16] = {
    "Private", "Crash",         "Recd",   "Sent",        "FileAttached",         "InTransit",       "Orphan",       "KillSent",
    "Local",   "HoldForPickup", "unused", "FileRequest", "ReturnReceiptRequest", "IsReturnReceipt", "AuditRequest", "FileUpdateReq"};

struct TextField {
  int offset;
  int width;
  const char* key;
};

// Offsets count from the start of the file. The key serves both as the label in the table and as
// the JSON name, so renaming one changes what scripts read.
constexpr TextField kTexts[] = {
    {0, 36, "fromUserName"}, {36, 36, "toUserName"}, {72, 72, "subject"}, {144, 20, "dateTime"}};

struct NumberField {
  int offset;
  const char* key;
};

constexpr NumberField kNumbers[] = {
    {164, "timesRead"}, {166, "destNode"},  {168, "origNode"},  {170, "cost"},      {172, "origNet"},
    {174, "destNet"},   {176, "destZone"},  {178, "origZone"},  {180, "destPoint"}, {182, "origPoint"},
    {184, "replyTo"},   {186, "attribute"}, {188, "nextReply"}};

// Must equal the offset of the "attribute" row in kNumbers, because viewMessage finds that row by
// comparing offsets.
constexpr int kAttributeOffset = 186;

// One line of the body and the bytes that ended it.
struct BodyLine {
  // Points into the buffer given to viewMessage, so it is valid only as long as that buffer.
  std::string_view bytes;
  // Empty when the text ran out before a line end.
  const char* end;
};

// CR LF and LF CR each count as one line end, and a CR or LF without its partner as one too. For
// "a\r\n\nb" the lines are "a" (CR LF), an empty one (LF) and "b" with no end.
std::vector<BodyLine> splitLines(std::string_view text) {
  std::vector<BodyLine> lines;
  size_t start = 0;
  size_t i = 0;
  while (i < text.size()) {
    char c = text[i];
    if (c != '\r' && c != '\n') {
      ++i;
      continue;
    }
    std::string_view line = text.substr(start, i - start);
    // The '\0' stands for no next byte. It matches neither CR nor LF, so a line end in the last
    // position is taken as a single one.
    char next = i + 1 < text.size() ? text[i + 1] : '\0';
    const char* end;
    if (c == '\n' && next == '\r') {
      end = "LF CR";
      i += 2;
    } else if (c == '\r' && next == '\n') {
      end = "CR LF";
      i += 2;
    } else {
      end = c == '\r' ? "CR" : "LF";
      i += 1;
    }
    lines.push_back({line, end});
    start = i;
  }
  // Text that finishes with a line end adds no empty line here, since start then equals the size.
  if (start < text.size()) lines.push_back({text.substr(start), ""});
  return lines;
}

// The three numbers are byte offsets into the message, not the parts of the address themselves.
std::string address(std::string_view b, int zone, int net, int node) {
  return std::to_string(readInt16(b, zone)) + ":" + std::to_string(readInt16(b, net)) + "/" + std::to_string(readInt16(b, node));
}

}  // namespace

std::vector<std::string> attributeNames(uint16_t attribute) {
  std::vector<std::string> names;
  for (int bit = 0; bit < 16; ++bit) {
    if (attribute & (1u << bit)) names.emplace_back(kAttributeBits[bit]);
  }
  return names;
}

FileView viewMessage(std::string_view bytes) {
  FileView view;
  // The last number field takes bytes 188 and 189, so a full header keeps every fixed offset used
  // below within range.
  if (bytes.size() < static_cast<size_t>(kMsgHeaderLength)) {
    view.error = "holds " + countText(bytes.size(), "byte", "bytes") + ", shorter than the " +
                 std::to_string(kMsgHeaderLength) + "-byte message header";
    return view;
  }

  TextTable header({{"Offset", Align::Right}, {"Field"}, {"Value"}});
  JsonValue headerJson = JsonValue::object();
  for (const TextField& f : kTexts) {
    std::string value = headerText(bytes.substr(static_cast<size_t>(f.offset), static_cast<size_t>(f.width)));
    header.addRow({std::to_string(f.offset), f.key, "\"" + value + "\""});
    headerJson.set(f.key, value);
  }
  // Kept unsigned so that bit 15 does not make the number negative: 0x8000 shows as 32768, not
  // -32768.
  auto attribute = static_cast<uint16_t>(readInt16(bytes, kAttributeOffset));
  std::vector<std::string> names = attributeNames(attribute);
  for (const NumberField& f : kNumbers) {
    int16_t value = readInt16(bytes, static_cast<size_t>(f.offset));
    std::string shown = std::to_string(value);
    if (f.offset == kAttributeOffset) {
      char hex[8];
      std::snprintf(hex, sizeof hex, "0x%04X", attribute);
      shown = std::to_string(attribute) + " (" + hex + ")";
      // For 0x0101 the value reads "257 (0x0101): Private, Local"; with no bit set nothing follows
      // the bracket.
      for (size_t i = 0; i < names.size(); ++i) shown += (i == 0 ? ": " : ", ") + names[i];
      headerJson.set(f.key, static_cast<int>(attribute));
      JsonValue bits = JsonValue::array();
      for (const std::string& n : names) bits.push(n);
      headerJson.set("attributeBits", std::move(bits));
    } else {
      headerJson.set(f.key, value);
    }
    header.addRow({std::to_string(f.offset), f.key, shown});
  }

  std::string_view body = bytes.substr(static_cast<size_t>(kMsgHeaderLength));
  size_t nul = body.find('\0');
  bool terminated = nul != std::string_view::npos;
  std::string_view text = terminated ? body.substr(0, nul) : body;
  std::vector<BodyLine> lines = splitLines(text);

  TextTable lineTable({{"#", Align::Right}, {"Kind"}, {"Text"}, {"Ends with"}});
  JsonValue lineJson = JsonValue::array();
  for (size_t k = 1; k <= lines.size(); ++k) {
    const BodyLine& line = lines[k - 1];
    // The first byte alone decides the kind, and the test for an empty line must come before
    // reading it.
    const char* kind = !line.bytes.empty() && line.bytes[0] == '\x01' ? "control" : "text";
    std::string shown = caretText(line.bytes);
    lineTable.addRow({std::to_string(k), kind, shown, *line.end ? line.end : "(end of file)"});
    JsonValue l = JsonValue::object();
    l.set("line", static_cast<int64_t>(k));
    l.set("kind", kind);
    l.set("text", shown);
    l.set("end", line.end);
    lineJson.push(std::move(l));
  }

  // The offsets are those of origZone, origNet and origNode in kNumbers; the next line takes the
  // matching dest fields.
  std::string from = address(bytes, 178, 172, 168);
  std::string to = address(bytes, 176, 174, 166);
  view.summary = "from " + from + " to " + to + ", " + countText(lines.size(), "line", "lines");
  view.text = header.render();
  if (!lineTable.empty()) view.text += "Body:\n" + lineTable.render();
  else view.text += "Body: empty\n";
  if (terminated) {
    // A body of 10 bytes with its NUL at index 7 leaves 10 - 7 - 1 = 2 bytes after it.
    size_t after = body.size() - nul - 1;
    view.text += "  The body ends with a NUL byte";
    view.text += after > 0 ? "; " + countText(after, "byte follows", "bytes follow") + " it.\n" : ".\n";
  }

  view.json.set("from", from);
  view.json.set("to", to);
  view.json.set("header", std::move(headerJson));
  view.json.set("lines", std::move(lineJson));
  view.json.set("nulTerminated", terminated);
  view.json.set("bytesAfterNul", static_cast<int64_t>(terminated ? body.size() - nul - 1 : 0));
  return view;
}

}  // namespace qrb::view
