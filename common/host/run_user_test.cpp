#include "common/host/run_user.h"

#include <gtest/gtest.h>
#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/drive_mapping.h"
#include "tests/support/temp_tree.h"
#include "tests/support/unprivileged.h"

namespace fs = std::filesystem;

namespace {

constexpr uid_t Nobody = 65534;
constexpr gid_t NoGroup = 65534;
constexpr uid_t Nameless = 4242;

class RunUserTest : public ::testing::Test {
 protected:
  void SetUp() override { fs::create_directories(Temp.Root / "RA"); }

  void GiveRa(uid_t user, gid_t group) const {
    ASSERT_EQ(lchown((Temp.Root / "RA").c_str(), user, group), 0);
  }

  TempTree Temp{"vespera-run-user"};
  DriveMapping C{'C', Temp.Root};
};

// Started as root: VESPERA_USER decides when set, by name or by number;
// otherwise the owner and the group of the RA directory, found through the
// drive mapping; what cannot be chosen says why.
TEST_F(RunUserTest, ARunStartedAsRootChoosesTheOwnerOfRaOrVesperaUser) {
  if (!StartedAsRoot()) GTEST_SKIP() << "only a run started as root chooses a user";
  GiveRa(Nobody, 42);
  const struct {
    const char* Name;
    const char* Ra;
    const char* VesperaUser;
    RunUserSource Source;
    uid_t Uid;
    gid_t Gid;
    const char* UserName;
    const char* Problem;
  } cases[] = {
      {"owner of RA", "C:\\RA", "", RunUserSource::OwnerOfRa, Nobody, 42, "nobody", ""},
      {"RA in another letter case", "C:\\ra", "", RunUserSource::OwnerOfRa, Nobody, 42, "nobody",
       ""},
      {"VESPERA_USER by name", "C:\\RA", "daemon", RunUserSource::VesperaUser, 1, 1, "daemon", ""},
      {"VESPERA_USER by number", "", "65534", RunUserSource::VesperaUser, Nobody, NoGroup,
       "nobody", ""},
      {"VESPERA_USER unknown", "C:\\RA", "no-such-user-here", RunUserSource::VesperaUser, 0, 0,
       "no-such-user-here", "no such user"},
      {"RA unset", "", "", RunUserSource::OwnerOfRa, 0, 0, "", "RA environment variable not set"},
      {"RA no directory", "C:\\NORA", "", RunUserSource::OwnerOfRa, 0, 0, "",
       "directory doesn't exist"},
      {"RA on an unmapped drive", "D:\\RA", "", RunUserSource::OwnerOfRa, 0, 0, "",
       "directory doesn't exist"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    const RunUser user = ChooseRunUser(c.Ra, c.VesperaUser);
    EXPECT_EQ(user.Source, c.Source);
    EXPECT_EQ(user.Problem, c.Problem);
    EXPECT_EQ(user.Name, c.UserName);
    EXPECT_EQ(user.RaDir, c.Ra);
    if (user.Problem.empty()) {
      EXPECT_EQ(user.Uid, c.Uid);
      EXPECT_EQ(user.Gid, c.Gid);
      EXPECT_TRUE(user.KnownByName);
    }
  }
  GiveRa(Nameless, 43);
  const RunUser nameless = ChooseRunUser("C:\\RA", "");
  EXPECT_EQ(nameless.Name, "4242");
  EXPECT_FALSE(nameless.KnownByName);
  EXPECT_EQ(nameless.Gid, 43u);
}

// A run of any other user stays that user, whatever RA and VESPERA_USER
// say, and becoming it changes nothing.
TEST_F(RunUserTest, ARunOfAnotherUserStaysThatUser) {
  GiveRa(0, 0);
  const int code = ExitCodeAsNobody([] {
    RunUser user = ChooseRunUser("", "root");
    if (user.Source != RunUserSource::AsStarted || user.Uid != getuid() || !user.Problem.empty()) {
      return 1;
    }
    BecomeRunUser(user);
    return user.Problem.empty() && geteuid() == getuid() ? 0 : 2;
  });
  if (code == PrivilegesKept) GTEST_SKIP() << "privileges could not be dropped";
  EXPECT_EQ(code, 0);
}

// In a child: becomes the owner of C:\\RA and answers 0 when every id is the
// owner's and its group's, the group list holds no group of root's (only
// the group itself for a user without a name), and root is out of reach.
int BecomeAndLook(uid_t owner, gid_t group) {
  RunUser user = ChooseRunUser("C:\\RA", "");
  BecomeRunUser(user);
  if (!user.Problem.empty()) return 1;
  uid_t real = 0;
  uid_t effective = 0;
  uid_t saved = 0;
  gid_t realGroup = 0;
  gid_t effectiveGroup = 0;
  gid_t savedGroup = 0;
  getresuid(&real, &effective, &saved);
  getresgid(&realGroup, &effectiveGroup, &savedGroup);
  if (real != owner || effective != owner || saved != owner) return 2;
  if (realGroup != group || effectiveGroup != group || savedGroup != group) return 3;
  gid_t groups[64];
  const int count = getgroups(64, groups);
  for (int i = 0; i < count; ++i) {
    if (groups[i] == 0) return 4;
  }
  if (!user.KnownByName && (count != 1 || groups[0] != group)) return 5;
  if (setuid(0) == 0 || seteuid(0) == 0) return 6;
  return 0;
}

// Becoming the user is for good: every id of the user and of the group,
// the group list of the user (only the group itself for a user the host
// has no name for), and no way back to root.
TEST_F(RunUserTest, BecomingTheUserIsForGood) {
  if (!StartedAsRoot()) GTEST_SKIP() << "only root can become another user";
  const struct {
    const char* Name;
    uid_t Owner;
    gid_t Group;
  } cases[] = {{"nobody", Nobody, NoGroup}, {"a user without a name", Nameless, 4343}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    GiveRa(c.Owner, c.Group);
    EXPECT_EXIT(_exit(BecomeAndLook(c.Owner, c.Group)), ::testing::ExitedWithCode(0), "");
  }
}

}  // namespace
