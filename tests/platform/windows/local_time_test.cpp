#include <cstdlib>
#include <ctime>
#include <tuple>

#include <gtest/gtest.h>

#include "platform/clock.h"

namespace qrb::test {
namespace {

std::time_t gNow;

// The local time follows the zone the C library is given (TZ), also west of Greenwich
// and across a year's end.
TEST(WindowsLocalTimeTest, LocalTimeInTheGivenZone) {
  struct Case {
    const char* zone;
    std::time_t t;
    DateTime local;
  } cases[] = {
      {"UTC0", 0, {1970, 1, 1, 0, 0, 0}},
      {"EST5", 0, {1969, 12, 31, 19, 0, 0}},
      {"UTC0", 1798761599, {2026, 12, 31, 23, 59, 59}},
      {"CET-1", 1798761599, {2027, 1, 1, 0, 59, 59}},
  };
  for (const Case& c : cases) {
    _putenv_s("TZ", c.zone);
    _tzset();
    gNow = c.t;
    const DateTime d = SystemClock([] { return gNow; }).now();
    EXPECT_EQ((std::tie(d.year, d.month, d.day, d.hour, d.minute, d.second)),
              (std::tie(c.local.year, c.local.month, c.local.day, c.local.hour, c.local.minute, c.local.second)))
        << c.zone << " " << c.t;
  }
  _putenv_s("TZ", "");
  _tzset();
}

}  // namespace
}  // namespace qrb::test
