// Fuzzes qrb-view's readers: the input's last byte chooses the file name (one of every
// kind the viewer knows, or a fuzzed name from the front), the rest is the file. Both
// outputs are checked: the tables are UTF-8 and the JSON is one well-formed JSON value;
// the exit status is 0 or 1, and 0 only without an error line.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdio>
#include <cstdint>
#include <filesystem>
#include <sstream>
#include <string>

#include "support/fuzz_board.h"
#include "support/text_checks.h"
#include "view/file_kind.h"
#include "view/run_viewer.h"

using namespace qrb;

namespace {

const char* const kNames[] = {"QUORBA.IBT",   "TOP-IBBS.DAT", "QRB-IBBS.TMP", "QRI00005.001", "QRO00012.007",
                              "QR-10000.001", "QRB-IBBS.DAT", "QRB-IBBS.IDX", "QRB-NODE.DAT", "QRB-IBBS.GHS",
                              "QRB-IBBS.CFG", "PACKET.CTL",   "1.MSG",        "2147483647.msg", "qro000-5.999",
                              "QRB-IBBS.LOG"};
constexpr size_t kNameCount = sizeof kNames / sizeof kNames[0];

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool ready = [] {
    fuzz::resetBoard();
    return true;
  }();
  (void)ready;
  FuzzedDataProvider in(data, size);
  size_t choice = in.ConsumeIntegralInRange<size_t>(0, kNameCount);
  std::string name = choice < kNameCount ? kNames[choice] : in.ConsumeRandomLengthString(16);
  std::string bytes = in.ConsumeRemainingBytesAsString();
  view::PacketName packet;
  view::parsePacketName(name, packet);
  view::fileKindFor(name);
  if (name.empty() || name.find_first_of("/\\") != std::string::npos || name.find('\0') != std::string::npos ||
      name == "." || name == "..") {
    return 0;
  }
  // The board's own folders ("QRB", the "C:" link) are not files to view: every file an
  // input writes is removed again, so an entry already there is one of them.
  std::error_code ec;
  if (std::filesystem::symlink_status(std::filesystem::path(fuzz::boardRoot()) / name, ec).type() !=
      std::filesystem::file_type::not_found) {
    return 0;
  }
  fuzz::putFile(name, bytes);
  const std::string path = fuzz::boardRoot() + "/" + name;

  for (bool json : {false, true}) {
    std::ostringstream out, err;
    std::vector<std::string> arguments;
    if (json) arguments.push_back("--json");
    arguments.push_back("--");
    arguments.push_back(path);
    int status = view::runViewer(arguments, out, err);
    fuzz::require(status == view::kViewOk || status == view::kViewDamaged, "a view ended with the usage status");
    fuzz::require((status == view::kViewOk) == err.str().empty(), "the status does not match the error lines");
    // The title and the error lines name the file as the host does; only a name that is
    // UTF-8 itself makes the whole output UTF-8.
    if (fuzz::isUtf8(path)) {
      fuzz::require(fuzz::isUtf8(out.str()) && fuzz::isUtf8(err.str()), "the viewer wrote bytes that are not UTF-8");
    }
    if (json) fuzz::require(fuzz::isJson(out.str()), "the viewer wrote JSON that is not well formed");
  }
  std::remove(path.c_str());
  return 0;
}
