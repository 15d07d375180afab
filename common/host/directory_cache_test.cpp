#include "common/host/directory_cache.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include "common/host/descriptor.h"
#include "tests/support/file_bytes.h"
#include "tests/support/temp_tree.h"

namespace fs = std::filesystem;

namespace {

// The directory at path held as a walk holds it: a way to it.
Descriptor Held(const fs::path& path) {
  return Descriptor(open(path.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
}

EntryLookup LookUpEntry(const fs::path& dir, std::string_view name) {
  const Descriptor held = Held(dir);
  return LookUpEntryIn(held.Get(), name);
}

std::optional<std::string> EntryOf(const fs::path& dir, std::string_view name) {
  return LookUpEntry(dir, name).Entry;
}

void Forget(const fs::path& dir) {
  const Descriptor held = Held(dir);
  ASSERT_TRUE(held.IsOpen()) << dir;
  ForgetDirectoryListing(held.Get());
}

TEST(DirectoryCacheTest, ByteEqualEntryElseTheFirstFoldedInByteOrder) {
  TempTree temp("vespera-dircache");
  for (const char* name : {"Setup.fd", "SETUP.fd", "setup.FD", "\x82t\x82.txt", "zmodem.Z"}) {
    WriteFileBytes(temp.Root / name, "x");
  }
  const struct {
    const char* Name;
    const char* Entry;  // null: none
  } cases[] = {
      {"setup.FD", "setup.FD"},  {"Setup.fd", "Setup.fd"}, {"SETUP.FD", "SETUP.fd"},
      {"sEtUp.Fd", "SETUP.fd"},  {"SETUP.F", nullptr},     {"SETUP.FDX", nullptr},
      {"\x82T\x82.TXT", "\x82t\x82.txt"}, {"\x90T\x90.TXT", nullptr},  // only A-Z fold
      {"ZMODEM.z", "zmodem.Z"},  {"ZMODEM.Y", nullptr},       // the last letter of each case
      {".", nullptr},  // "." and ".." are no entries of their own
  };
  for (const auto& c : cases) {
    const EntryLookup lookup = LookUpEntry(temp.Root, c.Name);
    EXPECT_TRUE(lookup.Listed) << c.Name;
    EXPECT_FALSE(lookup.Absent) << c.Name;
    if (c.Entry == nullptr) {
      EXPECT_FALSE(lookup.Entry.has_value()) << c.Name;
    } else {
      EXPECT_EQ(lookup.Entry.value_or("(none)"), c.Entry) << c.Name;
    }
  }
}

// A directory removed while the walk holds it holds no entry; a
// descriptor of a file is no directory to look in.
TEST(DirectoryCacheTest, RemovedDirectoryIsEmptyAndAFileIsAbsent) {
  TempTree temp("vespera-dircache");
  WriteFileBytes(temp.Root / "FILE", "x");
  WriteFileBytes(temp.Root / "gone" / "X", "x");
  const Descriptor gone = Held(temp.Root / "gone");
  fs::remove_all(temp.Root / "gone");
  const EntryLookup removed = LookUpEntryIn(gone.Get(), "X");
  EXPECT_FALSE(removed.Entry.has_value());
  EXPECT_FALSE(removed.Absent && removed.Listed);

  const Descriptor file(open((temp.Root / "FILE").c_str(), O_PATH | O_CLOEXEC));
  ASSERT_TRUE(file.IsOpen());
  const EntryLookup lookup = LookUpEntryIn(file.Get(), "X");
  EXPECT_FALSE(lookup.Listed);
  EXPECT_TRUE(lookup.Absent);
  EXPECT_FALSE(lookup.Entry.has_value());
}

TEST(DirectoryCacheTest, SettledAfterTheGrain) {
  const long grain = ListingStampGrain;
  const struct {
    HostStamp Changed;
    HostStamp Now;
    bool Settled;
  } cases[] = {
      {{1000, 0}, {1000 + grain, 0}, true},
      {{1000, 500}, {1000 + grain, 499}, false},
      {{1000, 500}, {1000 + grain, 500}, true},
      {{1000, 999999999}, {1001 + grain, 0}, true},
      {{1000, 0}, {1000 + grain - 1, 999999999}, false},
      {{1000, 0}, {1000, 0}, false},
      {{2000, 0}, {1000, 0}, false},  // a stamp ahead of the clock
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ListingIsSettled(c.Changed, c.Now), c.Settled)
        << c.Changed.Seconds << "." << c.Changed.Nanoseconds << " at " << c.Now.Seconds << "."
        << c.Now.Nanoseconds;
  }
}

// Listings are kept only for directories that had not changed for a while
// before they were read: the tree is left alone that long first.
TEST(DirectoryCacheTest, SettledListingIsKeptUntilTheProgramsChangeItsDirectory) {
  TempTree temp("vespera-dircache");
  const fs::path dir = temp.Root / "Txt";
  const fs::path other = temp.Root / "Sys";
  WriteFileBytes(dir / "Vespera.asc", "x");
  fs::create_directories(other);
  std::this_thread::sleep_for(std::chrono::seconds(ListingStampGrain) +
                              std::chrono::milliseconds(300));
  const auto readsFor = [](const fs::path& where, const char* name) {
    const std::size_t before = DirectoryReadsSoFar();
    EXPECT_EQ(EntryOf(where, name).value_or("(none)"), "Vespera.asc") << where;
    return DirectoryReadsSoFar() - before;
  };
  EXPECT_EQ(readsFor(dir, "VESPERA.ASC"), 1u);
  EXPECT_EQ(readsFor(dir, "vespera.ASC"), 0u);
  // However the directory was reached.
  EXPECT_EQ(readsFor(temp.Root / "." / "Txt", "VESPERA.ASC"), 0u);
  fs::create_directory_symlink(dir, temp.Root / "Link");
  EXPECT_EQ(readsFor(temp.Root / "Link", "VESPERA.ASC"), 0u);
  // A change in another directory leaves it.
  Forget(other);
  EXPECT_EQ(readsFor(dir, "VESPERA.ASC"), 0u);
  // A change in it drops it, whichever descriptor tells of it.
  for (const fs::path& changed : {dir, temp.Root / "Link"}) {
    Forget(changed);
    EXPECT_EQ(readsFor(dir, "VESPERA.ASC"), 1u) << changed;
    EXPECT_EQ(readsFor(dir, "VESPERA.ASC"), 0u) << changed;
  }
}

}  // namespace
