#include "platform/error_outcome.h"

#include <cerrno>

namespace qrb {

HostFiles::Outcome errorOutcome(int error) {
  using Outcome = HostFiles::Outcome;
  switch (error) {
    case ENOENT:
      return Outcome::Missing;
    case EEXIST:
      return Outcome::Taken;
    case ELOOP:
      return Outcome::Link;
    // A folder opened for writing; a socket, or a device without its driver.
    case EISDIR:
    case ENXIO:
    case ENODEV:
      return Outcome::NotFile;
    case EACCES:
      return Outcome::Denied;
    default:
      return Outcome::Failed;
  }
}

}  // namespace qrb
