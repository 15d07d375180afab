#pragma once
// The Filenames menu of the configuration utility: for each of the five
// bulletins the three file names (ASCII, ANSI and AVATAR flavour). A name
// of "No" switches that file off; the utility shows and edits an empty name
// as "No".

#include <cstdint>
#include <optional>
#include <string>

#include "common/settings.h"
#include "utility/text_ui.h"

// Runs item 1 to 5 (Callers, Inbound, Outbound, FaxIn, FaxOut) of the
// Filenames menu: the names box at column 41, row 4. Other items do
// nothing. The result is the Filenames menu's number, 4.
std::uint8_t DoFilenamesMenu(std::uint8_t item, TextUi& ui, Settings& settings);

// The names box: from column x, row y to column x + 26, row y + 4, the
// screen under it kept in slot 10; the ASCII, ANSi and AVATAR lines on rows
// y + 1 to y + 3, labels from column x + 2, names from column x + 13. Up
// and Down choose a line (round the three), its help line shown on row 24;
// Enter edits its name (12 characters: capitals, digits and one point) and
// stores what NameTaken makes of it; a name it refuses is not stored: "Not
// a DOS file name; 8 characters, a dot and 3 at most" stands on the help
// row and the field is edited again from the name there is. Esc in the
// field keeps the name. Esc ends the box, names stored on other lines
// staying changed. Empty names are made "No" first.
void EditBulletinNames(TextUi& ui, BulletinNames& names, int x, int y);

// What the names box stores of an entered name: "No" for an empty field or
// a word that switches the file off ("NO", "OFF", "FALSE"), so that the
// file reads back and saves as it was; the name itself when the generator
// writes it as it stands (IsDosFileName, common/control_reader.h); nothing
// (refused) for any other name: one the generator would shorten
// (ABCDEFGHIJKL, A.BCDEFG), one without a base name (.KS2), a lone dot, or
// one with a byte above 127, which DOS and the host's names do not spell
// alike.
std::optional<std::string> NameTaken(const std::string& text);
