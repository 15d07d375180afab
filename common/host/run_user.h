#pragma once
// Who a run of the generator does the BBS's work as.
//
// A run started as root does it as the BBS's own user: before it opens any
// file of the BBS (its control file included), it becomes the user and the
// group that own the RA directory, or the user that VESPERA_USER names
// (with that user's own primary group). The group list goes first (the
// user's groups from the host's group data base; only the group itself for
// a user the host has no name for), then the group, then the user, each
// for the real, effective and saved ids alike, so that the process can
// never become root again. Everything the run creates then belongs to that
// user, and a planted link or a set-up file of another user can send it
// only where that user could write anyway.
//
// The run stays root only when root owns the RA directory (or VESPERA_USER
// names root). A run started as any other user stays that user: it has no
// right to become another, and VESPERA_USER does not apply to it.
//
// A run that cannot become its user (VESPERA_USER names no user, RA is not
// set or names no directory, the host refuses one of the calls) must not go
// on: the caller ends it with a planned stop of its own.
#include <cstdint>
#include <string>

enum class RunUserSource : std::uint8_t {
  AsStarted,    // not started as root: the run stays the user it is
  OwnerOfRa,    // started as root: the owner of the RA directory
  VesperaUser,  // started as root: the user VESPERA_USER names
};

struct RunUser {
  RunUserSource Source = RunUserSource::AsStarted;
  std::string RaDir;           // the RA directory as the run names it
  std::uint32_t Uid = 0;
  std::uint32_t Gid = 0;
  std::string Name;            // the user's name, its number, or VESPERA_USER as given
  bool KnownByName = false;    // the user data base has the user, with its group list
  std::string Problem;         // why the run cannot be made as this user; empty when it can
};

// The user a run does the BBS's work as, when its RA directory (the
// value of RA upper-cased, as the run names it) and VESPERA_USER have
// these values (empty when not set). Started as root, VESPERA_USER decides
// when it is set (a name, or the number of a user the host knows);
// otherwise the owner and the group of the RA directory (found on the host
// as every DOS path is). Nothing is opened, only looked at.
RunUser ChooseRunUser(const std::string& raDir, const std::string& vesperaUser);

// Makes the process the chosen user for good (nothing to do for AsStarted
// or for root). On a failure Problem says which call failed and why, and
// the process may be partly switched: the caller must end the run.
void BecomeRunUser(RunUser& user);

// True when the process can be made another user: it runs as root.
bool StartedAsRoot();
