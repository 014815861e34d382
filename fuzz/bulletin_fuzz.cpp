// Fuzzes the bulletins: the input is cut into a league list, a node list, a league index,
// league data and a history of taken packets (the first byte chooses a node's or a
// co-ordinator's board). Whatever the files hold, the three forms must keep their
// shapes: ASCII is 7-bit in CR LF lines of at most 79 columns; the ANSI art has no
// escape but SGR, no control byte but CR LF and lines of at most 79 columns, then the
// end-of-file byte and a SAUCE record; the page is UTF-8 without control bytes and
// shows no markup of its own from a name.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "support/fuzz_board.h"
#include "support/text_checks.h"
#include "view/bulletin_ansi.h"
#include "view/bulletin_ascii.h"
#include "view/bulletin_html.h"
#include "view/bulletin_source.h"
#include "view/packet_history_dates.h"
#include "view/sauce_record.h"

using namespace qrb;

namespace {

void checkLines(const std::string& text, const char* what) {
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find("\r\n", start);
    fuzz::require(end != std::string::npos, what);
    fuzz::require(end - start <= 79, what);
    fuzz::require(text.substr(start, end - start).find_first_of("\r\n") == std::string::npos, what);
    start = end + 2;
  }
}

void checkAscii(const std::string& ascii) {
  for (unsigned char b : ascii) fuzz::require(b == '\r' || b == '\n' || (b >= 0x20 && b < 0x7F), "ASCII holds a byte that is not plain 7-bit");
  checkLines(ascii, "an ASCII line is not a line of at most 79 columns in CR LF");
}

void checkAnsi(const std::string& file) {
  fuzz::require(file.size() > view::kSauceLength + 1, "ANSI without its SAUCE record");
  const std::string art = file.substr(0, file.size() - view::kSauceLength - 1);
  fuzz::require(file[art.size()] == view::kEndOfFile, "no end-of-file byte before the SAUCE record");
  fuzz::require(file.compare(art.size() + 1, 7, "SAUCE00") == 0, "no SAUCE00 at the record");
  fuzz::require(art.size() >= 4 && art.compare(art.size() - 4, 4, "\x1b[0m") == 0, "the art does not end with ESC[0m");
  std::string visible;
  for (size_t i = 0; i < art.size();) {
    unsigned char b = static_cast<unsigned char>(art[i]);
    if (b == 0x1b) {
      fuzz::require(i + 1 < art.size() && art[i + 1] == '[', "an escape that is not a CSI");
      size_t j = i + 2;
      while (j < art.size() && ((art[j] >= '0' && art[j] <= '9') || art[j] == ';')) ++j;
      fuzz::require(j < art.size() && art[j] == 'm', "an escape that is not SGR");
      i = j + 1;
      continue;
    }
    fuzz::require(b >= 0x20 || b == '\r' || b == '\n', "a control byte in the ANSI art");
    fuzz::require(b != 0x7F, "a DEL in the ANSI art");
    visible += art[i++];
  }
  checkLines(visible.substr(0, visible.size()), "an ANSI line is not a line of at most 79 columns in CR LF");
}

void checkHtml(const std::string& page) {
  fuzz::require(fuzz::isUtf8(page), "the page is not UTF-8");
  for (unsigned char b : page) fuzz::require(b == '\n' || b >= 0x20, "a control byte in the page");
  fuzz::require(page.find("<script") == std::string::npos, "a script element in the page");
  fuzz::require(page.find("<svg") == page.rfind("<svg"), "a second svg element in the page");
  fuzz::require(page.find("<img") == std::string::npos, "an image element in the page");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzedDataProvider in(data, size);
  const bool coordinator = in.ConsumeBool();
  std::string parts[5];
  for (int i = 0; i < 4; ++i) parts[i] = in.ConsumeRandomLengthString(2000);
  parts[4] = in.ConsumeRemainingBytesAsString();

  view::BulletinLeague league;
  league.title = "Fuzz";
  league.boardName = "Board";
  league.coordinator = coordinator;
  try {
    view::readLeagueList(parts[0], "TOP-IBBS.DAT", league);
    if (coordinator) {
      std::optional<view::PacketHistoryDates> history;
      if (parts[4].size() >= 2) history = view::PacketHistoryDates::fromBytes(parts[4], "QRB-DUPE.DAT", parts[1], HistoryBoard{1, 100, 1});
      view::readLeagueBoards(parts[1], parts[2], parts[3], 1, history ? &*history : nullptr, league);
    }
  } catch (const view::BulletinProblem&) {
    return 0;
  }
  fuzz::require(league.places.size() <= 10, "more than ten places");
  checkAscii(view::asciiBulletin(league));
  checkAnsi(view::ansiBulletin(league));
  checkHtml(view::htmlBulletin(league));
  return 0;
}
