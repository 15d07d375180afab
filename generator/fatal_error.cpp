/*
 * Turns a planned stop's error number into what the user sees and then ends the run. FatalError
 * asks for up to three lines, all built from the same code and run context: the message, the host
 * path that was tried, and a hint where to look. It writes those that are not empty, finishes the
 * screen and throws PlannedStop with the code. The functions that build the lines write nothing
 * themselves.
 */
#include "generator/fatal_error.h"

#include "common/host/shown_path.h"

namespace {

// FatalErrorHostLine puts this label in front and FatalError looks for it to colour label and path
// apart, so both must use this one constant.
constexpr std::string_view HostPathLabel = "Host path : ";

// Who the run could not become, and why.
std::string RunUserStopMessage(const RunUser& user) {
  std::string who;
  switch (user.Source) {
    case RunUserSource::VesperaUser: who = "VESPERA_USER " + user.Name; break;
    case RunUserSource::AsStarted: who = user.Name; break;
    case RunUserSource::OwnerOfRa:
      // An empty directory is tested first because the other two texts quote it. An empty name
      // then means that the directory is known but its owner is not.
      if (user.RaDir.empty()) {
        who = "the owner of RA";
      } else if (user.Name.empty()) {
        who = "the owner of " + user.RaDir;
      } else {
        who = user.Name + " (owner of " + user.RaDir + ")";
      }
      break;
  }
  return "Cannot run as " + who + ": " + user.Problem;
}

}  // namespace

std::string FatalErrorMessage(int code, const RunContext& run) {
  std::string message;
  switch (code) {
    case RaNotSet: message = "RA environment variable not set"; break;
    case FdNotSet: message = "FD environment variable not set"; break;
    case ImNotSet: message = "IM environment variable not set"; break;
    // The file name is joined on without a separator, so the directory has to end with one:
    // "C:\RA\" gives "C:\RA\CONFIG.RA", while "C:\RA" would give "C:\RACONFIG.RA".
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
    case RunUserFailed: message = RunUserStopMessage(run.User); break;
    case AllBulletinsOff:
      message = "Cannot disable all ASCII, ANSi and AVATAR bulletins";
      break;
    // An unknown number leaves the message empty, and FatalError then writes no error line but
    // still ends the run with that number.
    default: break;
  }
  // A long directory can push the text past the limit. The host line is built from the run context
  // and not from this text, so the cut does not shorten its path.
  if (message.size() > FatalMessageMax) message.resize(FatalMessageMax);
  return message;
}

std::string FatalErrorDosPath(int code, const RunContext& run) {
  switch (code) {
    case RaConfigCannotOpen:
    // The message of the share stop names only the file; the full path reaches the user through
    // this function and the host line.
    case RaConfigShareFailed: return run.RaDir + "CONFIG.RA";
    case SetupFdCannotOpen: return run.MailerDir + "SETUP.FD";
    case FdSysCannotOpen: return run.MailerDir + "FD.SYS";
    case RaDirMissing: return run.RaDir;
    case MailerDirMissing: return run.MailerDir;
    case SystemPathMissing: return run.SystemPath;
    case TextFilesPathMissing: return run.TextFilesPath;
    case MailerLogDirMissing: return run.MailerLogDir;
    case RunUserFailed: {
      // The RA directory whose owner could not be found.
      const bool noDirectory = run.User.Source == RunUserSource::OwnerOfRa &&
                               run.User.Name.empty() && !run.User.RaDir.empty();
      // With a user name known, or with no directory named, the result is empty. Code 70 lies
      // outside the directory stops, so FatalErrorHostLine then gives no line at all.
      return noDirectory ? run.User.RaDir : std::string();
    }
    default: return {};
  }
}

std::string FatalErrorHostLine(int code, const RunContext& run) {
  const std::string dosPath = FatalErrorDosPath(code, run);
  if (dosPath.empty()) {
    // A directory field left empty names nothing to try.
    const bool aboutADirectory = code >= RaDirMissing && code <= MailerLogDirMissing;
    // The test relies on the directory stops being numbered without a gap, 31 to 35. Code 32 with
    // an empty MailerDir gives the "none" line, code 60 gives nothing; a new directory stop
    // outside that range would lose its line.
    return aboutADirectory ? std::string(HostPathLabel) + "none (no directory named)"
                           : std::string();
  }
  const ShownPath shown = ShowDosPath(dosPath);
  // This text comes without the label, which is how FatalError knows to write it as one
  // highlighted line.
  if (shown.UnmappedDrive != '\0') return UnmappedDriveText(shown.UnmappedDrive);
  return std::string(HostPathLabel) + shown.HostPath;
}

std::string FatalErrorHint(int code, const RunContext& run) {
  // RA unset: the stop of its own, or, for a run started as root, the
  // switch to the owner of a directory that no variable names.
  const bool raUnset = code == RaNotSet || (code == RunUserFailed &&
                                            run.User.Source == RunUserSource::OwnerOfRa &&
                                            run.User.RaDir.empty());
  if (!raUnset || run.Env.Terminal || run.Env.ServiceFile.empty()) return {};
  return "See " + run.Env.ServiceFile + " and vespera --check";
}

void FatalError(Console& console, const RunContext& run, int code) {
  const std::string message = FatalErrorMessage(code, run);
  if (!message.empty()) {
    // The stream is chosen only when there is a message. That is enough for the lines below,
    // because each code that can yield a host line or a hint also has a message.
    SelectConsoleStream(console, ConsoleStream::Errors);
    WriteColoured(console, 15, "Error : ");
    WriteHighlightedLine(console, message);
  }
  const std::string hostLine = FatalErrorHostLine(code, run);
  if (hostLine.starts_with(HostPathLabel)) {
    WriteColoured(console, 15, HostPathLabel);
    WriteColouredWhole(console, 7, std::string_view(hostLine).substr(HostPathLabel.size()));
    ConsoleLineEnd(console);
  } else if (!hostLine.empty()) {
    WriteHighlightedLine(console, hostLine);
  }
  const std::string hint = FatalErrorHint(code, run);
  if (!hint.empty()) {
    WriteColouredWhole(console, 7, hint);
    ConsoleLineEnd(console);
  }
  // This has to come before the throw, which leaves the function at once.
  EndConsoleScreen(console, ScreenRows, EndOfRunRow);
  throw PlannedStop{code};
}
