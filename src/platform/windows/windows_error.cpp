/*
 * Turns a Windows error code into the words a failure shows and into an outcome that callers can
 * branch on. The words come from the C library when errnoOf finds a specific value, otherwise from
 * the system's message table. The outcome is chosen from the code alone, never from the text.
 */
#include "platform/windows/windows_error.h"

#include <windows.h>

#include <cerrno>
#include <cstring>

#include "platform/windows/wide_text.h"

namespace qrb {

std::string windowsMessage(unsigned long error) {
  if (const int number = errnoOf(error); number != EIO) return std::strerror(number);
  wchar_t* text = nullptr;
  // The system allocates the buffer and stores its address in text, hence the cast and the
  // LocalFree below. Inserts such as %1 are left as they stand, since no arguments are passed.
  const DWORD length = ::FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, error,
      MAKELANGID(LANG_NEUTRAL, SUBLANG_DEFAULT), reinterpret_cast<wchar_t*>(&text), 0, nullptr);
  std::string message = length > 0 ? narrowText(std::wstring_view(text, length)) : std::string();
  if (text != nullptr) ::LocalFree(text);
  // Trailing stops and line ends go so that the number can follow: "Not ready.\r\n" with code 21
  // becomes "Not ready, Windows error 21", and an empty message gives "error 21".
  while (!message.empty() && (message.back() == '\n' || message.back() == '\r' || message.back() == ' ' ||
                              message.back() == '.')) {
    message.pop_back();
  }
  return (message.empty() ? "error" : message + ", Windows error") + " " + std::to_string(error);
}

std::string windowsReason(const std::string& operation, const std::string& path, unsigned long error) {
  return operation + " " + path + ": " + windowsMessage(error);
}

HostFiles::Outcome windowsOutcome(unsigned long error) {
  using Outcome = HostFiles::Outcome;
  switch (error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_BAD_NETPATH:
    case ERROR_BAD_NET_NAME:
      return Outcome::Missing;
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS:
      return Outcome::Taken;
    case ERROR_ACCESS_DENIED:
    case ERROR_WRITE_PROTECT:
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
    // errnoOf has no value for this one, so its message is the system's own although the outcome
    // is a refusal.
    case ERROR_NOT_SAME_DEVICE:
      return Outcome::Denied;
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
      return Outcome::Busy;
    default:
      return Outcome::Failed;
  }
}

}  // namespace qrb
