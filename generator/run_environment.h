#pragma once
// The environment variables a run of the generator goes by, read once when
// the run starts and kept in its RunContext: every step takes them from
// there, so that one run sees one environment throughout, and a run can be
// made in this process on an environment of the caller's choosing.
//
// The drive mappings (VESPERA_DRIVE_X) are no part of it: they belong to
// the host's path resolution (common/host/dos_path.h).
#include <string>

// Each value as the environment has it; empty when the variable is not set.
// Besides them, what the run was started with that no variable tells: the
// service's environment file, where a sysop sets these variables for the
// daily run, and whether there is a terminal to see the run.
struct RunEnvironment {
  std::string Vespera;  // directory of VESPERA.CTL (common/host/control_dir.h)
  std::string Ra;       // RemoteAccess directory, holds CONFIG.RA
  std::string Fd;       // FrontDoor directory, holds SETUP.FD
  std::string Im;       // InterMail directory, holds FD.SYS
  std::string Bgfax;    // BGFAX directory, holds the fax logs
  std::string Task;     // node number of the fax import on several nodes
  // The service's environment file (common/host/environment.h) when it is
  // there, empty otherwise.
  std::string ServiceFile;
  // Whether one of the standard streams is a terminal.
  bool Terminal = false;
  std::string VesperaUser;  // the user a run started as root works as (common/host/run_user.h)
};

// The variables as the process environment has them now, and the host's
// answers for the rest.
RunEnvironment ReadRunEnvironment();
