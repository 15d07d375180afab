#include "generator/fatal_error.h"

std::string FatalErrorMessage(int code, const RunContext& run) {
  std::string message;
  switch (code) {
    case RaNotSet: message = "RA environment variable not set"; break;
    case FdNotSet: message = "FD environment variable not set"; break;
    case ImNotSet: message = "IM environment variable not set"; break;
    case RaConfigCannotOpen: message = "Cannot open " + run.RaDir + "CONFIG.RA"; break;
    case SetupFdCannotOpen: message = "Cannot open " + run.MailerDir + "SETUP.FD"; break;
    case FdSysCannotOpen: message = "Cannot open " + run.MailerDir + "FD.SYS"; break;
    case RaConfigShareFailed: message = "Cannot open CONFIG.RA in share mode"; break;
    case LastCallBbsShareFailed: message = "Cannot open LASTCALL.BBS in share mode"; break;
    case LastCallFdShareFailed: message = "Cannot open LASTCALL.FD in share mode"; break;
    case InboundHisShareFailed: message = "Cannot open INBOUND.HIS in share mode"; break;
    case OutboundHisShareFailed: message = "Cannot open OUTBOUND.HIS in share mode"; break;
    case LastCallImShareFailed: message = "Cannot open LASTCALL.IM in share mode"; break;
    case RaDirMissing: message = "Directory " + run.RaDir + " doesn't exist"; break;
    case MailerDirMissing: message = "Directory " + run.MailerDir + " doesn't exist"; break;
    case SystemPathMissing: message = "Directory " + run.SystemPath + " doesn't exist"; break;
    case TextFilesPathMissing:
      message = "Directory " + run.TextFilesPath + " doesn't exist";
      break;
    case MailerLogDirMissing:
      message = "Directory " + run.MailerLogDir + " doesn't exist";
      break;
    case AllEmulationsOff: message = "Cannot use -NOANSI, -NOASCII and -NOAVATAR"; break;
    case RunInProgress: message = "Another run of Vespera is in progress"; break;
    case AllBulletinsOff:
      message = "Cannot disable all ASCII, ANSi and AVATAR bulletins";
      break;
    default: break;
  }
  if (message.size() > FatalMessageMax) message.resize(FatalMessageMax);
  return message;
}

void FatalError(Console& console, const RunContext& run, int code) {
  const std::string message = FatalErrorMessage(code, run);
  if (!message.empty()) {
    SelectConsoleStream(console, ConsoleStream::Errors);
    WriteColoured(console, 15, "Error : ");
    WriteHighlightedLine(console, message);
  }
  EndConsoleScreen(console, ScreenRows, EndOfRunRow);
  throw PlannedStop{code};
}
