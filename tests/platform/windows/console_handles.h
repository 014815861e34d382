// The console of a Windows test and the pipes its tests read the screen and feed keys through.
#pragma once

#include <io.h>
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

namespace qrb::test {

// The console's input or output as a stream number of the C library, or -1 when the test
// has none: wine gives a console only to a program started on a terminal, which
// .ci/windows-check.sh gives ctest.
inline int consoleStream(const char* name) {
  HANDLE handle = CreateFileA(name, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                              OPEN_EXISTING, 0, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return -1;
  return _open_osfhandle(reinterpret_cast<intptr_t>(handle), 0);
}

#define QRB_NEEDS_CONSOLE(fd) \
  ASSERT_GE(fd, 0) << "no console: run the Windows tests on a terminal (.ci/windows-check.sh starts ctest in one)"

// A pipe whose ends are stream numbers of the C library.
struct StreamPipe {
  int read = -1;
  int write = -1;
  StreamPipe() {
    HANDLE r, w;
    if (!CreatePipe(&r, &w, nullptr, 0)) return;
    read = _open_osfhandle(reinterpret_cast<intptr_t>(r), 0);
    write = _open_osfhandle(reinterpret_cast<intptr_t>(w), 0);
  }
  ~StreamPipe() {
    closeWrite();
    if (read >= 0) _close(read);
  }
  void closeWrite() {
    if (write >= 0) _close(write);
    write = -1;
  }
  void put(const std::string& bytes) {
    DWORD n = 0;
    WriteFile(reinterpret_cast<HANDLE>(_get_osfhandle(write)), bytes.data(), static_cast<DWORD>(bytes.size()), &n, nullptr);
  }
  // Everything written, once the writing end is closed.
  std::string drained() {
    closeWrite();
    std::string out;
    char buffer[256];
    DWORD n = 0;
    while (ReadFile(reinterpret_cast<HANDLE>(_get_osfhandle(read)), buffer, sizeof buffer, &n, nullptr) && n > 0) {
      out.append(buffer, n);
    }
    return out;
  }
};

}  // namespace qrb::test
