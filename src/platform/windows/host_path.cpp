/*
 * Turns host paths between the program's UTF-8 form with "/" and the long UTF-16 form of the W
 * functions, and picks out names that would reach a device or stream. The name check works on the
 * text alone and asks the host nothing. The two functions that do ask it grow their buffer until
 * the answer fits, and throw a Failure when the host gives none.
 */
#include "platform/windows/host_path.h"

#include <windows.h>

#include <array>
#include <vector>

#include "platform/dos_path.h"
#include "platform/failure.h"
#include "platform/windows/windows_error.h"

namespace qrb {

namespace {

bool isDriveLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// True when the name, cut at its first "." and with the blanks before that taken away,
// is one that Windows gives a device.
bool isDeviceName(std::string_view name) {
  // "con .tar.gz" is cut to "CON " and then to "CON".
  std::string base = upperAscii(name.substr(0, name.find('.')));
  while (!base.empty() && base.back() == ' ') base.pop_back();
  static constexpr std::array<std::string_view, 6> kPlain{"CON", "PRN", "AUX", "NUL", "CONIN$", "CONOUT$"};
  for (std::string_view device : kPlain) {
    if (base == device) return true;
  }
  if (base.rfind("COM", 0) != 0 && base.rfind("LPT", 0) != 0) return false;
  // "COM10" leaves "10", which is no device, and "COM0" fails the range below.
  const std::string_view digit = std::string_view(base).substr(3);
  if (digit.size() == 1) return digit[0] >= '1' && digit[0] <= '9';
  // The superscript digits one, two and three in UTF-8.
  return digit == "\xC2\xB9" || digit == "\xC2\xB2" || digit == "\xC2\xB3";
}

}  // namespace

std::string deviceOrStreamName(std::string_view path) {
  size_t start = 0;
  // The drive is skipped so that its colon is not taken for a stream's: in "C:nul" only "nul" is
  // looked at.
  if (path.size() >= 2 && path[1] == ':' && isDriveLetter(path[0])) start = 2;
  while (start <= path.size()) {
    size_t end = path.find_first_of("/\\", start);
    if (end == std::string_view::npos) end = path.size();
    const std::string_view name = path.substr(start, end - start);
    if (!name.empty() && (name.find(':') != std::string_view::npos || isDeviceName(name))) return std::string(name);
    start = end + 1;
  }
  return {};
}

std::wstring longPath(const std::string& path) {
  std::wstring wide = wideText(path.empty() ? "." : path);
  for (wchar_t& c : wide) {
    if (c == L'/') c = L'\\';
  }
  // Already a long path: taken as it is.
  if (wide.rfind(L"\\\\?\\", 0) == 0) return wide;
  std::vector<wchar_t> full(wide.size() + MAX_PATH + 1);
  for (;;) {
    const DWORD length = ::GetFullPathNameW(wide.c_str(), static_cast<DWORD>(full.size()), full.data(), nullptr);
    if (length == 0) throw Failure(windowsReason("find", path, ::GetLastError()));
    // On success the length leaves out the closing NUL, so it is below the buffer's size;
    // otherwise it is the size needed, and the call is made again.
    if (length < full.size()) {
      full.resize(length);
      break;
    }
    full.resize(length + 1);
  }
  std::wstring made(full.begin(), full.end());
  // "\\server\share\a" becomes "\\?\UNC\server\share\a": its two leading backslashes give way to
  // the prefix.
  if (made.rfind(L"\\\\", 0) == 0) return L"\\\\?\\UNC\\" + made.substr(2);
  return L"\\\\?\\" + made;
}

std::string currentFolder() {
  std::vector<wchar_t> buffer(MAX_PATH + 1);
  for (;;) {
    const DWORD length = ::GetCurrentDirectoryW(static_cast<DWORD>(buffer.size()), buffer.data());
    if (length == 0) throw Failure(windowsReason("find", ".", ::GetLastError()));
    if (length < buffer.size()) {
      buffer.resize(length);
      break;
    }
    buffer.resize(length + 1);
  }
  std::string folder = narrowText(std::wstring_view(buffer.data(), buffer.size()));
  // The folder may have been entered by its long form; the prefix goes before the separators are
  // turned.
  if (folder.rfind("\\\\?\\", 0) == 0) folder.erase(0, 4);
  for (char& c : folder) {
    if (c == '\\') c = '/';
  }
  return folder;
}

}  // namespace qrb
