/*
 * Runs tables of paths through the splitting and joining functions, with the edge cases of root,
 * bare name, trailing slash and empty text.
 */
#include "common/host/host_path.h"

#include <gtest/gtest.h>

namespace {

TEST(HostPath, ADirectoryAndANameComeApartAndJoinAgain) {
  const struct {
    const char* Path;
    const char* Parent;
    const char* Name;
  } cases[] = {
      {"/srv/bbs/ra/txt/VESPERA.ASC", "/srv/bbs/ra/txt", "VESPERA.ASC"},
      {"/CONFIG.RA", "/", "CONFIG.RA"},
      {"CONFIG.RA", ".", "CONFIG.RA"},
      {"./ra/CONFIG.RA", "./ra", "CONFIG.RA"},
      {"/srv/bbs/", "/srv/bbs", ""},
      {"", ".", ""},
  };
  // The trace names the failing row: "/srv/bbs/" must give "/srv/bbs" and an empty name.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Path);
    EXPECT_EQ(ParentDirectory(c.Path), c.Parent);
    EXPECT_EQ(LastName(c.Path), c.Name);
  }
}

TEST(HostPath, JoiningPutsOneSlashBetween) {
  // An empty directory adds no slash, which would move the name under the root; ".." is joined
  // unresolved.
  const struct {
    const char* Dir;
    const char* Name;
    const char* Joined;
  } cases[] = {
      {"/srv/bbs", "TXT", "/srv/bbs/TXT"},
      {"/srv/bbs/", "TXT", "/srv/bbs/TXT"},
      {"/", "srv", "/srv"},
      {".", "TXT", "./TXT"},
      {"", "TXT", "TXT"},
      {"/srv", "../TXT", "/srv/../TXT"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(JoinPath(c.Dir, c.Name), c.Joined) << c.Dir << " + " << c.Name;
  }
}

}  // namespace
