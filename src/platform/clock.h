// Clock: the local date and time.
#pragma once

#include <ctime>

namespace qrb {

struct DateTime {
  int year = 2000;  // four digits
  int month = 1;    // 1 to 12
  int day = 1;
  int hour = 0;     // 0 to 23
  int minute = 0;
  int second = 0;
};

class Clock {
 public:
  virtual ~Clock() = default;
  virtual DateTime now() = 0;
};

// The host's clock in local time. A clock that cannot be read (time() gives -1, or a
// date that does not fit) is a Failure, never a made-up date. `readTime`, when given,
// stands in for time() (in tests).
// The host's local time of `t` (localtime_r on POSIX, localtime_s on Windows); false
// when the host cannot give it.
bool localTime(std::time_t t, std::tm& out);

class SystemClock : public Clock {
 public:
  explicit SystemClock(std::time_t (*readTime)() = nullptr) : readTime_(readTime) {}
  DateTime now() override;

 private:
  std::time_t (*readTime_)();
};

}  // namespace qrb
