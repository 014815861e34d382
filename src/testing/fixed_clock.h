// FixedClock: a clock that shows the time it is set to, for tests.
#pragma once

#include "platform/clock.h"

namespace qrb {

class FixedClock : public Clock {
 public:
  explicit FixedClock(DateTime at) : at_(at) {}
  DateTime now() override { return at_; }
  void set(DateTime at) { at_ = at; }

 private:
  DateTime at_;
};

}  // namespace qrb
