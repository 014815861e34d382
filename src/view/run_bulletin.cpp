/*
 * Runs the bulletin command from its words to its exit status. The words are parsed and checked
 * against each other before any file is touched; help and version answer at once, and the rest
 * works from one league loaded out of the board folder. That league goes either to the health
 * report or to the bulletins, which are printed or written to the named files. Order matters in
 * between: output paths are made absolute before the folder changes, and a BulletinProblem or
 * Failure thrown on the way ends as one line on the error stream and status 1.
 */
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
#include "view/league_health.h"

namespace qrb::view {
namespace {

constexpr const char* kUsage =
    "Usage: qrb-bulletin [-C BOARD_DIR] [--ansi FILE] [--ascii FILE] [--html FILE] [--title TEXT]\n"
    "                    [--silent-days D]\n"
    "       qrb-bulletin [-C BOARD_DIR] --health [--silent-days D] [--json]\n"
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
    "  --health       print one line per board not heard for D days, with packets missing\n"
    "                 in transit, refused or stale in the last D days; nothing when none is\n"
    "  --silent-days D  the days of the health and of the board table's counts (default 7)\n"
    "  --json         with --health: the report as JSON\n"
    "  --help, -h, -? show this text\n"
    "  --version      show the version\n"
    "\n"
    "With no --ansi, --ascii or --html it prints the ASCII bulletin. Every file is written\n"
    "beside its target and renamed into place. Exit status: 0 done (with --health whether\n"
    "or not a board is named), 1 no configuration or league list, a damaged file or a\n"
    "failed write, 2 a wrong command line.\n"
    "See qrb-bulletin(1), and qrb-ibbs(1) for the board.\n";

// An empty optional means the option was not given, which is how parse finds a repeat and how
// runBulletin knows when to use a default.
struct Options {
  std::optional<std::string> board, ansi, ascii, html, title, silentDays;
  bool help = false;
  bool version = false;
  bool health = false;
  bool json = false;
};

// The most silent days: ten years, far beyond what a history keeps.
constexpr int kMostSilentDays = 3650;

// The days of --silent-days, 1 to kMostSilentDays, or nothing.
std::optional<int> silentDaysOf(const std::string& text) {
  // The cap of 4 characters keeps std::stoi well inside the range of int, so it cannot throw.
  // Leading zeros pass within it: "0007" gives 7, while "00007" is refused, and "9999" is parsed
  // but falls to the range test.
  if (text.empty() || text.size() > 4 || text.find_first_not_of("0123456789") != std::string::npos) return std::nullopt;
  const int days = std::stoi(text);
  if (days < 1 || days > kMostSilentDays) return std::nullopt;
  return days;
}

// The rules between options that each are right alone.
bool consistent(const Options& options, std::string& reason) {
  // Checked here so that runBulletin can later take the value of silentDaysOf without testing it.
  if (options.silentDays && !silentDaysOf(*options.silentDays)) {
    reason = "--silent-days needs a number of days from 1 to " + std::to_string(kMostSilentDays);
    return false;
  }
  if (options.json && !options.health) {
    reason = "--json goes with --health";
    return false;
  }
  if (options.health && (options.ansi || options.ascii || options.html || options.title)) {
    reason = "--health prints the report alone: no --ansi, --ascii, --html or --title with it";
    return false;
  }
  return true;
}

// Parses the command line; false with a reason when it is wrong.
bool parse(const std::vector<std::string>& arguments, Options& options, std::string& reason) {
  for (size_t i = 0; i < arguments.size(); ++i) {
    std::string word = arguments[i];
    std::optional<std::string> inlineValue;
    // Only words with two dashes are split, at the first equals sign: "--title=A=B" gives --title
    // and "A=B", but "-C=dir" stays whole and ends as an unknown option.
    if (word.rfind("--", 0) == 0) {
      size_t eq = word.find('=');
      if (eq != std::string::npos) {
        inlineValue = word.substr(eq + 1);
        word = word.substr(0, eq);
      }
    }
    if (word == "-h" || word == "-?") word = "--help";
    // A switch sets this pointer, an option with a value sets slot further down. A switch may be
    // repeated without harm, while a second value for the same option is an error.
    bool* flag = word == "--help"      ? &options.help
                 : word == "--version" ? &options.version
                 : word == "--health"  ? &options.health
                 : word == "--json"    ? &options.json
                                       : nullptr;
    if (flag != nullptr) {
      if (inlineValue) {
        reason = word + " takes no value";
        return false;
      }
      *flag = true;
      continue;
    }
    std::optional<std::string>* slot = nullptr;
    if (word == "-C") slot = &options.board;
    if (word == "--ansi") slot = &options.ansi;
    if (word == "--ascii") slot = &options.ascii;
    if (word == "--html") slot = &options.html;
    if (word == "--title") slot = &options.title;
    if (word == "--silent-days") slot = &options.silentDays;
    if (slot == nullptr) {
      reason = "unknown option: " + arguments[i];
      return false;
    }
    if (*slot) {
      reason = word + " given twice";
      return false;
    }
    // The next word is taken whatever it looks like, so in "--ansi --json" the file is named
    // --json and the JSON switch is not set.
    if (inlineValue) {
      *slot = *inlineValue;
    } else if (i + 1 < arguments.size()) {
      *slot = arguments[++i];
    } else {
      reason = word + " needs a value";
      return false;
    }
    // An empty title is let through, as with "--title="; it then replaces the default, since
    // value_or looks only at whether a title was given.
    if (word != "--title" && (*slot)->empty()) {
      reason = word + " needs a non-empty value";
      return false;
    }
  }
  return consistent(options, reason);
}

// The health report, or exit status 1 when the history it comes from cannot be read.
int printHealth(const BulletinLeague& league, bool json, std::ostream& out, std::ostream& err, Charset charset) {
  // The report rests on the dates of the history, so their loss fails it here, whereas the
  // bulletins only get a warning.
  if (!league.reportDatesProblem.empty()) {
    err << "qrb-bulletin: " << plainLine(league.reportDatesProblem, charset) << "\n";
    return kBulletinFailed;
  }
  if (json) {
    out << healthJson(league).dump() << "\n";
  } else {
    for (const BulletinBoard* board : unwellBoards(league)) {
      out << cp437ForTerminal(healthLine(league, *board), charset) << "\n";
    }
  }
  out.flush();
  // The flush comes first so that a failed write shows in the stream's state; otherwise buffered
  // text could be lost with status 0.
  return out ? kBulletinOk : kBulletinFailed;
}

}  // namespace

int runBulletin(const std::vector<std::string>& arguments, FileSystem& files, Clock& clock, std::ostream& out,
                std::ostream& err, Charset charset) {
  Options options;
  std::string reason;
  // A wrong word anywhere wins over --help or --version, since the whole line is parsed before
  // either is answered.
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

    const int silentDays = options.silentDays ? *silentDaysOf(*options.silentDays) : kDefaultSilentDays;
    BulletinLeague league =
        loadBulletinLeague(files, options.title.value_or(kDefaultBulletinTitle), clock.now(), silentDays, !options.health);
    // Health leaves before the warning below, because printHealth reports the same problem itself,
    // as an error.
    if (options.health) return printHealth(league, options.json, out, err, charset);
    if (!league.reportDatesProblem.empty()) {
      err << "qrb-bulletin: " << plainLine(league.reportDatesProblem + " (the boards' report dates show as unknown)", charset)
          << "\n";
    }
    if (!options.ansi && !options.ascii && !options.html) {
      out << asciiBulletin(league);
      out.flush();
      return out ? kBulletinOk : kBulletinFailed;
    }
    // The files are written one after the other: if the second fails, the first has already been
    // written and the third is not tried.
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
