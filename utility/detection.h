#pragma once
// The guess of the installed software that the configuration utility makes
// on every start, after the defaults and before VESPERA.CTL is read (so it
// shows only where the control file is missing or lacks a key): the
// RemoteAccess version, the front-end mailer and its version, the number of
// mailer nodes, the system's network address and whether BGFAX is there.
// It reads the environment (RA, FD, IM, BGFAX), looks for files, takes one
// file's size, reads one record of CONFIG.RA and looks at file names; it
// writes nothing.

#include <cstdint>
#include <string>

#include "common/settings.h"

// Changes BBSSoftware, MailerSoftware (with their texts), MailerNodes,
// SystemAddress, RA_To_Mailer_Import, Fax_To_Mailer_Import and the names of
// the Inbound, Outbound, FaxIn and FaxOut bulletins from what is found.
//
// FrontDoor wins when FD and IM are both set. The mailer's history file
// names are looked for in the current directory and, when it holds none,
// in the history directory that the mailer's setup file names. A mailer
// whose version cannot be told leaves MailerSoftware at 1 ("None").
void DetectSoftware(Settings& settings);

// With FrontDoor only (isFD and not isIM): name becomes "FD202" or "FD21x"
// by the size of the setup file (FrontDoorVersionOfSetupSize,
// common/mailer_setup.h), and stays unchanged for any other size or a
// missing file. With InterMail only: "IM". Otherwise unchanged.
void MailerNameFromSetup(std::string& name, const std::string& setupPath, bool isFD, bool isIM);

// The node number that a history file name gives, 0 for none. FrontDoor
// (names matching "*.HIS"): the name part after a leading "INB" and then a
// leading "OUTB", when it starts with a digit (INB2.HIS 2, OUTB12.HIS 12,
// INBOUND.HIS none). InterMail (names matching "INBOUND.*"): the extension
// when it starts with a digit or H, "HIS" counting 1 (INBOUND.003 3).
std::int32_t NodeOfHistoryName(const std::string& name, bool isFD, bool isIM);

// Raises MailerNodes to the highest node number among the history file
// names in the directory (a DOS-form text, empty for the current
// directory). The result says whether any name matched the mailer's
// pattern, whatever node it gave.
bool CountMailerNodes(Settings& settings, bool isFD, bool isIM, const std::string& directory);
