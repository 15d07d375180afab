#pragma once
// The mailer lines a run looks at. The control file's MailerNodes is a
// signed 16-bit number (a value written from 32768 to 65535 is kept as a
// negative one); the history and last-call file names know a line by its
// low 8 bits. A run takes lines 1 to MailerNodesInUse: MailerNodes below 1
// as 1, above 255 as 255.
//
// MailerNodesAsWritten is there for a check of the control file, to tell
// the sysop that the value is not taken as it stands.

#include <cstdint>

constexpr int MailerNodesMax = 255;

int MailerNodesInUse(std::int16_t mailerNodes);

// True when a run takes MailerNodes as it is written (1 to 255).
bool MailerNodesAsWritten(std::int16_t mailerNodes);
