/*
 * Takes a listing command apart, reads the folder it names and puts the matching names, laid out
 * as text, in the file after the redirect. Both entry points of DirCommand go through runListing,
 * which refuses a bad command before it reads or writes anything. It hands the entries to
 * wideListing, which filters, sorts and formats in memory alone.
 */
#include "platform/dir_command.h"

#include <algorithm>

#include "platform/dos_path.h"
#include "platform/failure.h"
#include "platform/record_file.h"

namespace qrb {
namespace {

bool matchPart(std::string_view text, std::string_view pattern) {
  size_t i = 0;
  for (size_t p = 0; p < pattern.size(); ++p) {
    char c = pattern[p];
    // Whatever is left matches, even nothing, and the pattern after the * is not looked at: A*Z
    // matches ABC.
    if (c == '*') return true;
    if (i >= text.size()) return false;
    if (c != '?' && upperAsciiChar(text[i]) != upperAsciiChar(c)) return false;
    ++i;
  }
  return i == text.size();
}

// Cuts at the first dot, which lands in neither part. Without a dot the extension is empty, so the
// pattern * matches only names whose extension is empty.
void splitName(std::string_view name, std::string_view& base, std::string_view& ext) {
  size_t dot = name.find('.');
  base = name.substr(0, dot);
  ext = dot == std::string_view::npos ? std::string_view() : name.substr(dot + 1);
}

std::string grouped(int64_t n) {
  std::string digits = std::to_string(n);
  std::string out;
  for (size_t i = 0; i < digits.size(); ++i) {
    // True where the digits left are a multiple of three: 1234567 gets commas before the 2 and the
    // 5.
    if (i > 0 && (digits.size() - i) % 3 == 0) out += ',';
    out += digits[i];
  }
  return out;
}

std::string padLeft(const std::string& text, size_t width) {
  return text.size() >= width ? text : std::string(width - text.size(), ' ') + text;
}

// A pattern split once into its base and extension, for a listing that matches every
// name of a folder with it.
struct DosPattern {
  explicit DosPattern(std::string_view pattern) {
    splitName(pattern, base, ext);
    if (pattern.find('.') == std::string_view::npos) ext = "";
  }
  bool matches(std::string_view name) const {
    std::string_view nb, ne;
    splitName(name, nb, ne);
    return matchPart(nb, base) && matchPart(ne, ext);
  }
  // Views into the pattern's text, which must outlive this object.
  std::string_view base, ext;
};

}  // namespace

bool matchesDosPattern(std::string_view name, std::string_view pattern) { return DosPattern(pattern).matches(name); }

std::string wideListing(std::string_view shownDirectory, std::string_view pattern,
                        const std::optional<std::vector<DirEntry>>& entries, ListingOrder order) {
  const std::string crlf = "\r\n";
  std::string out = " Volume in drive C has no label" + crlf;
  out += " Directory of " + std::string(shownDirectory) + crlf + crlf;
  // The entries shown, as the host spells them, so that a reader opens that very entry.
  std::vector<const DirEntry*> shown;
  if (entries) {
    const DosPattern matching(pattern);
    shown.reserve(entries->size());
    for (const DirEntry& e : *entries) {
      if (e.regular && isDosName(e.name) && matching.matches(e.name)) shown.push_back(&e);
    }
  }
  // A missing folder and one without a match read the same, with no footer.
  if (shown.empty()) return out + " File not found" + crlf;
  if (order == ListingOrder::OldestFirst) {
    // Equal times in the order of the upper-cased names, each upper-cased once.
    std::vector<std::pair<std::string, const DirEntry*>> keyed;
    keyed.reserve(shown.size());
    for (const DirEntry* e : shown) keyed.emplace_back(upperAscii(e->name), e);
    std::sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) {
      if (a.second->modifiedNs != b.second->modifiedNs) return a.second->modifiedNs < b.second->modifiedNs;
      if (a.first != b.first) return a.first < b.first;
      // Names that differ only in case can share a time; the host spelling then settles the order.
      return a.second->name < b.second->name;
    });
    for (size_t i = 0; i < keyed.size(); ++i) shown[i] = keyed[i].second;
  }
  // Each name in a cell of 16, five to a line; the last name of a line is not padded.
  out.reserve(out.size() + shown.size() * 16 + shown.size() / 5 * 2 + 64);
  int64_t bytes = 0;
  for (size_t i = 0; i < shown.size(); ++i) {
    const std::string& name = shown[i]->name;
    bytes += shown[i]->size;
    out += name;
    if (i % 5 == 4 || i + 1 == shown.size()) {
      out += crlf;
    } else {
      // The capped length leaves at least one blank and keeps the subtraction from wrapping;
      // README.TXT gets 6.
      out.append(16 - std::min<size_t>(name.size(), 15), ' ');
    }
  }
  out += padLeft(std::to_string(shown.size()), 9) + " file(s)";
  if (order == ListingOrder::OldestFirst) out += padLeft(grouped(bytes), 15) + " bytes";
  out += crlf;
  return out;
}

void DirCommand::run(std::string_view commandLine, ListingOrder order) { runListing(commandLine, order); }

std::optional<std::vector<DirEntry>> DirCommand::runListing(std::string_view commandLine, ListingOrder order) {
  const std::string_view verb = "dir /w ";
  std::string line(commandLine);
  size_t redirect = line.rfind(" >");
  // In "dir /w >X" the redirect starts at 6, inside the 7-character verb; refusing it keeps the
  // length below from wrapping.
  if (line.size() < verb.size() || !equalsIgnoreCase(line.substr(0, verb.size()), verb) ||
      redirect == std::string::npos || redirect < verb.size()) {
    throw Failure("command refused: \"" + line + "\" (only \"dir /w <folder>\\<pattern> ><file>\" is run)");
  }
  std::string filePattern = line.substr(verb.size(), redirect - verb.size());
  std::string target = line.substr(redirect + 2);
  size_t cut = filePattern.find_last_of("\\/");
  std::string directory = cut == std::string::npos ? std::string() : filePattern.substr(0, cut);
  std::string pattern = cut == std::string::npos ? filePattern : filePattern.substr(cut + 1);
  // "*.MSG" has no separator and lists the current folder; "\*.MSG" has its cut at 0 and lists the
  // root.
  if (directory.empty()) directory = cut == std::string::npos ? "." : "\\";
  if (target.empty() || pattern.empty()) throw Failure("command refused: \"" + line + "\"");
  std::optional<std::vector<DirEntry>> entries =
      order == ListingOrder::AsStored ? files_.listNames(directory) : files_.list(directory);
  // A missing folder still gets its listing written, and the caller gets nullopt.
  replaceWorkFile(files_, target, wideListing(directory, pattern, entries, order));
  return entries;
}

}  // namespace qrb
