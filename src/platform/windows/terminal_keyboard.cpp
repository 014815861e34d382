// The keyboard on Windows: key events of the console input without line editing or echo, or the bytes of a pipe or file.
#include "platform/terminal_keyboard.h"

#include <windows.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <thread>

#include "platform/stop_signals.h"
#include "platform/windows/stream_handle.h"

namespace qrb {
namespace {

struct SavedConsole {
  std::atomic<bool> saved{false};
  HANDLE handle = INVALID_HANDLE_VALUE;
  DWORD mode = 0;
};
SavedConsole gSaved;

void restoreAtExit() { restoreTerminal(); }

// The bytes of a key as a terminal sends them: its character in the console's input code
// page, or ESC [ x for the cursor keys and Home and End, which poll() turns into the DOS
// pair of NUL and a code. Other keys without a character (Shift, the function keys) give
// nothing.
std::string bytesOfKey(const KEY_EVENT_RECORD& key) {
  if (!key.bKeyDown) return "";
  std::string one;
  if (key.uChar.AsciiChar != 0) {
    one = std::string(1, key.uChar.AsciiChar);
  } else {
    char code = 0;
    switch (key.wVirtualKeyCode) {
      case VK_UP: code = 'A'; break;
      case VK_DOWN: code = 'B'; break;
      case VK_RIGHT: code = 'C'; break;
      case VK_LEFT: code = 'D'; break;
      case VK_HOME: code = 'H'; break;
      case VK_END: code = 'F'; break;
      default: return "";
    }
    one = std::string("\x1b[") + code;
  }
  std::string all;
  for (WORD i = 0; i < key.wRepeatCount; ++i) all += one;
  return all;
}

}  // namespace

void restoreTerminal() {
  if (gSaved.saved.exchange(false)) SetConsoleMode(gSaved.handle, gSaved.mode);
}

TerminalKeyboard::TerminalKeyboard(int fd) : fd_(fd) {
  HANDLE handle = streamHandle(fd_);
  DWORD mode = 0;
  if (handle != INVALID_HANDLE_VALUE && GetConsoleMode(handle, &mode)) {
    terminal_ = true;
    gSaved.handle = handle;
    gSaved.mode = mode;
    gSaved.saved = true;
    static bool hooked = false;
    if (!hooked) {
      hooked = true;
      std::atexit(restoreAtExit);
    }
    restoreTerminalOnStop();
    // Keys one at a time, not echoed; Ctrl-C stays a stop event, not a key.
    SetConsoleMode(handle, (mode & ~static_cast<DWORD>(ENABLE_LINE_INPUT | ENABLE_ECHO_INPUT | ENABLE_MOUSE_INPUT |
                                                       ENABLE_WINDOW_INPUT)) |
                               ENABLE_PROCESSED_INPUT);
  }
}

TerminalKeyboard::~TerminalKeyboard() {
  if (terminal_) restoreTerminal();
}

bool TerminalKeyboard::fill(int timeoutMs) {
  if (ended_) return false;
  HANDLE handle = streamHandle(fd_);
  if (handle == INVALID_HANDLE_VALUE) {
    ended_ = true;
    return false;
  }
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs < 0 ? 0 : timeoutMs);
  auto leftMs = [&]() -> DWORD {
    if (timeoutMs < 0) return INFINITE;
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()).count();
    return left > 0 ? static_cast<DWORD>(left) : 0;
  };
  if (terminal_) {
    // The input handle is signalled while any event waits, keys or others.
    for (;;) {
      const DWORD waited = WaitForSingleObject(handle, leftMs());
      if (waited == WAIT_TIMEOUT) return false;
      if (waited != WAIT_OBJECT_0) {
        ended_ = true;
        return false;
      }
      INPUT_RECORD records[32];
      DWORD count = 0;
      if (!ReadConsoleInputA(handle, records, 32, &count)) {
        ended_ = true;
        return false;
      }
      const size_t before = buffer_.size();
      for (DWORD i = 0; i < count; ++i) {
        if (records[i].EventType == KEY_EVENT) buffer_ += bytesOfKey(records[i].Event.KeyEvent);
      }
      if (buffer_.size() > before) return true;
      if (leftMs() == 0) return false;
    }
  }
  // A pipe tells how much waits in it; a file is always ready.
  if (GetFileType(handle) == FILE_TYPE_PIPE) {
    for (;;) {
      DWORD available = 0;
      if (!PeekNamedPipe(handle, nullptr, 0, nullptr, &available, nullptr)) {
        ended_ = true;  // the writer is gone and nothing is left
        return false;
      }
      if (available > 0) break;
      const DWORD left = leftMs();
      if (left == 0) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(left < 10 ? left : 10));
    }
  }
  char byte;
  DWORD got = 0;
  if (!ReadFile(handle, &byte, 1, &got, nullptr) || got == 0) {
    ended_ = true;
    return false;
  }
  buffer_ += byte;
  return true;
}

}  // namespace qrb
