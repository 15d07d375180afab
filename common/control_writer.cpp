/*
 * Builds the whole control file as one string in memory and passes it on to replace the file in a
 * single call. ControlFileText fixes the order of the blocks, and the helpers before it append to
 * the same growing string. Fixed text is UTF-8 in the source and is converted to code page 437 on
 * the way out, while setting lines are appended with their bytes unchanged. WriteControlFile first
 * corrects the caller's record, and ControlFileText makes the same substitutions for itself, so
 * its text is the same whether or not the record was corrected beforehand.
 */
#include "common/control_writer.h"

#include <array>
#include <string_view>

#include "common/cp437.h"
#include "common/host/atomic_file.h"
#include "common/net_address.h"
#include "common/screen_text.h"
#include "common/version.h"

namespace {

// The fixed comment lines are kept here as UTF-8 for legibility; they go
// into the file as code page 437 bytes.

// The program name in block letters, one letter beside the other. The last
// line gets the version behind it.
constexpr std::array<std::string_view, 6> Banner = {
    ";      ┌─┐ ┌─┐ ┌─────┐ ┌─────┐ ┌─────┐ ┌─────┐ ┌─────┐ ┌─────┐",
    ";      │ │ │ │ │ ┌───┘ │ ┌───┘ │ ┌─┐ │ │ ┌───┘ │ ┌─┐ │ │ ┌─┐ │",
    ";      │ │ │ │ │ └──┐  │ └───┐ │ └─┘ │ │ └──┐  │ └─┘ │ │ └─┘ │",
    ";      └┐└─┘┌┘ │ ┌──┘  └───┐ │ │ ┌───┘ │ ┌──┘  │ ┌┐ ┌┘ │ ┌─┐ │",
    ";       └┐ ┌┘  │ └───┐ ┌───┘ │ │ │     │ └───┐ │ ││ └┐ │ │ │ │",
    ";        └─┘   └─────┘ └─────┘ └─┘     └─────┘ └─┘└──┘ └─┘ └─┘",
};

// Used three times in HelpBox, so its width has to match the box.
constexpr std::string_view HelpRule =
    "; │ ──────────────────────────────────────────────────────────────────────── │";

// The array size must match the number of lines. A larger one would leave empty views at the end,
// and each of them would be written as a blank line; a smaller one does not compile.
constexpr std::array<std::string_view, 34> HelpBox = {
    "; ┌──────────────────────────────────────────────────────────────────────────┐",
    "; │ ! │ BBSSoftware          │ The version of RemoteAccess you are using     │",
    "; │ | │ MailerSoftware       │ The mailer you are using                      │",
    "; │ - │ SystemAddress        │ The network address of the your system        │",
    "; │ + │ MailerNodes          │ The number of nodes your mailer is used for   │",
    "; │   │                      │ This is used ONLY for FD220 and IM multi-line │",
    "; │   │                      │ systems.                                      │",
    "; │ * │ RA_To_Mailer_Import  │ Whether to import your last RA caller into    │",
    "; │   │                      │ your mailer's last inbound call               │",
    "; │ * │ Fax_To_Mailer_Import │ Whether to import your last Fax call into     │",
    "; │   │                      │ your mailer's last inbound call               │",
    "; │ * │ MultiLine            │ Whether your system is multi-line or not      │",
    "; │   │                      │ ( Needed if you run RA or IM Multi-Line )     │",
    "; │ * │ IncludeSysop         │ Whether to include the Sysop in the output    │",
    "; │ * │ IncludeHidden        │ Include users marked as hidden in the output  │",
    "; │ * │ UseHandles           │ Use user-handles instead of their real names  │",
    "; │ * │ ASCII                │ Produce an ASCII output file                  │",
    "; │ * │ ANSi                 │ Produce an ANSi output file                   │",
    "; │ * │ AVATAR               │ Produce an AVATAR output file                 │",
    "; │ + │ LocalBaud            │ The masked baud rate to use for local callers │",
    "; │ * │ EnterPrompt          │ Whether to include a PRESS ENTER prompt       │",
    HelpRule,
    "; │ Valid settings for all '!' options are: RA20x, RA250                     │",
    "; │ SystemAddress must have a valid 4D mail address, ie 2:250/10.1           │",
    "; │ Valid settings for all '|' options are: FD202, FD21x, FD220, IM, None    │",
    "; │ Valid settings for all '*' options are: Yes, No, On, Off, True, False    │",
    "; │ Valid settings for all '+' options are: An integer from 1 to 99999       │",
    HelpRule,
    "; │ All of the Colour options must be followed by valid colour names or      │",
    "; │ numbers (There is a full list of names and numbers below)                │",
    HelpRule,
    "; │ The options can be in any order, and you can exclude any, to use the     │",
    "; │ internal defaults...                                                     │",
    "; └──────────────────────────────────────────────────────────────────────────┘",
};

// These names and numbers are plain text, while the values of the colour settings come from
// ColourNames. A change to one needs the same change to the other.
constexpr std::array<std::string_view, 6> ColourTable = {
    "; ╔════╤══════════╦════╤═════ Available Colours ════════╦════╤═══════════╗",
    "; ║  0 │ Black    ║  1 │ Blue         ║  2 │ Green      ║  3 │ Cyan      ║",
    "; ║  4 │ Red      ║  5 │ Magenta      ║  6 │ Brown      ║  7 │ LightGray ║",
    "; ║  8 │ DarkGray ║  9 │ LightBlue    ║ 10 │ LightGreen ║ 11 │ LightCyan ║",
    "; ║ 12 │ LightRed ║ 13 │ LightMagenta ║ 14 │ Yellow     ║ 15 │ White     ║",
    "; ╚════╧══════════╩════╧══════════════╩════╧════════════╩════╧═══════════╝",
};

// Written directly above the name settings it explains. The "No" it mentions is the text
// AddNameSettings writes for an empty name.
constexpr std::array<std::string_view, 9> FileNameBox = {
    "; ┌─────────────────────────────────────────────────────────────────────────┐",
    "; │ The following options allow you to change the filename or disable       │",
    "; │ specific bulletins that are generated. To disable a bulletin just put   │",
    "; │ one of 'No, False, Off' after option name (must have a space separating │",
    "; │ them), any thing else will be considered a filename..                   │",
    "; │                                                                         │",
    "; │ NOTE - If you use the same filename on one or more bulletins, it will   │",
    "; │        append the bulletins together.                                   │",
    "; └─────────────────────────────────────────────────────────────────────────┘",
};

// A colour group: its comment lines and its settings, in file order.
struct ColourGroup {
  std::array<std::string_view, 2> Comment;  // an empty second line is left out
  // First and Last are both part of the group. Everything between them in the order of
  // ColourSetting belongs to it too, so the order of the enumerators matters.
  ColourSetting First;
  ColourSetting Last;
};

// The ranges cover 4, 7, 5 and 6 settings, the numbers their comment lines give. Colours are
// written through these groups alone, so a setting that falls in no range would be missing from
// the file.
constexpr std::array<ColourGroup, 4> ColourGroups = {{
    {{"; The following four colour options are used in ALL of the bulletins", ""},
     ColourSetting::MainTitle,
     ColourSetting::MainHeaderUnderline},
    {{"; The following seven colour options are used in the Todays Callers", "; bulletin."},
     ColourSetting::CallerNode,
     ColourSetting::CallerLogOff},
    {{"; The following five colour options are used in the mail bulletins.", ""},
     ColourSetting::MailTimeCalled,
     ColourSetting::MailNodeAddress},
    {{"; The following six colour options are used in the fax calls bulletins.", ""},
     ColourSetting::FaxSystemName,
     ColourSetting::FaxBaudRate},
}};

constexpr std::string_view LineEnd = "\r\n";
// Shared by FillEmptyNamesWithNo and AddNameSettings, so that the stored record and the written
// text use the same word.
constexpr std::string_view DisabledName = "No";

// Expects bytes that are already code page 437 and does not convert them. Empty text still
// produces a line end, that is, a blank line.
void AddLine(std::string& out, std::string_view cp437) {
  out += cp437;
  out += LineEnd;
}

// For the UTF-8 constants above. A character without a code page 437 equivalent would come out as
// '?'.
void AddComment(std::string& out, std::string_view utf8) {
  AddLine(out, Utf8ToCp437(utf8));
}

// The value is not converted: a file name with bytes above 127 goes into the file exactly as the
// settings hold it.
void AddSetting(std::string& out, std::string_view key, const std::string& value) {
  AddLine(out, SettingLine(std::string(key), value));
}

// The mailer runs at least one line.
std::int16_t NodesWritten(std::int16_t nodes) {
  // Zero is the one value replaced; a negative count such as -5 passes through. ControlFileText
  // and WriteControlFile both depend on this, so the file and the stored record agree.
  return nodes == 0 ? 1 : nodes;
}

// The software names are written from their stored texts, not worked out from BBSSoftware and
// MailerSoftware, so whoever changes one of those must keep its name in step.
void AddSystemSettings(std::string& out, const Settings& s) {
  AddSetting(out, "BBSSoftware", s.BBSSoftwareName);
  AddSetting(out, "MailerSoftware", s.MailerSoftwareName);
  AddSetting(out, "SystemAddress", AddressSettingText(s.SystemAddress));
  AddSetting(out, "MailerNodes", ScreenLongToText(NodesWritten(s.MailerNodes)));
  AddSetting(out, "RA_To_Mailer_Import", YesNoText(s.RA_To_Mailer_Import));
  AddSetting(out, "Fax_To_Mailer_Import", YesNoText(s.Fax_To_Mailer_Import));
  AddSetting(out, "MultiLine", YesNoText(s.MultiLine));
  AddSetting(out, "IncludeSysop", YesNoText(s.IncludeSysop));
  AddSetting(out, "IncludeHidden", YesNoText(s.IncludeHidden));
  AddSetting(out, "UseHandles", YesNoText(s.UseHandles));
  AddSetting(out, "ASCII", YesNoText(s.ASCII));
  AddSetting(out, "ANSi", YesNoText(s.ANSi));
  AddSetting(out, "AVATAR", YesNoText(s.AVATAR));
  AddSetting(out, "MaskLocal", YesNoText(s.MaskLocal));
  AddSetting(out, "LocalBaud", ScreenLongToText(s.LocalBaud));
  AddSetting(out, "EnterPrompt", YesNoText(s.EnterPrompt));
}

// Walks the whole key table and picks out the group's range, so the order of lines within a group
// is that of ColourSettingKeys.
void AddColourGroup(std::string& out, const Settings& s, const ColourGroup& group) {
  AddComment(out, ";");
  for (std::string_view line : group.Comment) {
    // AddComment would turn the empty second text into a blank line, so it is skipped here.
    if (!line.empty()) AddComment(out, line);
  }
  AddComment(out, ";");
  for (const ColourSettingKey& colour : ColourSettingKeys) {
    if (colour.Which < group.First || colour.Which > group.Last) continue;
    // A colour such as 16 has no name, so ColourName gives empty text and the line consists of the
    // key alone.
    AddSetting(out, colour.Key, ColourName(ColourOf(s, colour.Which)));
  }
}

// The emulation is the inner loop, which keeps the names of one bulletin together: ASC_Vespera,
// ANS_Vespera, AVT_Vespera, then ASC_InBound.
void AddNameSettings(std::string& out, const Settings& s) {
  for (BulletinKind kind : AllBulletinKinds) {
    for (Emulation e : AllEmulations) {
      const std::string& name = NameOf(NamesOf(s, kind), e);
      // The substitution is made in the text alone because the settings are const here and may not
      // have gone through FillEmptyNamesWithNo.
      AddSetting(out, BulletinNameKey(kind, e), name.empty() ? std::string(DisabledName) : name);
    }
  }
}

}  // namespace

