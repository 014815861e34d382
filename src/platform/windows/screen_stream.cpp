// The screen's stream on Windows: the console in its virtual terminal mode, bytes through WriteFile.
#include "platform/screen_stream.h"

#include <windows.h>

#include <algorithm>
#include <atomic>

#include "platform/windows/stream_handle.h"

namespace qrb {

namespace {

// The mode each stream (standard output and error, or a console the run opened) had
// before enableEscapes changed it; -1 while it was not changed. Atomic: the stop handler
// reads it on a thread of its own.
constexpr int kStreams = 64;
std::atomic<long long> gModeFound[kStreams];
struct Unchanged {
  Unchanged() {
    for (auto& mode : gModeFound) mode = -1;
  }
} gUnchanged;

}  // namespace

void enableEscapes(int stream) {
  HANDLE handle = streamHandle(stream);
  DWORD mode = 0;
  if (handle == INVALID_HANDLE_VALUE || !GetConsoleMode(handle, &mode)) return;
  const DWORD wanted = mode | ENABLE_PROCESSED_OUTPUT | ENABLE_VIRTUAL_TERMINAL_PROCESSING;
  if (wanted == mode || !SetConsoleMode(handle, wanted)) return;
  // The first mode found is the one given back, however many consoles the run made.
  long long none = -1;
  if (stream >= 0 && stream < kStreams) gModeFound[stream].compare_exchange_strong(none, mode);
}

void restoreEscapes(int stream) {
  if (stream < 0 || stream >= kStreams) return;
  const long long mode = gModeFound[stream].exchange(-1);
  HANDLE handle = streamHandle(stream);
  if (mode >= 0 && handle != INVALID_HANDLE_VALUE) SetConsoleMode(handle, static_cast<DWORD>(mode));
}

// WriteFile hands a console the bytes in its output code page, which the character set
// of the texts was chosen from; a pipe or file gets them as they are.
void writeScreen(int stream, std::string_view bytes) {
  HANDLE handle = streamHandle(stream);
  if (handle == INVALID_HANDLE_VALUE) return;
  size_t done = 0;
  while (done < bytes.size()) {
    const DWORD chunk = static_cast<DWORD>(std::min<size_t>(bytes.size() - done, 1u << 20));
    DWORD written = 0;
    if (!WriteFile(handle, bytes.data() + done, chunk, &written, nullptr) || written == 0) break;
    done += written;
  }
}

}  // namespace qrb
