/*
 * Reads the options, then shows the named files one by one in the order given. Activity logs are
 * streamed straight to the output where that works; every other kind is loaded into a FileView,
 * whose error goes to the error stream while its text or JSON still goes out. A bad file only
 * raises the status, and the loop goes on to the next. The flag first is shared by all branches
 * and places the separators: commas between JSON values, blank lines between texts.
 */
#include "view/run_viewer.h"

#include <ostream>

#include "view/file_kind.h"
#include "view/log_stream.h"
#include "view/view_file.h"

namespace qrb::view {
namespace {

constexpr const char* kUsage =
    "Usage: qrb-view [--json] FILE...\n"
    "       qrb-view --help | -h | -? | --version\n"
    "Shows the files of QRB-IBBS as readable tables, or as JSON with --json, recognising\n"
    "each file by its name (in any case):\n"
    "  QUORBA.IBT, TOP-IBBS.DAT, QRB-IBBS.TMP,\n"
    "  QRInnnnn.sss, QROnnnnn.sss    score lists and score packets\n"
    "  QRB-IBBS.DAT                  league database, block by block with the keys of\n"
    "                                the QRB-IBBS.IDX beside it\n"
    "  QRB-IBBS.IDX                  league keys\n"
    "  QRB-NODE.DAT                  compiled node list\n"
    "  QRB-NODE.LST                  node list as the sysop writes it: every entry,\n"
    "                                and the compile's reason for one it refuses\n"
    "  QRB-IBBS.GHS                  all-time global high score\n"
    "  QRB-IBBS.CFG                  configuration\n"
    "  PACKET.CTL                    packet serial\n"
    "  n.MSG                         stored netmail message\n"
    "  QRB-IBBS.LOG                  activity log, line by line\n"
    "  QRB-DUPE.DAT                  packet history: node, kind, serial, event, date,\n"
    "                                time and hash of every entry\n"
    "  name.ANS, name.ASC            bulletin (LEAGUE.ANS ...): its SAUCE record and\n"
    "                                its text, without colour sequences\n"
    "  QSInnnnn.sss, QSOnnnnn.sss    signature file beside a packet: signer, signature\n"
    "  QRB-TRST.DAT                  trusted keys, each in the line qrb-keys mails\n"
    "Texts are shown from code page 437 in the terminal's character set (the locale's,\n"
    "or QRB_CHARSET=utf-8, cp437 or ascii); control bytes as ^A, ^[ and so on. With\n"
    "--json (always UTF-8) one file gives one object, several files an array of\n"
    "objects in the order given.\n"
    "Exit status: 0 when every file was shown whole; 1 when a file is damaged (its\n"
    "whole records are still shown), unreadable or unknown; 2 for a wrong command line.\n"
    "The files and their layouts are described in qrb-ibbs(5); see also qrb-view(1).\n";

// Every line of a text after `indent`.
std::string indentedLines(const std::string& text, const std::string& indent) {
  // The indent goes in front and again after each newline, so a two-line text with an indent of
  // two spaces has both lines moved by two. A newline at the very end would leave a trailing
  // indent.
  if (indent.empty()) return text;
  std::string out = indent;
  for (char c : text) {
    out += c;
    if (c == '\n') out += indent;
  }
  return out;
}

}  // namespace

int runViewer(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err, Charset charset) {
  bool json = false;
  bool optionsEnd = false;
  std::vector<std::string> paths;
  for (const std::string& a : arguments) {
    // After "--" every word is a path, so a file whose name begins with a dash can be given; a
    // second "--" is then a path too.
    if (!optionsEnd && a == "--") {
      optionsEnd = true;
    } else if (!optionsEnd && a == "--json") {
      json = true;
    } else if (!optionsEnd && (a == "--help" || a == "-h" || a == "-?")) {
      // Words are taken in order, so help is given only if no unknown option came before it.
      out << kUsage;
      return kViewOk;
    } else if (!optionsEnd && a.size() > 1 && a[0] == '-') {
      // A lone "-" is too short for this test and is taken as a path.
      err << "qrb-view: unknown option " << plainLine(a, charset) << "\n" << kUsage;
      return kViewUsage;
    } else {
      paths.push_back(a);
    }
  }
  if (paths.empty()) {
    err << kUsage;
    return kViewUsage;
  }

  int status = kViewOk;
  // With --json one file gives one object, several an array of them; each is written as
  // soon as it is read, and a log as it is read.
  const bool several = paths.size() > 1;
  const std::string indent = several ? "  " : "";
  if (json && several) out << "[\n";
  bool first = true;
  for (const std::string& path : paths) {
    const bool log = fileKindFor(path) == FileKind::ActivityLog;
    if (json) {
      // The comma goes before a value, so none follows the last one. It is out before the log is
      // tried: when streaming gives false, viewFile below supplies the value that the comma
      // announced.
      if (!first) out << ",\n";
      first = false;
      if (log && streamActivityLogJson(path, indent, out)) continue;
    } else if (log) {
      // A log is shown as it is read, in memory that does not grow with it.
      const std::string error = streamActivityLog(path, first ? "" : "\n", out, charset);
      // A failed log leaves first as it was, so it does not cause a blank line before the next
      // text.
      if (error.empty()) {
        first = false;
      } else {
        err << "qrb-view: " << plainLine(path + ": " + error, charset) << "\n";
        status = kViewDamaged;
      }
      continue;
    }
    FileView view = viewFile(path);
    if (!view.error.empty()) {
      err << "qrb-view: " << plainLine(path + ": " + view.error, charset) << "\n";
      status = kViewDamaged;
    }
    if (json) {
      // Written even for a file with an error, which keeps the array well formed after the comma.
      out << indentedLines(view.json.dump(), indent);
    } else if (!view.text.empty()) {
      if (!first) out << "\n";
      out << utf8ForTerminal(view.text, charset);
      first = false;
    }
  }
  if (json) out << (several ? "\n]\n" : "\n");
  out.flush();
  return status;
}

}  // namespace qrb::view
