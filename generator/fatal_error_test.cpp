#include "generator/fatal_error.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

namespace {

RunContext SampleRun() {
  RunContext run;
  run.RaDir = "C:\\RA\\";
  run.MailerDir = "C:\\FD\\";
  run.SystemPath = "C:\\RA\\SYS\\";
  run.TextFilesPath = "C:\\RA\\TXT\\";
  run.MailerLogDir = "C:\\FD\\LOG\\";
  return run;
}

TEST(FatalErrorMessage, EveryDefinedStopHasItsMessage) {
  const RunContext run = SampleRun();
  const struct {
    int Code;
    const char* Message;
  } cases[] = {
      {1, "RA environment variable not set"},
      {2, "FD environment variable not set"},
      {3, "IM environment variable not set"},
      {11, "Cannot open C:\\RA\\CONFIG.RA"},
      {12, "Cannot open C:\\FD\\SETUP.FD"},
      {13, "Cannot open C:\\FD\\FD.SYS"},
      {21, "Cannot open CONFIG.RA in share mode"},
      {22, "Cannot open LASTCALL.BBS in share mode"},
      {23, "Cannot open LASTCALL.FD in share mode"},
      {24, "Cannot open INBOUND.HIS in share mode"},
      {25, "Cannot open OUTBOUND.HIS in share mode"},
      {26, "Cannot open LASTCALL.IM in share mode"},
      {31, "Directory C:\\RA\\ doesn't exist"},
      {32, "Directory C:\\FD\\ doesn't exist"},
      {33, "Directory C:\\RA\\SYS\\ doesn't exist"},
      {34, "Directory C:\\RA\\TXT\\ doesn't exist"},
      {35, "Directory C:\\FD\\LOG\\ doesn't exist"},
      {51, "Cannot use -NOANSI, -NOASCII and -NOAVATAR"},
      {52, "Cannot disable all ASCII, ANSi and AVATAR bulletins"},
      {60, "Another run of Vespera is in progress"},
      {0, ""},
      {59, ""},
      {4, ""},
      {36, ""},
      {255, ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FatalErrorMessage(c.Code, run), c.Message) << "code " << c.Code;
  }
}

TEST(FatalErrorMessage, ALongPathIsCutAt255) {
  RunContext run;
  run.SystemPath = "/" + std::string(300, 'D') + "\\";
  const std::string message = FatalErrorMessage(SystemPathMissing, run);
  EXPECT_EQ(message.size(), FatalMessageMax);
  EXPECT_EQ(message.substr(0, 11), "Directory /");
}

TEST(FatalError, WritesTheMessageOnTheErrorStreamAndStopsWithTheCode) {
  const struct {
    int Code;
    const char* Err;
  } cases[] = {
      {31, "Error : Directory C:\\RA\\ doesn't exist\n"},
      {52, "Error : Cannot disable all ASCII, ANSi and AVATAR bulletins\n"},
      {77, ""},  // no message of its own: nothing written, the code still ends the run
  };
  for (const auto& c : cases) {
    std::ostringstream out;
    std::ostringstream err;
    Console console = PlainConsole(out, err);
    WriteColoured(console, 7, "Processing ");
    int stoppedWith = -1;
    try {
      FatalError(console, SampleRun(), c.Code);
    } catch (const PlannedStop& stop) {
      stoppedWith = stop.Code;
    }
    FinishConsole(console);
    EXPECT_EQ(stoppedWith, c.Code);
    EXPECT_EQ(err.str(), c.Err) << "code " << c.Code;
    EXPECT_EQ(out.str(), "Processing \n");
  }
}

}  // namespace
