#include "view/run_bulletin.h"

#include <optional>
#include <ostream>

#include "platform/current_folder.h"
#include "platform/failure.h"
#include "view/bulletin_ansi.h"
#include "view/bulletin_ascii.h"
#include "view/bulletin_html.h"
#include "view/bulletin_output.h"
#include "view/bulletin_screens.h"
#include "view/bulletin_source.h"

namespace qrb::view {
namespace {

constexpr const char* kUsage =
    "Usage: qrb-bulletin [-C BOARD_DIR] [--ansi FILE] [--ascii FILE] [--html FILE] [--title TEXT]\n"
    "       qrb-bulletin --help | -h | -? | --version\n";

constexpr const char* kHelp =
    "Writes the league standings of a board as bulletins: ANSI and ASCII for the BBS to\n"
    "show, and a web page. It reads QRB-IBBS.CFG of the board folder and TOP-IBBS.DAT of\n"
    "the game folder; on a co-ordinator also the node list and the league database, for a\n"
    "table of every board of the league.\n"
    "\n"
    "  -C BOARD_DIR   the board folder (where QRB-IBBS.CFG is); the current folder if not given\n"
    "  --ansi FILE    write the ANSI bulletin (code page 437, colour, SAUCE record)\n"
    "  --ascii FILE   write the ASCII bulletin (7-bit, CR LF)\n"
    "  --html FILE    write the web page\n"
    "  --title TEXT   the title of the bulletins (default \"Quorba Slots InterBBS League\")\n"
    "  --help, -h, -? show this text\n"
    "  --version      show the version\n"
    "\n"
    "With no --ansi, --ascii or --html it prints the ASCII bulletin. Every file is written\n"
    "beside its target and renamed into place. Exit status: 0 done, 1 no configuration or\n"
    "league list, a damaged file or a failed write, 2 a wrong command line.\n"
    "See qrb-bulletin(1), and qrb-ibbs(1) for the board.\n";

struct Options {
  std::optional<std::string> board, ansi, ascii, html, title;
  bool help = false;
  bool version = false;
};

// Parses the command line; false with a reason when it is wrong.
bool parse(const std::vector<std::string>& arguments, Options& options, std::string& reason) {
  for (size_t i = 0; i < arguments.size(); ++i) {
    std::string word = arguments[i];
    std::optional<std::string> inlineValue;
    if (word.rfind("--", 0) == 0) {
      size_t eq = word.find('=');
      if (eq != std::string::npos) {
        inlineValue = word.substr(eq + 1);
        word = word.substr(0, eq);
      }
    }
    if (word == "-h" || word == "-?") word = "--help";
    if (word == "--help" || word == "--version") {
      if (inlineValue) {
        reason = word + " takes no value";
        return false;
      }
      (word == "--help" ? options.help : options.version) = true;
      continue;
    }
    std::optional<std::string>* slot = nullptr;
    if (word == "-C") slot = &options.board;
    if (word == "--ansi") slot = &options.ansi;
    if (word == "--ascii") slot = &options.ascii;
    if (word == "--html") slot = &options.html;
    if (word == "--title") slot = &options.title;
    if (slot == nullptr) {
      reason = "unknown option: " + arguments[i];
      return false;
    }
    if (*slot) {
      reason = word + " given twice";
      return false;
    }
    if (inlineValue) {
      *slot = *inlineValue;
    } else if (i + 1 < arguments.size()) {
      *slot = arguments[++i];
    } else {
      reason = word + " needs a value";
      return false;
    }
    if (word != "--title" && (*slot)->empty()) {
      reason = word + " needs a non-empty value";
      return false;
    }
  }
  return true;
}

}  // namespace

int runBulletin(const std::vector<std::string>& arguments, FileSystem& files, Clock& clock, std::ostream& out,
                std::ostream& err, Charset charset) {
  Options options;
  std::string reason;
  if (!parse(arguments, options, reason)) {
    err << "qrb-bulletin: " << plainLine(reason, charset) << "\n" << kUsage;
    return kBulletinUsage;
  }
  if (options.help) {
    out << kUsage << "\n" << kHelp;
    return kBulletinOk;
  }
  if (options.version) {
    out << versionText() << "\n";
    return kBulletinOk;
  }

  try {
    // The outputs are named from where the program was started, the board's files from
    // the board folder.
    for (auto* target : {&options.ansi, &options.ascii, &options.html}) {
      if (*target) **target = absoluteHostPath(**target);
    }
    if (options.board) changeFolder(*options.board);

    BulletinLeague league = loadBulletinLeague(files, options.title.value_or(kDefaultBulletinTitle), clock.now());
    if (!league.reportDatesProblem.empty()) {
      err << "qrb-bulletin: " << plainLine(league.reportDatesProblem + " (the boards' report dates show as unknown)", charset)
          << "\n";
    }
    if (!options.ansi && !options.ascii && !options.html) {
      out << asciiBulletin(league);
      out.flush();
      return out ? kBulletinOk : kBulletinFailed;
    }
    if (options.ansi) writeInPlace(files, *options.ansi, ansiBulletin(league));
    if (options.ascii) writeInPlace(files, *options.ascii, asciiBulletin(league));
    if (options.html) writeInPlace(files, *options.html, htmlBulletin(league));
  } catch (const BulletinProblem& problem) {
    err << "qrb-bulletin: " << plainLine(problem.what(), charset) << "\n";
    return kBulletinFailed;
  } catch (const Failure& failure) {
    err << "qrb-bulletin: " << plainLine(failure.what(), charset) << "\n";
    return kBulletinFailed;
  }
  return kBulletinOk;
}

}  // namespace qrb::view
