/*
 * Words a failure from the error number passed in, without reading errno itself.
 */
#include "platform/failure.h"

#include <cstring>

namespace qrb {

std::string systemReason(const std::string& operation, const std::string& hostPath, int error) {
  return operation + " " + hostPath + ": " + std::strerror(error);
}

}  // namespace qrb
