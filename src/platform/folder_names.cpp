/*
 * Keeps the spellings of a folder's names grouped under their upper-case form, so one hash look-up
 * finds every name that differs only in case. Matching then picks one spelling from that group by
 * a fixed order of preference.
 */
#include "platform/folder_names.h"

#include <algorithm>

#include "platform/dos_path.h"

namespace qrb {

FolderNames::FolderNames(const std::vector<DirEntry>& entries) {
  byUpperName_.reserve(entries.size());
  for (const DirEntry& entry : entries) add(entry.name);
}

void FolderNames::add(const std::string& name) {
  std::vector<std::string>& spellings = byUpperName_[upperAscii(name)];
  if (std::find(spellings.begin(), spellings.end(), name) == spellings.end()) spellings.push_back(name);
}

std::optional<std::string> FolderNames::match(std::string_view name) const {
  const auto found = byUpperName_.find(upperAscii(name));
  if (found == byUpperName_.end()) return std::nullopt;
  const std::vector<std::string>& spellings = found->second;
  const std::string upper = upperAscii(name);
  std::string lower(name);
  for (char& c : lower) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  // With README.TXT and readme.txt both present, Readme.txt gives README.TXT, since upper case is
  // tried before lower.
  for (const std::string& wanted : {std::string(name), upper, lower}) {
    if (std::find(spellings.begin(), spellings.end(), wanted) != spellings.end()) return wanted;
  }
  // The group is never empty, because add creates it and puts a name in at once.
  return *std::min_element(spellings.begin(), spellings.end());
}

std::string hostChildPath(std::string_view hostFolder, std::string_view name) {
  std::string path(hostFolder);
  // An empty folder gets no slash, which would turn a relative name into one at the root.
  if (!path.empty() && path.back() != '/') path += '/';
  path += name;
  return path;
}

}  // namespace qrb
