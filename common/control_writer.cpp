/*
 * Builds the whole control file as one string in memory and then stores it. ControlFileText
 * appends the parts in file order through the Add helpers: the fixed frames and comments are
 * converted from UTF-8 on the way, while setting lines are driven by the schema rows, one section
 * at a time. A setting's value goes from SettingValueText through WrittenValueText and SettingLine
 * to AddLine. WriteControlFile first brings the caller's record into the form that is written,
 * then hands the finished text to ReplaceFileAtomically.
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

constexpr std::string_view HelpTop =
    "; ┌──────────────────────────────────────────────────────────────────────────┐";
constexpr std::string_view HelpRule =
    "; │ ──────────────────────────────────────────────────────────────────────── │";

// The help box below its settings' lines: the values of each mark, the
// colours, and the order.
constexpr std::array<std::string_view, 13> HelpBoxEnd = {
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

// The widths of the help box's key and note columns.
constexpr int HelpKeyWidth = 20;
// With the frame pieces of AddHelpLine the widths add up to 4 + 1 + 3 + 20 + 3 + 45 + 2 = 78
// columns, the width of the fixed lines of the box. Changing either column means redrawing those
// lines too.
constexpr int HelpNoteWidth = 45;

// Plain text, not built from ColourNames, so a changed name or number has to be changed in both
// places.
constexpr std::array<std::string_view, 6> ColourTable = {
    "; ╔════╤══════════╦════╤═════ Available Colours ════════╦════╤═══════════╗",
    "; ║  0 │ Black    ║  1 │ Blue         ║  2 │ Green      ║  3 │ Cyan      ║",
    "; ║  4 │ Red      ║  5 │ Magenta      ║  6 │ Brown      ║  7 │ LightGray ║",
    "; ║  8 │ DarkGray ║  9 │ LightBlue    ║ 10 │ LightGreen ║ 11 │ LightCyan ║",
    "; ║ 12 │ LightRed ║ 13 │ LightMagenta ║ 14 │ Yellow     ║ 15 │ White     ║",
    "; ╚════╧══════════╩════╧══════════════╩════╧════════════╩════╧═══════════╝",
};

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

// The comment over the lines of a block of colours; an empty second line is
// left out.
struct ColourBlock {
  // Chooses the schema rows whose lines follow the comment.
  SettingSection Section;
  std::array<std::string_view, 2> Comment;
};

// The blocks appear in the file in this order. The counts in the texts (four, seven, five, six)
// are fixed words and do not follow the number of rows in each section.
constexpr std::array<ColourBlock, 4> ColourBlocks = {{
    {SettingSection::MainColours,
     {"; The following four colour options are used in ALL of the bulletins", ""}},
    {SettingSection::CallerColours,
     {"; The following seven colour options are used in the Todays Callers", "; bulletin."}},
    {SettingSection::MailColours,
     {"; The following five colour options are used in the mail bulletins.", ""}},
    {SettingSection::FaxColours,
     {"; The following six colour options are used in the fax calls bulletins.", ""}},
}};

constexpr std::string_view LineEnd = "\r\n";
// Shared by SettingValueText and FillEmptyNamesWithNo, so that the text of the file and the record
// after a save spell a switched-off name alike.
constexpr std::string_view DisabledName = "No";

// Takes text that is already code page 437. Setting lines come here directly, because a conversion
// would read their high bytes as malformed UTF-8 and turn them into "?".
void AddLine(std::string& out, std::string_view cp437) {
  out += cp437;
  out += LineEnd;
}

void AddComment(std::string& out, std::string_view utf8) {
  AddLine(out, Utf8ToCp437(utf8));
}

// The mark of a kind of value in the help box ("!" for the BBS software
// and so on); the box lists only the kinds it has a mark for.
std::string_view HelpMark(SettingKind kind) {
  switch (kind) {
    case SettingKind::BbsChoice: return "!";
    case SettingKind::MailerChoice: return "|";
    case SettingKind::Address: return "-";
    case SettingKind::Number: return "+";
    case SettingKind::YesNo: return "*";
    case SettingKind::Colour:
    case SettingKind::FileName: break;
  }
  // A blank mark is still one character wide, which keeps the columns of the box in line.
  return " ";
}

// Key and note are padded before the frame is joined on, so the multi-byte UTF-8 frame characters
// cannot disturb the widths. The conversion comes last, over the whole line.
void AddHelpLine(std::string& out, std::string_view mark, std::string_view key,
                 std::string_view note) {
  std::string line = "; │ ";
  line += mark;
  line += " │ ";
  line += ScreenPadRightSpaces(key, HelpKeyWidth);
  line += " │ ";
  line += ScreenPadRightSpaces(note, HelpNoteWidth);
  line += " │";
  AddComment(out, line);
}

// The help box: a line for each setting with a note, a line more for each
// further line of its note, then the values of each mark.
void AddHelpBox(std::string& out) {
  AddComment(out, HelpTop);
  for (const SettingRow& row : SettingRows()) {
    // The first note line decides: when it is empty the row stays out of the box, whatever its
    // further note lines hold.
    if (row.FileNote[0].empty()) continue;
    AddHelpLine(out, HelpMark(row.Kind), row.Key, row.FileNote[0]);
    for (std::size_t i = 1; i < row.FileNote.size(); ++i) {
      if (!row.FileNote[i].empty()) AddHelpLine(out, " ", "", row.FileNote[i]);
    }
  }
  for (std::string_view line : HelpBoxEnd) AddComment(out, line);
}

// The lines of every setting of one block, in the order of the schema.
void AddSettings(std::string& out, const Settings& s, SettingSection section) {
  for (const SettingRow& row : SettingRows()) {
    // Each call goes through the whole schema and picks out one section. A new section therefore
    // gets no lines until ControlFileText or ColourBlocks asks for it.
    if (row.Section != section) continue;
    AddLine(out, SettingLine(std::string(row.Key), WrittenValueText(s, row)));
  }
}

void AddColourBlock(std::string& out, const Settings& s, const ColourBlock& block) {
  AddComment(out, ";");
  for (std::string_view line : block.Comment) {
    if (!line.empty()) AddComment(out, line);
  }
  AddComment(out, ";");
  AddSettings(out, s, block.Section);
}

}  // namespace

CountedString YesNoText(bool flag) {
  return flag ? "Yes" : "No";
}

CountedString AddressSettingText(const NetAddress& address) {
  // Four parts always, so a node address carries its ".0".
  std::string text = FormatNetAddress(address);
  // For a zero point the formatted address ends at the node, so 2:250/10 becomes 2:250/10.0 here.
  if (address.Point == 0) text += ".0";
  return text;
}

std::string SettingValueText(const Settings& settings, const SettingRow& row) {
  // The kind decides which members of the row are read: Flag for a switch, Bulletin and Flavour
  // for a file name. The two software names and the address come from fixed fields of the
  // settings, whichever row asks.
  switch (row.Kind) {
    case SettingKind::BbsChoice: return settings.BBSSoftwareName;
    case SettingKind::MailerChoice: return settings.MailerSoftwareName;
    case SettingKind::Address: return AddressSettingText(settings.SystemAddress);
    case SettingKind::Number: return ScreenLongToText(NumberValue(settings, row));
    case SettingKind::YesNo: return YesNoText(settings.*(row.Flag));
    case SettingKind::Colour: return ColourName(ColourValue(settings, row));
    case SettingKind::FileName: {
      const std::string& name = NameOf(NamesOf(settings, row.Bulletin), row.Flavour);
      return name.empty() ? std::string(DisabledName) : name;
    }
  }
  return {};
}

std::string WrittenValueText(const Settings& settings, const SettingRow& row) {
  // Only an exact 0 is replaced; a negative number such as -5 is written as it stands. The flag is
  // tested first, so NumberValue is asked here only for rows that carry it.
  if (row.ZeroWrittenAsOne && NumberValue(settings, row) == 0) return ScreenLongToText(1);
  return SettingValueText(settings, row);
}

CountedString ColourName(int number) {
  // The range is checked while the number is still signed; cast first, -1 would become a huge
  // index.
  if (number < 0 || number >= static_cast<int>(ColourCount)) return {};
  return std::string(ColourNames[static_cast<std::size_t>(number)]);
}

void FillEmptyNamesWithNo(BulletinNames& names) {
  for (std::string& name : names.Name) {
    if (name.empty()) name = DisabledName;
  }
}

CountedString SettingLine(const std::string& key, const std::string& value) {
  // No padding without a value: "Fax.Start" stays 9 characters long instead of being filled to 28.
  if (value.empty()) return key;
  return ScreenPadRightSpaces(key, ControlKeyColumn) + value;
}

std::string ControlFileText(const Settings& settings) {
  std::string out;
  AddComment(out, ";");
  for (std::size_t i = 0; i < Banner.size(); ++i) {
    std::string line = Utf8ToCp437(Banner[i]);
    // The version joins the last banner line after its conversion. The line must then go through
    // AddLine, since a second conversion in AddComment would spoil the box-drawing bytes.
    if (i + 1 == Banner.size()) {
      line += "  ";
      line += ProgramVersionText();
    }
    AddLine(out, line);
  }
  AddComment(out, ";");
  AddHelpBox(out);
  AddComment(out, ";");
  AddSettings(out, settings, SettingSection::System);
  AddComment(out, ";");
  for (std::string_view line : ColourTable) AddComment(out, line);
  for (const ColourBlock& block : ColourBlocks) AddColourBlock(out, settings, block);
  AddComment(out, ";");
  for (std::string_view line : FileNameBox) AddComment(out, line);
  AddComment(out, ";");
  AddSettings(out, settings, SettingSection::FileNames);
  return out;
}

// The record is changed before the file is touched, so the filled names and the raised number stay
// in settings even when the save raises an error. ControlFileText makes the same substitutions
// itself and gives the same text either way.
void WriteControlFile(Settings& settings, const std::string& dosPath) {
  for (BulletinKind kind : AllBulletinKinds) FillEmptyNamesWithNo(NamesOf(settings, kind));
  for (const SettingRow& row : SettingRows()) {
    if (row.ZeroWrittenAsOne && NumberValue(settings, row) == 0) SetNumberValue(settings, row, 1);
  }
  ReplaceFileAtomically(dosPath, ControlFileText(settings));
}
