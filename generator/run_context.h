#pragma once
// The generator's run-time record: one per run, filled step by step by the
// run sequence and the readers it calls, read by the bulletin writers and
// the importers.

#include <cstdint>
#include <string>

#include "common/host/clock.h"
#include "common/host/run_user.h"
#include "generator/bbs_call_record.h"
#include "generator/fax_entry.h"
#include "generator/run_environment.h"

struct RunContext {
  // The run's one reading of the clock, taken when the record is made at
  // the start of the run: every part of the run goes by it
  // (common/wall_time.h).
  Moment Now = CurrentMoment();
  // The environment of the run, read once when it starts; empty until then.
  RunEnvironment Env;
  // Who the run does the BBS's work as (generator/run_as.h).
  RunUser User;
  std::string HomeDir;        // directory of VESPERA.CTL (common/host/control_dir.h)
  std::string FaxLogDir;      // BGFAX, upper case, trailing backslash; empty: no faxes
  std::string RaDir;          // RA, upper case, trailing backslash
  std::string SysopName;      // from CONFIG.RA, at most 35
  std::string SystemName;     // from CONFIG.RA, at most 30
  std::string SystemPath;     // RemoteAccess system directory, trailing backslash
  std::string TextFilesPath;  // where every bulletin file is written
  std::int32_t LocalSpeed = 0;
  bool InboundMailEnabled = false;
  bool OutboundMailEnabled = false;
  BbsCallRecord LastCaller{};
  std::int16_t LastCallerCount = 0;
  FaxEntry LastFax{};
  std::int16_t LastFaxCount = 0;
  std::string MailerDir;     // FD or IM, upper case, trailing backslash
  std::string MailerLogDir;  // history and last-call directory of the mailer
  std::int16_t ImportNode = 0;
};
