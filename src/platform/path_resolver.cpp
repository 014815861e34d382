#include "platform/path_resolver.h"

#include <algorithm>
#include <vector>

#include "platform/dos_path.h"
#include "platform/failure.h"

namespace qrb {

std::string childPath(const std::string& base, const std::string& name) {
  if (base.empty()) return name;
  if (base.back() == '/') return base + name;
  return base + "/" + name;
}

namespace {

bool isLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// Names with at most this many letters are matched by trying their case variants one by
// one instead of reading the folder: stored-message and packet names (12.MSG,
// QRO00012.007) have three, and their folders may hold thousands of entries.
constexpr size_t kMaxProbedLetters = 3;

// The first case variant of `name` in byte order that exists in folder `base`. Upper
// case sorts before lower case, so counting up with a bit per letter (0 upper, 1 lower;
// the first letter the highest bit) gives the variants in byte order, as a scan of the
// folder would compare them. Spellings already tried are skipped.
std::optional<std::string> probeCaseVariants(HostProbe& host, const std::string& base, const std::string& name,
                                             const std::vector<size_t>& letters,
                                             const std::vector<std::string>& tried) {
  std::string variant = name;
  const size_t count = letters.size();
  for (unsigned bits = 0; bits < (1u << count); ++bits) {
    for (size_t i = 0; i < count; ++i) {
      char& c = variant[letters[i]];
      bool lower = (bits >> (count - 1 - i)) & 1u;
      c = lower ? lowerAsciiChar(c) : upperAsciiChar(c);
    }
    if (std::find(tried.begin(), tried.end(), variant) != tried.end()) continue;
    if (host.exists(childPath(base, variant))) return variant;
  }
  return std::nullopt;
}

// The first entry of folder `base`, in byte order, that equals `name` ignoring case.
std::optional<std::string> scanFolder(HostProbe& host, const std::string& base, const std::string& name) {
  std::optional<std::vector<std::string>> names = host.names(base);
  if (!names) return std::nullopt;
  std::optional<std::string> best;
  for (const std::string& candidate : *names) {
    if (equalsIgnoreCase(candidate, name) && (!best || candidate < *best)) best = candidate;
  }
  return best;
}

}  // namespace

std::optional<std::string> PathResolver::matchName(const std::string& folder, const std::string& name) {
  if (name == "." || name == "..") return name;
  if (host_.exists(childPath(folder, name))) return name;
  if (name.rfind(kScratchPrefix, 0) == 0) return std::nullopt;  // only ever spelled the program's way
  std::vector<std::string> tried{name};
  for (std::string spelling : {upperAscii(name), lowerAscii(name)}) {
    if (std::find(tried.begin(), tried.end(), spelling) != tried.end()) continue;
    if (host_.exists(childPath(folder, spelling))) return spelling;
    tried.push_back(std::move(spelling));
  }
  std::vector<size_t> letters;
  for (size_t i = 0; i < name.size(); ++i) {
    if (isLetter(name[i])) letters.push_back(i);
  }
  if (letters.size() <= kMaxProbedLetters) return probeCaseVariants(host_, folder, name, letters, tried);
  return scanFolder(host_, folder, name);
}

// The host folder that is the root of a DOS drive letter.
std::string PathResolver::driveRoot(char letter) {
  return matchName("", std::string(1, letter) + ":").value_or("/");
}

std::string PathResolver::resolve(std::string_view path, bool* found) {
  // The host would end the path at the NUL and so open another file than the one named
  // (a folder text cut short in a damaged configuration): refused.
  size_t nul = path.find('\0');
  if (nul != std::string_view::npos) {
    throw Failure("refused \"" + std::string(path.substr(0, nul)) + "\" followed by a NUL byte: a path holds none");
  }
  // A folder named with a trailing separator is the folder itself.
  auto isSeparator = [](char c) { return c == '\\' || c == '/'; };
  if (path.size() > 1 && isSeparator(path.back())) {
    std::string_view folder = path;
    while (folder.size() > 1 && isSeparator(folder.back())) folder.remove_suffix(1);
    if (!isSeparator(folder.back()) && !(folder.size() == 2 && folder[1] == ':')) return resolve(folder, found);
  }
  std::string base;
  std::string_view rest = path;
  char drive = 0;  // the drive letter of a DOS path, its root found below
  if (rest.size() >= 2 && rest[1] == ':' && isLetter(rest[0])) {
    drive = upperAscii(rest.substr(0, 1))[0];
    rest.remove_prefix(2);
  } else if (!rest.empty() && rest[0] == '/') {
    base = "/";
  } else if (!rest.empty() && rest[0] == '\\') {
    drive = 'C';
  }
  std::vector<std::string> components;
  size_t i = 0;
  while (i < rest.size()) {
    size_t j = rest.find_first_of("\\/", i);
    if (j == std::string_view::npos) j = rest.size();
    if (j > i) components.emplace_back(rest.substr(i, j - i));
    i = j + 1;
  }
  // When the folder exists as written, every component of it is its own exact match:
  // one look-up settles them all, and only the last name is left to match. On a drive,
  // the folder is first tried below an entry named as the drive ("C:"): when it is there,
  // so is that entry, which is then the drive's root by the case rule, exact name first.
  size_t matched = 0;
  auto folderAsWritten = [&](const std::string& root) {
    std::string folder = root;
    for (size_t k = 0; k + 1 < components.size(); ++k) folder = childPath(folder, components[k]);
    if (!host_.exists(folder)) return false;
    base = folder;
    matched = components.size() - 1;
    return true;
  };
  const std::string driveEntry = drive != 0 ? std::string(1, drive) + ":" : std::string();
  const bool onDriveEntry = drive != 0 && components.size() >= 2 && folderAsWritten(driveEntry);
  if (drive != 0 && !onDriveEntry) {
    base = driveRoot(drive);
    if (components.size() >= 2 && base != driveEntry) folderAsWritten(base);
  } else if (drive == 0 && components.size() >= 2) {
    folderAsWritten(base);
  }
  bool lastMatched = false;
  for (size_t k = matched; k < components.size(); ++k) {
    // The program's own scratch names match only as written: when nobody asks whether
    // the file is there, nothing needs looking up.
    if (k + 1 == components.size() && found == nullptr && components[k].rfind(kScratchPrefix, 0) == 0) {
      base = childPath(base, components[k]);
      break;
    }
    std::optional<std::string> match = matchName(base, components[k]);
    lastMatched = match.has_value();
    base = childPath(base, match.value_or(components[k]));
  }
  if (base.empty()) base = ".";
  if (found != nullptr) {
    // A name that matched no entry does not exist; "." and ".." are not looked up.
    bool named = !components.empty() && components.back() != "." && components.back() != "..";
    *found = named ? lastMatched : host_.exists(base);
  }
  return base;
}

std::vector<std::string> PathResolver::caseTwins(std::string_view path) {
  const std::string host = resolve(path);
  std::string base = !host.empty() && host[0] == '/' ? "/" : "";
  size_t i = 0;
  while (i < host.size()) {
    size_t j = host.find('/', i);
    if (j == std::string::npos) j = host.size();
    const std::string name = host.substr(i, j - i);
    i = j + 1;
    if (name.empty()) continue;
    if (name != "." && name != ".." && name.rfind(kScratchPrefix, 0) != 0) {
      std::vector<std::string> twins;
      if (std::optional<std::vector<std::string>> names = host_.names(base)) {
        for (const std::string& candidate : *names) {
          if (equalsIgnoreCase(candidate, name)) twins.push_back(candidate);
        }
      }
      if (twins.size() > 1) {
        std::sort(twins.begin(), twins.end());
        for (std::string& twin : twins) twin = childPath(base, twin);
        return twins;
      }
    }
    base = childPath(base, name);
  }
  return {};
}

}  // namespace qrb
