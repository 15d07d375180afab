/*
 * Moves, closes and duplicates an owned descriptor, with -1 standing for none held.
 */
#include "common/host/descriptor.h"

#include <fcntl.h>

#include <cerrno>

#include "common/host/retried_calls.h"

Descriptor& Descriptor::operator=(Descriptor&& other) noexcept {
  if (this != &other) {
    Close();
    Fd = std::exchange(other.Fd, -1);
  }
  return *this;
}

int Descriptor::Close() {
  if (Fd < 0) return 0;
  // Fd is already -1 when the close runs, so nothing closes it twice.
  return CloseDescriptor(std::exchange(Fd, -1)) == 0 ? 0 : errno;
}

Descriptor Descriptor::Duplicate() const {
  if (Fd < 0) return Descriptor();
  return Descriptor(fcntl(Fd, F_DUPFD_CLOEXEC, 0));
}
