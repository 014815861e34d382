#include "platform/process.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <string>

namespace qrb::test {
namespace {

// A run started without standard streams (a scheduler's detached task) gets them on NUL
// before anything else, so no file it opens later takes their numbers.
TEST(WindowsProcessTest, StreamsTheProcessWasStartedWithoutAreOpenedOnNul) {
  char path[MAX_PATH];
  const DWORD length = GetModuleFileNameA(nullptr, path, MAX_PATH);
  std::string own(path, length);
  const std::string child = own.substr(0, own.find_last_of('\\') + 1) + "process_child.exe";
  STARTUPINFOA start{};
  start.cb = sizeof start;
  start.dwFlags = STARTF_USESTDHANDLES;  // all three handles left empty
  std::string command = "process_child";
  PROCESS_INFORMATION started{};
  ASSERT_TRUE(CreateProcessA(child.c_str(), command.data(), nullptr, nullptr, FALSE, DETACHED_PROCESS, nullptr,
                             nullptr, &start, &started))
      << GetLastError();
  ASSERT_EQ(WaitForSingleObject(started.hProcess, 10000), WAIT_OBJECT_0);
  DWORD status = 0;
  GetExitCodeProcess(started.hProcess, &status);
  CloseHandle(started.hProcess);
  CloseHandle(started.hThread);
  EXPECT_EQ(status, 7u << 3) << "missing before (bits 3-5) and after (bits 0-2)";
}

}  // namespace
}  // namespace qrb::test
