#include "platform/stop_signals.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "platform/windows/console_handles.h"

namespace qrb::test {
namespace {

// The child program, built beside this one.
std::string childProgram() {
  char path[MAX_PATH];
  const DWORD length = GetModuleFileNameA(nullptr, path, MAX_PATH);
  std::string own(path, length);
  return own.substr(0, own.find_last_of('\\') + 1) + "stop_signals_child.exe";
}

// This test stays while its children send the events to the whole console.
BOOL WINAPI stay(DWORD) { return TRUE; }

struct Ended {
  DWORD status = 0;
  std::string out;
};

Ended runChild(const std::string& arguments, HANDLE console) {
  Ended ended;
  SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
  HANDLE readEnd, writeEnd;
  if (!CreatePipe(&readEnd, &writeEnd, &inherit, 0)) return ended;
  SetHandleInformation(readEnd, HANDLE_FLAG_INHERIT, 0);
  STARTUPINFOA start{};
  start.cb = sizeof start;
  start.dwFlags = STARTF_USESTDHANDLES;
  start.hStdInput = console;
  start.hStdOutput = writeEnd;
  start.hStdError = writeEnd;
  std::string command = "stop_signals_child " + arguments;
  PROCESS_INFORMATION child{};
  const BOOL started =
      CreateProcessA(childProgram().c_str(), command.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &start, &child);
  CloseHandle(writeEnd);
  EXPECT_TRUE(started) << GetLastError();
  if (started) {
    if (WaitForSingleObject(child.hProcess, 10000) != WAIT_OBJECT_0) {
      ADD_FAILURE() << arguments << ": not stopped within 10 s";
      TerminateProcess(child.hProcess, 9);
      WaitForSingleObject(child.hProcess, INFINITE);
    }
    GetExitCodeProcess(child.hProcess, &ended.status);
    CloseHandle(child.hProcess);
    CloseHandle(child.hThread);
  }
  char buffer[64];
  DWORD n = 0;
  while (ReadFile(readEnd, buffer, sizeof buffer, &n, nullptr) && n > 0) ended.out.append(buffer, n);
  CloseHandle(readEnd);
  return ended;
}

// A run stopped by Ctrl-C gives the console's input mode and colours back and ends with
// the status that the same run without the hook ends with (on Windows
// STATUS_CONTROL_C_EXIT). Ctrl-Break, the closing of the console, log off and shut down
// take the same handler; wine 8 delivers none of them to a console's programs (a
// Ctrl-Break sent with GenerateConsoleCtrlEvent reaches no process there), so only
// Ctrl-C is a row here.
TEST(WindowsStopSignalsTest, CtrlCGivesTheConsoleBackAndEndsTheRunAsWithoutTheHook) {
  const int fd = consoleStream("CONIN$");
  QRB_NEEDS_CONSOLE(fd);
  HANDLE console = reinterpret_cast<HANDLE>(_get_osfhandle(fd));
  DWORD before = 0;
  ASSERT_TRUE(GetConsoleMode(console, &before));
  SetConsoleCtrlHandler(nullptr, TRUE);
  SetConsoleCtrlHandler(stay, TRUE);
  for (const char* event : {"ctrl-c"}) {
    const Ended bare = runChild(std::string(event) + " bare", console);
    EXPECT_EQ(bare.out, "ready\n") << event;
    const Ended hooked = runChild(std::string(event) + " hooked", console);
    EXPECT_EQ(hooked.status, bare.status) << event;
    EXPECT_NE(hooked.status, 3u) << event;
    EXPECT_EQ(hooked.out, "ready\n\x1b[0m") << event;
    DWORD after = 0;
    ASSERT_TRUE(GetConsoleMode(console, &after));
    EXPECT_EQ(after, before) << event;
    SetConsoleMode(console, before);
  }
  SetConsoleCtrlHandler(stay, FALSE);
  SetConsoleCtrlHandler(nullptr, FALSE);
  _close(fd);
}

}  // namespace
}  // namespace qrb::test
