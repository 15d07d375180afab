#pragma once
// Both ends of a pseudo-terminal and both ends of a pipe, for tests of what
// the programs do with a terminal: the program's side (the slave, or the
// pipe's writing end) is handed to the code under test, the test looks at
// the other.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cstring>
#include <string>

#include "common/host/keys.h"

// Whether two terminal modes are the same in every flag and control
// character.
inline bool SameMode(const struct termios& a, const struct termios& b) {
  return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag &&
         a.c_lflag == b.c_lflag && std::memcmp(a.c_cc, b.c_cc, sizeof a.c_cc) == 0;
}

struct PseudoTerminal {
  PseudoTerminal() {
    Master = ::posix_openpt(O_RDWR | O_NOCTTY);
    if (Master < 0 || ::grantpt(Master) != 0 || ::unlockpt(Master) != 0) return;
    Slave = ::open(::ptsname(Master), O_RDWR | O_NOCTTY);
  }
  ~PseudoTerminal() {
    if (Slave >= 0) ::close(Slave);
    if (Master >= 0) ::close(Master);
  }
  PseudoTerminal(const PseudoTerminal&) = delete;
  PseudoTerminal& operator=(const PseudoTerminal&) = delete;

  // The terminal's mode as the program side sees it.
  struct termios Mode() const {
    struct termios mode {};
    ::tcgetattr(Slave, &mode);
    return mode;
  }
  void Resize(int columns, int rows) {
    struct winsize size {};
    size.ws_col = static_cast<unsigned short>(columns);
    size.ws_row = static_cast<unsigned short>(rows);
    ::ioctl(Master, TIOCSWINSZ, &size);
  }
  // Everything the program side has written so far.
  std::string Output() const {
    std::string out;
    for (KeyByte b = ReadKeyByte(Master, 20); b.Status == KeyByteStatus::Byte;
         b = ReadKeyByte(Master, 20)) {
      out.push_back(static_cast<char>(b.Value));
    }
    return out;
  }

  int Master = -1;
  int Slave = -1;
};

struct Pipe {
  Pipe() {
    int fds[2];
    if (::pipe(fds) == 0) {
      Read = fds[0];
      Write = fds[1];
    }
  }
  ~Pipe() {
    CloseWrite();
    if (Read >= 0) ::close(Read);
  }
  Pipe(const Pipe&) = delete;
  Pipe& operator=(const Pipe&) = delete;

  void CloseWrite() {
    if (Write >= 0) ::close(Write);
    Write = -1;
  }
  void Send(const std::string& bytes) const {
    ASSERT_EQ(::write(Write, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  }
  // Everything written so far.
  std::string Drain() const {
    std::string out;
    for (KeyByte b = ReadKeyByte(Read, 0); b.Status == KeyByteStatus::Byte;
         b = ReadKeyByte(Read, 0)) {
      out.push_back(static_cast<char>(b.Value));
    }
    return out;
  }
  // Everything written, once the writing end is closed.
  std::string ReadAll() const {
    std::string all;
    char buffer[4096];
    ssize_t n;
    while ((n = ::read(Read, buffer, sizeof buffer)) > 0) all.append(buffer, n);
    return all;
  }

  int Read = -1;
  int Write = -1;
};
