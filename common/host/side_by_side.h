#pragma once
// Host calls that wait for the disk, made for several files at once: each
// on a thread of its own, so that the disk takes them together (a flush
// that comes while another is under way is served with it) instead of one
// after the other, each waiting for the last. The threads run with every
// signal blocked: the ending signals (common/host/ending_actions.h) stay
// with the program's own thread. Every call has ended when these return.

#include <span>
#include <vector>

// Threads that run at once at most; more descriptors wait for a free one.
constexpr unsigned SideBySideMost = 16;

// fsync of each descriptor. The answer holds, in the same order, the host's
// error number of each (0 for one that went to the disk).
std::vector<int> SyncSideBySide(std::span<const int> descriptors);

// close of each descriptor, of files only read: the last close of a file
// whose name is gone frees its blocks, which some file systems hand back
// to the disk there and then.
void CloseSideBySide(std::span<const int> descriptors);
