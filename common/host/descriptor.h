#pragma once
// An open host descriptor that closes itself: the one owner of a file or a
// directory the host layer has open. Moving it hands the descriptor on;
// the one moved from then holds none.

#include <utility>

class Descriptor {
 public:
  Descriptor() = default;
  explicit Descriptor(int fd) : Fd(fd) {}
  ~Descriptor() { Close(); }
  Descriptor(Descriptor&& other) noexcept : Fd(std::exchange(other.Fd, -1)) {}
  Descriptor& operator=(Descriptor&& other) noexcept;
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;

  bool IsOpen() const { return Fd >= 0; }
  // The descriptor itself, for the host's calls; -1 when none is held.
  int Get() const { return Fd; }
  // Closes it now (common/host/retried_calls.h: CloseDescriptor): 0, or
  // the host's error number of a failed close. It is let go either way.
  int Close();
  // A second descriptor of the same open file, closed on exec like every
  // descriptor of the host layer; one that is not open when none is held
  // or the host has none to give.
  Descriptor Duplicate() const;

 private:
  int Fd = -1;
};
