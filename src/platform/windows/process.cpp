// The process on Windows: its standard streams and its id.
#include "platform/process.h"

#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cstdint>

namespace qrb {

// A write to a closed pipe or a full disk fails with an error on Windows; no signal is
// raised that would end the program without a word. Standard streams that the process
// was started without are opened on NUL, so no file the run opens later takes their
// numbers.
void prepareProcess() {
  for (int stream = 0; stream <= 2; ++stream) {
    const intptr_t handle = _get_osfhandle(stream);
    if (handle != -1 && handle != -2) continue;
    HANDLE device = CreateFileA("NUL", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                OPEN_EXISTING, 0, nullptr);
    if (device == INVALID_HANDLE_VALUE) continue;
    const int null = _open_osfhandle(reinterpret_cast<intptr_t>(device), 0);
    if (null < 0) {
      CloseHandle(device);
      continue;
    }
    if (null != stream) {
      _dup2(null, stream);
      _close(null);
    }
  }
}

void keepOutputBytes() {
  _setmode(1, _O_BINARY);
  _setmode(2, _O_BINARY);
}

void killOwnProcess() {
  TerminateProcess(GetCurrentProcess(), 137);
  for (;;) Sleep(INFINITE);  // the process ends within the call above
}

int ownProcessId() { return static_cast<int>(GetCurrentProcessId()); }

}  // namespace qrb
