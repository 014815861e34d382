// The three .exe under wine: --help and --version give the very bytes the Linux build
// writes (the texts of the same entry functions, run in-process here), LF line ends and
// all, on standard output, with nothing on standard error and status 0.
#include <windows.h>

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "app/usage_screen.h"
#include "platform/charset.h"
#include "platform/version.h"
#include "testing/fixed_clock.h"
#include "testing/memory_file_system.h"
#include "view/run_bulletin.h"
#include "view/run_viewer.h"

namespace qrb::test {
namespace {

struct Started {
  DWORD status = 1;
  std::string out;
  std::string err;
};

// All that a pipe's reading end gives until every writer closed it.
std::string drain(HANDLE pipe) {
  std::string bytes;
  char buffer[4096];
  DWORD got = 0;
  while (ReadFile(pipe, buffer, sizeof buffer, &got, nullptr) && got > 0) bytes.append(buffer, got);
  return bytes;
}

// Starts the program `exe` of the test program's own folder with `word`, its output and
// errors on pipes, and waits (at most a minute) for its end.
Started start(const std::string& exe, const std::string& word) {
  char path[MAX_PATH];
  const DWORD length = GetModuleFileNameA(nullptr, path, MAX_PATH);
  const std::string own(path, length);
  const std::string program = own.substr(0, own.find_last_of('\\') + 1) + exe;
  SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
  HANDLE outRead, outWrite, errRead, errWrite;
  // Large enough for either text: the child never waits on a full pipe.
  if (!CreatePipe(&outRead, &outWrite, &inherit, 1 << 20) || !CreatePipe(&errRead, &errWrite, &inherit, 1 << 20)) {
    ADD_FAILURE() << "CreatePipe: " << GetLastError();
    return {};
  }
  SetHandleInformation(outRead, HANDLE_FLAG_INHERIT, 0);
  SetHandleInformation(errRead, HANDLE_FLAG_INHERIT, 0);
  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = INVALID_HANDLE_VALUE;
  startup.hStdOutput = outWrite;
  startup.hStdError = errWrite;
  std::string command = "\"" + program + "\" " + word;
  PROCESS_INFORMATION started{};
  const BOOL ok = CreateProcessA(program.c_str(), command.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr,
                                 &startup, &started);
  CloseHandle(outWrite);
  CloseHandle(errWrite);
  Started result;
  if (!ok) {
    ADD_FAILURE() << program << ": " << GetLastError();
  } else {
    if (WaitForSingleObject(started.hProcess, 60000) != WAIT_OBJECT_0) {
      TerminateProcess(started.hProcess, 1);
      ADD_FAILURE() << program << " " << word << ": still running after a minute";
    }
    result.out = drain(outRead);
    result.err = drain(errRead);
    GetExitCodeProcess(started.hProcess, &result.status);
    CloseHandle(started.hProcess);
    CloseHandle(started.hThread);
  }
  CloseHandle(outRead);
  CloseHandle(errRead);
  return result;
}

// What the Linux build of the program writes for `word`: its entry function's text.
std::string linuxText(const std::string& program, const std::string& word) {
  std::ostringstream out, err;
  if (program == "qrb-ibbs.exe") return word == "--version" ? std::string(kVersionLine) + "\n" : helpText();
  if (program == "qrb-view.exe") {
    if (word == "--version") return std::string(kVersionLine) + "\n";
    view::runViewer({word}, out, err, Charset::Utf8);
  } else {
    MemoryFileSystem files;
    FixedClock clock(DateTime{});
    view::runBulletin({word}, files, clock, out, err, Charset::Utf8);
  }
  return out.str();
}

TEST(WindowsProgramTextsTest, HelpAndVersionAreTheLinuxBuildsBytes) {
  for (const char* program : {"qrb-ibbs.exe", "qrb-view.exe", "qrb-bulletin.exe"}) {
    for (const char* word : {"--help", "--version"}) {
      const std::string where = std::string(program) + " " + word;
      const std::string expected = linuxText(program, word);
      ASSERT_FALSE(expected.empty()) << where;
      const Started run = start(program, word);
      EXPECT_EQ(run.status, 0u) << where;
      EXPECT_EQ(run.out, expected) << where;
      EXPECT_EQ(run.out.find('\r'), std::string::npos) << where << ": CR LF line ends (text mode)";
      EXPECT_EQ(run.err, "") << where;
    }
  }
}

}  // namespace
}  // namespace qrb::test
