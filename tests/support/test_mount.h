// mountForThisTest: a file system mounted where only the test process and its children
// see it, gone with the process even when it is killed.
#pragma once

#include <cstdint>
#include <string>

namespace qrb::test {

// Mounts a file system of `type` (tmpfs, ramfs) at `target` with `options`, in a mount
// namespace of the test process's own (entered at the first call), so that a test
// killed by its time bound leaves no mount behind. False when it cannot (not root).
bool mountForThisTest(const std::string& type, const std::string& target, const std::string& options);

// A small file system of its own (tmpfs of `size`, "256k" unless given), mounted for the
// test at `path` (made when missing) and unmounted when the object goes; it can be filled
// up to a few pages.
class SmallFileSystem {
 public:
  explicit SmallFileSystem(const std::string& path, const std::string& size = "256k");
  ~SmallFileSystem();
  SmallFileSystem(const SmallFileSystem&) = delete;
  SmallFileSystem& operator=(const SmallFileSystem&) = delete;
  bool mounted() const { return mounted_; }
  // The bytes free for files.
  int64_t freeBytes() const;
  // Leaves `bytes` free, give or take a page, with a filler file.
  void leaveFree(int64_t bytes);
  void makeRoom();

 private:
  std::string path_;
  bool mounted_ = false;
};

}  // namespace qrb::test
