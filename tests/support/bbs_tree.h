#pragma once
// A small RemoteAccess system on a temporary host directory for the
// end-to-end tests: drive C: is <root>/c, RemoteAccess lives in C:\RA with
// its system directory C:\RA\SYS and its text files (the bulletins) in
// C:\RA\TXT; the generator's home (VESPERA.CTL) is <root>/home and it runs
// in <root>/work.
#include <filesystem>
#include <map>
#include <string>

#include "generator/ra_files.h"
#include "tests/support/ra_fixture.h"
#include "tests/support/temp_tree.h"
#include "tests/support/vespera_child.h"

struct BbsTree {
  std::filesystem::path Root;
  std::filesystem::path DriveC;
  std::filesystem::path RaDir;
  std::filesystem::path SysDir;
  std::filesystem::path TxtDir;
  std::filesystem::path Home;
  std::filesystem::path Work;
};

inline RaConfigFields SampleRaConfig() {
  RaConfigFields fields;
  fields.SysopName = "  Ada Sysop ";
  fields.SystemName = "The Night Owl BBS";
  fields.SystemDir = "C:\\RA\\SYS";
  fields.TextFilesDir = "c:\\ra\\txt\\";
  return fields;
}

// The four labelled lines and the empty line that a run prints for the
// RemoteAccess set-up of SampleRaConfig, with the paths it found.
inline std::string RemoteAccessLines(const std::string& systemPath = "C:\\RA\\SYS\\",
                                     const std::string& textFiles = "C:\\RA\\TXT\\") {
  return std::string("Sysop Name  : Ada Sysop\n") + "System Name : The Night Owl BBS\n" +
         "System Path : " + systemPath + "\n" + "TextFiles   : " + textFiles + "\n" + "\n";
}

// The directories, and CONFIG.RA from `config` in C:\RA.
inline BbsTree MakeBbsTree(const std::string& name,
                           const RaConfigFields& config = SampleRaConfig()) {
  BbsTree tree;
  tree.Root = MakeTempDirectory("vespera_e2e_" + name);
  tree.DriveC = tree.Root / "c";
  tree.RaDir = tree.DriveC / "RA";
  tree.SysDir = tree.RaDir / "SYS";
  tree.TxtDir = tree.RaDir / "TXT";
  tree.Home = tree.Root / "home";
  tree.Work = tree.Root / "work";
  for (const auto& dir : {tree.SysDir, tree.TxtDir, tree.Home, tree.Work}) {
    std::filesystem::create_directories(dir);
  }
  WriteConfigRa(tree.RaDir, config);
  return tree;
}

inline void RemoveBbsTree(const BbsTree& tree) { std::filesystem::remove_all(tree.Root); }

// VESPERA.CTL in the home directory; lines end in CR LF as on DOS.
inline void WriteControlFile(const BbsTree& tree, const std::string& lines) {
  std::string text;
  for (char ch : lines) {
    if (ch == '\n') text += '\r';
    text += ch;
  }
  WriteFileBytes(tree.Home / "VESPERA.CTL", text);
}

// The environment of a run on the tree: no mailer, no BGFAX.
inline std::map<std::string, std::string> BbsEnvironment(const BbsTree& tree) {
  return {{"VESPERA", tree.Home.string()},
          {"RA", "C:\\RA"},
          {"VESPERA_DRIVE_C", tree.DriveC.string()}};
}

inline ChildRun BbsRun(const BbsTree& tree, std::vector<std::string> args = {}) {
  ChildRun run;
  run.WorkDir = tree.Work;
  run.Env = BbsEnvironment(tree);
  run.Args = std::move(args);
  return run;
}
