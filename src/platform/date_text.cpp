/*
 * Formats date and time numbers with snprintf in a fixed order, zero-padded but not range-checked.
 * No buffer can cut the text: even three 11-character ints, two separators and the closing NUL
 * need only 36 bytes.
 */
#include "platform/date_text.h"

#include <cstdio>

namespace qrb {

std::string logDateText(int year, int month, int day) {
  char text[40];
  std::snprintf(text, sizeof text, "%02d-%02d-%04d", month, day, year);
  return text;
}

std::string isoDateText(int year, int month, int day) {
  char text[40];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d", year, month, day);
  return text;
}

std::string hourMinuteText(int hour, int minute) {
  char text[32];
  std::snprintf(text, sizeof text, "%02d:%02d", hour, minute);
  return text;
}

std::string timeOfDayText(int hour, int minute, int second) {
  char text[48];
  std::snprintf(text, sizeof text, "%02d:%02d:%02d", hour, minute, second);
  return text;
}

}  // namespace qrb
