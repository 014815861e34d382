#include "view/bulletin_view.h"

#include <cstdio>
#include <optional>
#include <vector>

#include "view/sauce_record.h"
#include "view/shown_text.h"
#include "view/text_table.h"

namespace qrb::view {
namespace {

// The text without its escape sequences (ESC "[", parameters, a final byte): the
// viewer shows what a caller reads, and never sends a sequence to the sysop's terminal.
std::string withoutSequences(std::string_view text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\x1b' && i + 1 < text.size() && text[i + 1] == '[') {
      size_t j = i + 2;
      while (j < text.size() && !(text[j] >= 0x40 && text[j] <= 0x7E)) ++j;
      i = j;
      continue;
    }
    out += text[i];
  }
  return out;
}

// The lines of a text ended by CR LF or LF, each shown with its control bytes as ^A.
std::vector<std::string> shownLines(std::string_view text) {
  std::vector<std::string> lines;
  size_t start = 0;
  while (start < text.size()) {
    size_t lf = text.find('\n', start);
    size_t end = lf == std::string_view::npos ? text.size() : lf;
    std::string_view line = text.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    lines.push_back(caretText(line));
    start = lf == std::string_view::npos ? text.size() : lf + 1;
  }
  return lines;
}

std::string shownDate(const std::string& date) {
  for (char c : date) {
    if (c < '0' || c > '9') return shownText(date);
  }
  return date.substr(0, 4) + "-" + date.substr(4, 2) + "-" + date.substr(6, 2);
}

const char* fileTypeWord(uint8_t dataType, uint8_t fileType) {
  if (dataType != 1) return "other";
  if (fileType == 0) return "ASCII";
  if (fileType == 1) return "ANSI";
  return "other";
}

}  // namespace

FileView viewBulletin(std::string_view bytes) {
  FileView view;
  const std::optional<ReadSauce> sauce = readSauce(bytes);
  // The text ends at the end-of-file byte; the SAUCE record (and any comment block) lie
  // behind it.
  std::string_view text = bytes;
  if (sauce) text = text.substr(0, text.size() - kSauceLength);
  const size_t eof = text.find(kEndOfFile);
  const bool ended = eof != std::string_view::npos;
  if (ended) text = text.substr(0, eof);
  const std::vector<std::string> lines = shownLines(withoutSequences(text));

  JsonValue shownSauce;
  if (sauce) {
    const bool ice = (sauce->flags & 1) != 0;
    TextTable table({{"SAUCE field"}, {"Value"}});
    table.addRow({"Title", "\"" + shownText(sauce->title) + "\""});
    table.addRow({"Author", "\"" + shownText(sauce->author) + "\""});
    table.addRow({"Group", "\"" + shownText(sauce->group) + "\""});
    table.addRow({"Date", shownDate(sauce->date)});
    table.addRow({"Type", fileTypeWord(sauce->dataType, sauce->fileType)});
    table.addRow({"Width", std::to_string(sauce->width)});
    table.addRow({"Lines", std::to_string(sauce->lines)});
    table.addRow({"Flags", std::to_string(sauce->flags) + (ice ? " (iCE colour on)" : " (iCE colour off)")});
    table.addRow({"Font", "\"" + shownText(sauce->font) + "\""});
    table.addRow({"File size", std::to_string(sauce->fileSize)});
    view.text = table.render() + "\n";
    shownSauce = JsonValue::object();
    shownSauce.set("title", shownText(sauce->title));
    shownSauce.set("author", shownText(sauce->author));
    shownSauce.set("group", shownText(sauce->group));
    shownSauce.set("date", shownDate(sauce->date));
    shownSauce.set("type", fileTypeWord(sauce->dataType, sauce->fileType));
    shownSauce.set("dataType", static_cast<int>(sauce->dataType));
    shownSauce.set("fileType", static_cast<int>(sauce->fileType));
    shownSauce.set("width", static_cast<int>(sauce->width));
    shownSauce.set("lines", static_cast<int>(sauce->lines));
    shownSauce.set("flags", static_cast<int>(sauce->flags));
    shownSauce.set("iceColour", ice);
    shownSauce.set("font", shownText(sauce->font));
    shownSauce.set("fileSize", static_cast<int64_t>(sauce->fileSize));
    view.summary = "\"" + shownText(sauce->title) + "\", " + countText(lines.size(), "line", "lines");
  } else {
    view.summary = countText(lines.size(), "line", "lines") + ", no SAUCE record";
  }
  JsonValue shown = JsonValue::array();
  for (const std::string& line : lines) {
    view.text += "  " + line + "\n";
    shown.push(line);
  }
  view.json.set("sauce", std::move(shownSauce));
  view.json.set("textBytes", static_cast<int64_t>(text.size()));
  view.json.set("lines", std::move(shown));
  // The record counts the text before the end-of-file byte: another count is a file cut
  // short or written on after the record.
  if (sauce && (!ended || sauce->fileSize != text.size())) {
    view.error = "its SAUCE record gives " + std::to_string(sauce->fileSize) + " bytes of text, the file holds " +
                 std::to_string(text.size()) + (ended ? " before its end-of-file byte" : " and no end-of-file byte");
  }
  return view;
}

}  // namespace qrb::view
