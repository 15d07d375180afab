#pragma once
// The share mode in which an existing record file is opened. Files that the
// BBS nodes, the mailer or the fax program may hold open are opened with the
// mode their use needs, given with the open (common/host/file_handle.h:
// OpenFile); no mode stays in force from one open to the next.
//
// On this host a share mode is realised by the access it grants and nothing
// else: no share mode locks anything, so readers never block the other
// programs (the only locks are two writers' own: the run's lock,
// common/host/run_lock.h, and the import's record locks, LockWholeFile in
// common/host/file_handle.h).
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

// The access part (bits 0-2) of an open-mode byte.
enum class FileAccess { Read, Write, ReadWrite };
FileAccess AccessOf(std::uint8_t openModeByte);