CountedString YesNoText(bool flag) {
  return flag ? "Yes" : "No";
}

CountedString AddressSettingText(const NetAddress& address) {
  // Four parts always, so a node address carries its ".0".
  std::string text = FormatNetAddress(address);
  // FormatNetAddress leaves out a point of zero: 3:100/200 becomes 3:100/200.0 here, while
  // 3:100/200.7 already has its four parts.
  if (address.Point == 0) text += ".0";
  return text;
}

CountedString ColourName(int number) {
  // Protects the table index below. ColourCount is cast to int so that a negative number is
  // compared as a signed value.
  if (number < 0 || number >= static_cast<int>(ColourCount)) return {};
  return std::string(ColourNames[static_cast<std::size_t>(number)]);
}

// Changes the names in place. A second call changes nothing, because "No" is not empty.
void FillEmptyNamesWithNo(BulletinNames& names) {
  for (std::string& name : names.Name) {
    if (name.empty()) name = DisabledName;
  }
}

// The empty value is handled first so that the line does not end in padding. With a value, the key
// "ANSi" gets 24 spaces and the value starts at offset 28.
CountedString SettingLine(const std::string& key, const std::string& value) {
  if (value.empty()) return key;
  return ScreenPadRightSpaces(key, ControlKeyColumn) + value;
}

