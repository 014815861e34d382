// Local time on a POSIX host.
#include "platform/clock.h"

namespace qrb {

bool localTime(std::time_t t, std::tm& out) { return localtime_r(&t, &out) != nullptr; }

}  // namespace qrb
