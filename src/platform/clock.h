// Clock: the local date and time, and a fixed clock for tests.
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

class FixedClock : public Clock {
 public:
  explicit FixedClock(DateTime at) : at_(at) {}
  DateTime now() override { return at_; }
  void set(DateTime at) { at_ = at; }

 private:
  DateTime at_;
};

}  // namespace qrb