std::string ControlFileText(const Settings& settings) {
  std::string out;
  AddComment(out, ";");
  for (std::size_t i = 0; i < Banner.size(); ++i) {
    // Converted here and passed to AddLine, not AddComment: a second conversion would garble the
    // frame bytes.
    std::string line = Utf8ToCp437(Banner[i]);
    // True for the sixth row, index 5, which gets two spaces and the version.
    if (i + 1 == Banner.size()) {
      line += "  ";
      line += ScreenVersionText(ProgramVersionMajor, ProgramVersionMinor);
    }
    AddLine(out, line);
  }
  AddComment(out, ";");
  for (std::string_view line : HelpBox) AddComment(out, line);
  AddComment(out, ";");
  AddSystemSettings(out, settings);
  AddComment(out, ";");
  for (std::string_view line : ColourTable) AddComment(out, line);
  // Each group begins with its own ";" line, so no separator is added before the first one.
  for (const ColourGroup& group : ColourGroups) AddColourGroup(out, settings, group);
  AddComment(out, ";");
  for (std::string_view line : FileNameBox) AddComment(out, line);
  AddComment(out, ";");
  AddNameSettings(out, settings);
  return out;
}

void WriteControlFile(Settings& settings, const std::string& dosPath) {
  // The record is corrected before anything is written, so these changes remain in settings even
  // when the save raises.
  for (BulletinKind kind : AllBulletinKinds) FillEmptyNamesWithNo(NamesOf(settings, kind));
  settings.MailerNodes = NodesWritten(settings.MailerNodes);
  // The argument is built completely before the call, so the file is not touched while the text is
  // still being put together.
  ReplaceFileAtomically(dosPath, ControlFileText(settings));
}
