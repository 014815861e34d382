// Clock: the local date and time.
#pragma once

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

class SystemClock : public Clock {
 public:
  DateTime now() override;
};

}  // namespace qrb
