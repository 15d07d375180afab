#include "common/host/directory_cache.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include "tests/support/file_bytes.h"
#include "tests/support/in_directory.h"
#include "tests/support/temp_tree.h"

namespace fs = std::filesystem;

namespace {

std::optional<std::string> EntryOf(const fs::path& dir, std::string_view name) {
  return LookUpEntry(dir.string(), name).Entry;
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
    const EntryLookup lookup = LookUpEntry(temp.Root.string(), c.Name);
    EXPECT_TRUE(lookup.Listed) << c.Name;
    EXPECT_FALSE(lookup.Absent) << c.Name;
    if (c.Entry == nullptr) {
      EXPECT_FALSE(lookup.Entry.has_value()) << c.Name;
    } else {
      EXPECT_EQ(lookup.Entry.value_or("(none)"), c.Entry) << c.Name;
    }
  }
}

TEST(DirectoryCacheTest, MissingDirectoryOrAFileIsAbsent) {
  TempTree temp("vespera-dircache");
  WriteFileBytes(temp.Root / "FILE", "x");
  for (const fs::path& dir : {temp.Root / "gone", temp.Root / "FILE", temp.Root / "gone" / "x"}) {
    const EntryLookup lookup = LookUpEntry(dir.string(), "X");
    EXPECT_FALSE(lookup.Listed) << dir;
    EXPECT_TRUE(lookup.Absent) << dir;
    EXPECT_FALSE(lookup.Entry.has_value()) << dir;
  }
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
  // However its path is written.
  EXPECT_EQ(readsFor(dir.string() + "/", "VESPERA.ASC"), 0u);
  EXPECT_EQ(readsFor(temp.Root.string() + "//Txt", "VESPERA.ASC"), 0u);
  // A change in another directory leaves it.
  ForgetDirectoryListing((other / "NEW.TMP").string());
  EXPECT_EQ(readsFor(dir, "VESPERA.ASC"), 0u);
  // A change in it drops it, however the entry's path is written.
  for (const std::string& changed :
       {(dir / "NEW.TMP").string(), dir.string() + "//NEW.TMP", (dir / "SubDir").string() + "/"}) {
    ForgetDirectoryListing(changed);
    EXPECT_EQ(readsFor(dir, "VESPERA.ASC"), 1u) << changed;
    EXPECT_EQ(readsFor(dir, "VESPERA.ASC"), 0u) << changed;
  }
  // A relative path names it from the current directory.
  const InDirectory back(temp.Root);
  EXPECT_EQ(readsFor("Txt", "VESPERA.ASC"), 1u);
  ForgetDirectoryListing("Txt/NEW.TMP");
  EXPECT_EQ(readsFor("Txt", "VESPERA.ASC"), 1u);
}

}  // namespace
