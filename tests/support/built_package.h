#pragma once
// The Debian package as scripts/package builds it from this source tree, for
// the tests of the package: built once per test program into the build
// tree's package-test (so that a second run of the tests builds only what
// changed), unpacked into a scratch root, and the programs of the host that
// look at it run in a scratch directory of their own.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/temp_tree.h"
#include "tests/support/vespera_child.h"

inline bool Available(const std::string& program) {
  return std::system(("command -v " + program + " >/dev/null 2>&1").c_str()) == 0;
}

inline std::vector<std::string> LinesOf(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

class BuiltPackage : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    namespace fs = std::filesystem;
    Scratch = MakeTempDirectory("vespera_package");
    fs::create_directories(Scratch / "work");
    const fs::path build = fs::path(VESPERA_BINARY_DIR) / "package-test";
    Build = RunIn({"bash", (fs::path(VESPERA_SOURCE_DIR) / "scripts" / "package").string(),
                   build.string()});
    const std::vector<std::string> lines = LinesOf(Build.Out);
    if (Build.ExitCode == 0 && !lines.empty()) Deb = lines.back();
    if (Deb.empty()) return;
    Root = Scratch / "root";
    fs::create_directories(Root);
    Extract = RunIn({"dpkg-deb", "-x", Deb.string(), Root.string()});
  }
  static void TearDownTestSuite() { std::filesystem::remove_all(Scratch); }
  void SetUp() override {
    ASSERT_EQ(Build.ExitCode, 0) << Build.Out << Build.Err;
    ASSERT_TRUE(std::filesystem::is_regular_file(Deb)) << Build.Out;
    ASSERT_EQ(Extract.ExitCode, 0) << Extract.Err;
  }

  // A program with its arguments, in the scratch directory, with the
  // variables given.
  static ChildResult RunIn(std::vector<std::string> command,
                           std::map<std::string, std::string> env = {}) {
    ChildRun run;
    run.WorkDir = Scratch / "work";
    run.Env = std::move(env);
    const std::string program = command.front();
    run.Args.assign(command.begin() + 1, command.end());
    return RunChild(program, run);
  }

  static inline std::filesystem::path Scratch;
  static inline std::filesystem::path Deb;
  // The package's files, unpacked as they would be installed.
  static inline std::filesystem::path Root;
  static inline ChildResult Build;
  static inline ChildResult Extract;
};
