// The contract of HostFiles: one table of rows that every host keeps, run against each.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/host_files.h"

namespace qrb::test {

// A host with the means to lay out a test's files on it: the one contract holds for the
// real hosts and for the one in memory alike. Paths are relative to a folder of the
// test's own, the current folder while a row runs.
class HostUnderTest {
 public:
  virtual ~HostUnderTest() = default;
  virtual HostFiles& files() = 0;
  virtual void makeFolder(const std::string& path) = 0;
  // Its folders made as needed.
  virtual void writeFile(const std::string& path, const std::string& bytes) = 0;
  virtual void makeLink(const std::string& path, const std::string& target) = 0;
  // A FIFO (or the like) at the path; false when the host has no such entry in a folder.
  virtual bool makeFifo(const std::string& path) = 0;
  // The bytes of the regular file at the path, nothing when there is none.
  virtual std::optional<std::string> readFile(const std::string& path) = 0;
};

struct ContractRow {
  const char* name;
  std::function<void(HostUnderTest&)> check;
};

// The rows, each run on a fresh host.
const std::vector<ContractRow>& hostContract();

}  // namespace qrb::test
