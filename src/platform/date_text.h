// The texts of a date and a time of day, each written in one place: as the log and its
// lines write them and as the bulletins and the viewer's reports do.
#pragma once

#include <string>

#include "platform/clock.h"

namespace qrb {

// MM-DD-YYYY, the date of the log's lines.
std::string logDateText(int year, int month, int day);
// YYYY-MM-DD, the date of the bulletins and of every report for scripts.
std::string isoDateText(int year, int month, int day);
// HH:MM.
std::string hourMinuteText(int hour, int minute);
// HH:MM:SS.
std::string timeOfDayText(int hour, int minute, int second);

inline std::string logDateText(const DateTime& t) { return logDateText(t.year, t.month, t.day); }
inline std::string isoDateText(const DateTime& t) { return isoDateText(t.year, t.month, t.day); }
inline std::string timeOfDayText(const DateTime& t) { return timeOfDayText(t.hour, t.minute, t.second); }

}  // namespace qrb
