// The Windows handle behind a standard stream number of the C library.
#pragma once

#include <io.h>
#include <windows.h>

#include <cstdint>

namespace qrb {

// INVALID_HANDLE_VALUE when the stream is not open (-1) or has no handle (-2).
inline HANDLE streamHandle(int stream) {
  const intptr_t handle = _get_osfhandle(stream);
  return handle == -1 || handle == -2 ? INVALID_HANDLE_VALUE : reinterpret_cast<HANDLE>(handle);
}

}  // namespace qrb
