// The screen's stream on Windows: the console in its virtual terminal mode, bytes through WriteFile.
#include "platform/screen_stream.h"

#include <windows.h>

#include <algorithm>

#include "platform/windows/stream_handle.h"

namespace qrb {

void enableEscapes(int stream) {
  HANDLE handle = streamHandle(stream);
  DWORD mode = 0;
  if (handle == INVALID_HANDLE_VALUE || !GetConsoleMode(handle, &mode)) return;
  SetConsoleMode(handle, mode | ENABLE_PROCESSED_OUTPUT | ENABLE_VIRTUAL_TERMINAL_PROCESSING);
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
