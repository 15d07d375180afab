#pragma once
// Runs of the built generator on a file system of their own over the
// text-files directory of a FaultTree, mounted in a mount namespace of the
// runs' own so that nothing stays mounted: the bulletins are copied in
// before the runs and out to <root>/after once they are done (or have
// failed).
#include <cstdlib>
#include <filesystem>
#include <string>

#include "tests/support/fault_tree.h"
#include "tests/support/vespera_child.h"

// True when a mount namespace can be made here.
inline bool MountNamespacesHere() { return std::system("unshare -m true >/dev/null 2>&1") == 0; }

// The exit code of the shell lines that cannot mount the file system: the
// test is then to be skipped.
constexpr int NotMountedHere = 97;

// The directory the bulletins are copied out to.
inline std::filesystem::path AfterTheRuns(const FaultTree& fault) {
  return fault.Tree.Root / "after";
}

// `mount` is shell lines that mount the file system on "$2" (an image file
// of it may be made at "$5"), ending with exit code 97 when they cannot;
// `runs` is shell lines run with the file system in place, "$1" the
// generator and "$4" the directory the bulletins go to afterwards, their
// exit code the result's.
inline ChildResult RunOnMountedTextFiles(const FaultTree& fault, const std::string& mount,
                                         const std::string& runs) {
  namespace fs = std::filesystem;
  const fs::path before = fault.Tree.Root / "before";
  fs::create_directories(before);
  for (const std::string& name : BulletinFiles()) {
    fs::copy_file(fault.Tree.TxtDir / name, before / name);
  }
  ChildRun run = fault.Run();
  run.Args = {"-m", "/bin/sh", "-c",
              mount + "cp \"$3\"/* \"$2\"/ || exit 97\n" + "(\n" + runs + "\n); rc=$?\n" +
                  "mkdir -p \"$4\" && cp \"$2\"/* \"$4\"/\n" + "exit $rc\n",
              "sh", VesperaProgram(), fault.Tree.TxtDir.string(), before.string(),
              AfterTheRuns(fault).string(), (fault.Tree.Root / "file-system.img").string()};
  return RunChild("unshare", run);
}
