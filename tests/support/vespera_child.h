#pragma once
// Runs the built generator as a child process for the end-to-end tests: in
// a given current directory, with exactly the environment the test names
// (plus PATH, TZ and the sanitizer options of the test itself), its standard
// output and error caught in files. Only the standard library is used: the
// child is started through the shell, and its exit code comes back as text.
#include <cstdlib>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/file_bytes.h"

struct ChildResult {
  int ExitCode = -1;
  std::string Out;  // standard output
  std::string Err;  // standard error
};

struct ChildRun {
  std::filesystem::path WorkDir;  // current directory of the child
  std::map<std::string, std::string> Env;
  std::vector<std::string> Args;
  // Run as a user without privileges (nobody) when the test runs as root,
  // so that a file without read permission cannot be opened by the child.
  bool Unprivileged = false;
};

inline std::string ShellQuoted(const std::string& text) {
  std::string quoted = "'";
  for (char ch : text) {
    if (ch == '\'') {
      quoted += "'\\''";
    } else {
      quoted += ch;
    }
  }
  return quoted + "'";
}

// The environment of a child: the run's own, plus the variables that the
// test passes on (the run's own value of one of them wins).
inline std::map<std::string, std::string> ChildEnvironment(const ChildRun& run) {
  std::map<std::string, std::string> env = run.Env;
  for (const char* passed : {"PATH", "TZ", "ASAN_OPTIONS", "UBSAN_OPTIONS", "LSAN_OPTIONS"}) {
    const char* value = std::getenv(passed);
    if (value != nullptr && env.find(passed) == env.end()) env[passed] = value;
  }
  return env;
}

// The words and the environment (ChildEnvironment's, with `extra` over it)
// of a child that a test starts itself with fork and execve, all made
// before the fork: Argv and Envp, each ended by a null pointer, point into
// the holder, which is neither copied nor moved.
struct ExecLine {
  ExecLine(const std::string& program, const ChildRun& run,
           const std::map<std::string, std::string>& extra = {}) {
    Words.push_back(program);
    Words.insert(Words.end(), run.Args.begin(), run.Args.end());
    std::map<std::string, std::string> env = ChildEnvironment(run);
    for (const auto& [name, value] : extra) env[name] = value;
    for (const auto& [name, value] : env) Settings.push_back(name + "=" + value);
    for (std::string& word : Words) Argv.push_back(word.data());
    Argv.push_back(nullptr);
    for (std::string& setting : Settings) Envp.push_back(setting.data());
    Envp.push_back(nullptr);
  }
  ExecLine(const ExecLine&) = delete;
  ExecLine& operator=(const ExecLine&) = delete;

  std::vector<std::string> Words;
  std::vector<std::string> Settings;
  std::vector<char*> Argv;
  std::vector<char*> Envp;
};

inline ChildResult RunChild(const std::string& program, const ChildRun& run) {
  const std::filesystem::path capture = run.WorkDir / ".child";
  std::filesystem::create_directories(capture);
  const std::map<std::string, std::string> env = ChildEnvironment(run);
  std::string command = "cd " + ShellQuoted(run.WorkDir.string()) + " && ";
  if (run.Unprivileged) {
    command += "$([ \"$(id -u)\" = 0 ] && echo setpriv --reuid=65534 --regid=65534 --clear-groups) ";
  }
  command += "env -i";
  for (const auto& [name, value] : env) command += " " + ShellQuoted(name + "=" + value);
  command += " " + ShellQuoted(program);
  for (const std::string& arg : run.Args) command += " " + ShellQuoted(arg);
  command += " >" + ShellQuoted((capture / "out").string());
  command += " 2>" + ShellQuoted((capture / "err").string());
  command += " </dev/null; echo $? >" + ShellQuoted((capture / "rc").string());
  ChildResult result;
  if (std::system(command.c_str()) != 0) return result;
  std::istringstream rc(ReadFileBytes(capture / "rc"));
  rc >> result.ExitCode;
  result.Out = ReadFileBytes(capture / "out");
  result.Err = ReadFileBytes(capture / "err");
  std::filesystem::remove_all(capture);
  return result;
}

// The generator under test: the one of this build, or the program that the
// variable VESPERA_BIN names when it is set, so that the tests can be run
// against another build of it.
inline std::string VesperaProgram() {
  const char* other = std::getenv("VESPERA_BIN");
  return other != nullptr && *other != '\0' ? std::string(other) : std::string(VESPERA_BIN);
}

inline ChildResult RunVespera(const ChildRun& run) { return RunChild(VesperaProgram(), run); }
