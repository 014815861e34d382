#include "platform/clock.h"

#include <cerrno>
#include <cstring>

#include "platform/failure.h"

namespace qrb {
namespace {

[[noreturn]] void clockFailed() {
  // time() sets no errno on every host; a time that does not fit is the likely cause.
  throw Failure(std::string("read the clock: ") + std::strerror(errno != 0 ? errno : EOVERFLOW));
}

}  // namespace

DateTime SystemClock::now() {
  errno = 0;
  const std::time_t t = readTime_ != nullptr ? readTime_() : std::time(nullptr);
  if (t == static_cast<std::time_t>(-1)) clockFailed();
  std::tm tm{};
  if (!localTime(t, tm)) clockFailed();
  return DateTime{tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec};
}

}  // namespace qrb
