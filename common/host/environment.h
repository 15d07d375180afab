#pragma once
// The process environment and the small system queries.

#include <cstdint>
#include <string>

// The value of an environment variable; empty when it is not set.
std::string GetEnv(const std::string& name);

// The DOS version reported on this host: 7.00, as major * 100 + minor.
int DosVersion();

// True when every bit of mask is set in value (a mask of 0 always is).
bool FlagsSet(std::int32_t value, std::int32_t mask);

// Whether one of the program's standard input, output and error is a
// terminal: false under cron or a systemd service.
bool HasTerminal();

// The environment file of the service that runs the generator every day
// (<sysconfdir>/default/vespera as fixed when the build was configured:
// /etc/default/vespera in the package), when it is there as a file; empty
// when it is not.
std::string ServiceEnvironmentFile();
