/*
 * Draws each tag from one generator, seeded on the first call, and keeps 32 bits: 5 gives
 * "00000005".
 */
#include "platform/process.h"

#include <cstdint>
#include <cstdio>
#include <random>

namespace qrb {

std::string randomTag() {
  static std::random_device device;
  static std::mt19937_64 bits(static_cast<uint64_t>(device()) << 32 ^ device());
  char text[9];
  std::snprintf(text, sizeof text, "%08llx", static_cast<unsigned long long>(bits() & 0xFFFFFFFFu));
  return text;
}

}  // namespace qrb
