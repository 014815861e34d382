/*
 * Works on path and name text alone and never asks the host about a file. The case functions
 * change ASCII letters byte by byte, independent of any locale, so the comparison and the
 * converted strings follow one rule. Joining checks nothing by itself: a name from outside has to
 * pass the refusals first and is then joined like any other.
 */
#include "platform/dos_path.h"

#include <cstring>

#include "platform/failure.h"

namespace qrb {

std::string joinPath(std::string_view directory, std::string_view name) {
  std::string out(directory);
  out += '\\';
  out += name;
  return out;
}

std::string joinOutsideName(std::string_view directory, std::string_view name) {
  // An empty name would give the folder itself, and a NUL would end the path early on the host, so
  // both are refused too.
  if (name.empty() || name == "." || name == ".." || name.find('/') != std::string_view::npos ||
      name.find('\\') != std::string_view::npos || name.find('\0') != std::string_view::npos) {
    throw Failure("refused file name \"" + std::string(name) + "\": it would leave " + std::string(directory));
  }
  return joinPath(directory, name);
}

bool isHostPath(std::string_view path) { return path.find('/') != std::string_view::npos; }

std::string siblingPath(std::string_view path, std::string_view name) {
  size_t cut = path.find_last_of("\\/");
  std::string out = cut == std::string_view::npos ? std::string() : std::string(path.substr(0, cut + 1));
  // C:A.MSG has no separator, but its drive must stay or the sibling would land on another one.
  if (cut == std::string_view::npos && path.size() >= 2 && path[1] == ':') out = std::string(path.substr(0, 2));
  out += name;
  return out;
}

char upperAsciiChar(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

std::string upperAscii(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = upperAsciiChar(c);
  return out;
}

char lowerAsciiChar(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

std::string lowerAscii(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = lowerAsciiChar(c);
  return out;
}

std::string trimRight(std::string_view text) {
  size_t n = text.size();
  while (n > 0 && text[n - 1] == ' ') --n;
  return std::string(text.substr(0, n));
}

bool equalsIgnoreCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (upperAsciiChar(a[i]) != upperAsciiChar(b[i])) return false;
  }
  return true;
}

bool isDosName(std::string_view name) {
  auto validChar = [](unsigned char c) {
    if (c >= 'A' && c <= 'Z') return true;
    if (c >= 'a' && c <= 'z') return true;
    if (c >= '0' && c <= '9') return true;
    // The parameter is unsigned, so bytes from 0x80 up compare as large values here, not as
    // negative ones.
    if (c >= 0x80) return true;
    // strchr also finds the NUL that ends the list, hence the separate test for 0.
    return std::strchr("!#$%&'()-@^_`{}~", c) != nullptr && c != 0;
  };
  // The first dot splits the name; a second one falls into the extension and is refused there, as
  // in A.B.C.
  size_t dot = name.find('.');
  std::string_view base = name.substr(0, dot);
  std::string_view ext = dot == std::string_view::npos ? std::string_view() : name.substr(dot + 1);
  if (base.empty() || base.size() > 8) return false;
  if (dot != std::string_view::npos && (ext.empty() || ext.size() > 3)) return false;
  for (unsigned char c : base) {
    if (!validChar(c)) return false;
  }
  for (unsigned char c : ext) {
    if (!validChar(c)) return false;
  }
  return true;
}

}  // namespace qrb
