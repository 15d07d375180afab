/*
 * Gathers the process environment and two host answers into one plain record, judging none of
 * them.
 */
#include "generator/run_environment.h"

#include "common/host/environment.h"

RunEnvironment ReadRunEnvironment() {
  RunEnvironment env;
  env.Vespera = GetEnv("VESPERA");
  env.Ra = GetEnv("RA");
  env.Fd = GetEnv("FD");
  env.Im = GetEnv("IM");
  // Kept as found: RunSequence derives the fax log directory from it with DirectoryText.
  env.Bgfax = GetEnv("BGFAX");
  env.Task = GetEnv("TASK");
  env.ServiceFile = ServiceEnvironmentFile();
  env.Terminal = HasTerminal();
  env.VesperaUser = GetEnv("VESPERA_USER");
  return env;
}
