// Local time on Windows.
#include <ctime>

#include "platform/clock.h"

namespace qrb {

bool localTime(std::time_t t, std::tm& out) { return localtime_s(&out, &t) == 0; }

}  // namespace qrb
