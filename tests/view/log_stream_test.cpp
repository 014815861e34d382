#include "view/log_stream.h"

#include <gtest/gtest.h>

#include <sstream>

#include "support/test_board.h"
#include "view/json_value.h"
#include "view/view_file.h"

namespace qrb::test {
namespace {

using namespace std::string_literals;

// Shown piece by piece, as text or JSON, a log reads exactly as it does whole, wherever the pieces are cut
// (inside a CR LF, right after a CR, in the middle of a line).
TEST(LogStreamTest, PieceByPieceTheLogReadsAsItDoesWhole) {
  TempDir dir;
  const std::string logs[] = {
      "",
      "a\r\n\r\nb\n",
      "a\n\rb",
      "end with a CR\r",
      "\r\r\n\r",
      ">03-05-2000 14:07:33 QR202 Inbound File: QRO\x1b[2J\x81.001\r\n>lone\rCR\ttab\x7f\0\r\n"s,
  };
  for (const std::string& log : logs) {
    writeFile("QRB-IBBS.LOG", log);
    const std::string wholeJson = view::viewFile("QRB-IBBS.LOG").json.dump();
    std::string nestedJson = "  " + wholeJson;  // as a member of the array of several files
    for (size_t at = nestedJson.find('\n'); at != std::string::npos; at = nestedJson.find('\n', at + 1))
      nestedJson.insert(at + 1, "  ");
    for (size_t piece : {size_t{1}, size_t{2}, size_t{3}, view::kLogPiece}) {
      std::ostringstream json, nested;
      EXPECT_TRUE(view::streamActivityLogJson("QRB-IBBS.LOG", "", json, piece));
      EXPECT_TRUE(view::streamActivityLogJson("QRB-IBBS.LOG", "  ", nested, piece));
      EXPECT_EQ(json.str(), wholeJson) << "piece " << piece << " of " << testing::PrintToString(log);
      EXPECT_EQ(nested.str(), nestedJson) << "piece " << piece << " of " << testing::PrintToString(log);
    }
    for (Charset charset : {Charset::Utf8, Charset::Ascii}) {
      const std::string whole = utf8ForTerminal(view::viewFile("QRB-IBBS.LOG").text, charset);
      for (size_t piece : {size_t{1}, size_t{2}, size_t{3}, view::kLogPiece}) {
        std::ostringstream out;
        EXPECT_EQ(view::streamActivityLog("QRB-IBBS.LOG", "", out, charset, piece), "");
        EXPECT_EQ(out.str(), whole) << "piece " << piece << " of " << testing::PrintToString(log);
      }
    }
  }
}

TEST(LogStreamTest, ALogThatCannotBeReadShowsNothingAndSaysWhy) {
  TempDir dir;
  makeDirs("QRB-IBBS.LOG");
  std::ostringstream out;
  EXPECT_EQ(view::streamActivityLog("QRB-IBBS.LOG", "\n", out, Charset::Utf8), "cannot read: is a directory");
  EXPECT_EQ(view::streamActivityLog("missing/QRB-IBBS.LOG", "\n", out, Charset::Utf8),
            "cannot read: No such file or directory");
  EXPECT_FALSE(view::streamActivityLogJson("QRB-IBBS.LOG", "", out));
  EXPECT_EQ(out.str(), "");
}

}  // namespace
}  // namespace qrb::test
