// failureText: what the Failure of an operation says, for tests that compare reasons.
#pragma once

#include <string>

#include "platform/failure.h"

namespace qrb {

// The text of the Failure that `op` throws, or "no failure" when it throws none.
template <class Op>
std::string failureText(Op&& op) {
  try {
    op();
  } catch (const Failure& f) {
    return f.what();
  }
  return "no failure";
}

}  // namespace qrb
