#pragma once
// The share mode in which the next open of an existing record file is made.
// Files that the BBS nodes, the mailer or the fax program may hold open are
// opened with SetShareMode(mode) right before the open and
// SetShareMode(Compatible) right after it.
//
// On this host a share mode is realised by the access it grants and nothing
// else: nothing is ever locked, so readers never block the other programs.
//   ReadDenyNone, ReadDenyWrite  read-only
//   WriteDenyNone, WriteDenyAll  write-only, of an existing file (never
//                                created or truncated by the open)
//   Compatible                   read-write, of an existing file

#include <cstdint>

enum ShareMode : std::uint8_t {
  ReadDenyWrite = 0,
  WriteDenyAll = 1,
  Compatible = 2,
  ReadDenyNone = 3,
  WriteDenyNone = 4,
};

// The DOS open-mode byte of a share mode: bits 0-2 the access (0 read,
// 1 write, 2 read/write), bits 4-6 the sharing. Before DOS 3.00 (dosVersion
// below 300) only the access part. Values outside 0..4 give Compatible's.
std::uint8_t OpenModeByte(int mode, int dosVersion);

// Sets the open-mode byte used by every following open of an existing file,
// chosen by DosVersion(); a value outside 0..4 changes nothing. At program
// start the mode is Compatible.
void SetShareMode(int mode);

// The open-mode byte now in force.
std::uint8_t CurrentOpenMode();

// The access part (bits 0-2) of an open-mode byte.
enum class FileAccess { Read, Write, ReadWrite };
FileAccess AccessOf(std::uint8_t openModeByte);
