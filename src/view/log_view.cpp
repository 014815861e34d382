/*
 * Cuts the log at each LF and gives every line both as a row of text and as an entry of the JSON
 * array, in file order.
 */
#include "view/log_view.h"

#include "view/shown_text.h"

namespace qrb::view {

FileView viewActivityLog(std::string_view bytes) {
  FileView view;
  JsonValue lines = JsonValue::array();
  size_t count = 0;
  size_t start = 0;
  bool lastEnded = true;
  while (start < bytes.size()) {
    size_t lf = bytes.find('\n', start);
    size_t end = lf == std::string_view::npos ? bytes.size() : lf;
    std::string_view line = bytes.substr(start, end - start);
    // A CR goes only when an LF follows it. "a\r\nb\r" gives "a" and then "b^M", with lastEnded
    // false.
    if (lf != std::string_view::npos && !line.empty() && line.back() == '\r') line.remove_suffix(1);
    std::string shown = caretText(line);
    view.text += shown + "\n";
    lines.push(shown);
    ++count;
    lastEnded = lf != std::string_view::npos;
    start = lf == std::string_view::npos ? bytes.size() : lf + 1;
  }
  view.summary = countText(count, "line", "lines");
  if (!lastEnded) view.summary += ", the last without a line end";
  view.json.set("lines", std::move(lines));
  view.json.set("lastLineEnded", lastEnded);
  return view;
}

}  // namespace qrb::view
