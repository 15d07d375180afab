#pragma once
// Every field of a settings record as one text, for the tests that compare
// records.
#include <sstream>
#include <string>

#include "common/settings.h"
#include "common/settings_schema.h"

// Every field of the record as one text, so that a comparison shows what
// differs and catches a change to a field nobody expected.
inline std::string Dump(const Settings& s) {
  std::ostringstream out;
  out << "BBSSoftware=" << int{s.BBSSoftware} << " BBSSoftwareName=" << s.BBSSoftwareName
      << "\nMailerSoftware=" << int{s.MailerSoftware}
      << " MailerSoftwareName=" << s.MailerSoftwareName
      << " MailerIsFrontDoor=" << s.MailerIsFrontDoor
      << " MailerIsInterMail=" << s.MailerIsInterMail << "\nSystemAddress=" << s.SystemAddress.Zone
      << ':' << s.SystemAddress.Net << '/' << s.SystemAddress.Node << '.' << s.SystemAddress.Point
      << "\nMailerNodes=" << s.MailerNodes << " LocalBaud=" << s.LocalBaud
      << "\nRA_To_Mailer_Import=" << s.RA_To_Mailer_Import
      << " Fax_To_Mailer_Import=" << s.Fax_To_Mailer_Import << " MultiLine=" << s.MultiLine
      << " IncludeSysop=" << s.IncludeSysop << " IncludeHidden=" << s.IncludeHidden
      << " UseHandles=" << s.UseHandles << " ASCII=" << s.ASCII << " ANSi=" << s.ANSi
      << " AVATAR=" << s.AVATAR << " MaskLocal=" << s.MaskLocal << " EnterPrompt=" << s.EnterPrompt
      << '\n';
  for (const SettingRow& row : SettingRows()) {
    if (row.Kind == SettingKind::Colour) out << row.Key << '=' << int{ColourValue(s, row)} << ' ';
  }
  out << '\n';
  for (const SettingRow& row : SettingRows()) {
    if (row.Kind != SettingKind::FileName) continue;
    out << row.Key << "=[" << NameOf(NamesOf(s, row.Bulletin), row.Flavour) << "] ";
    if (row.Flavour == Emulation::Avatar) out << '\n';
  }
  return out.str();
}
