#pragma once
// The letter case of both programs. Only the letters A to Z and a to z have
// a case; every other byte, the accented letters of code page 437 among
// them, is its own capital and its own small letter. File names, switches,
// control-file keys and the names the BBS stores are all compared this
// way, on DOS and on the host alike.
//
// The host layer folds names with it as well (common/host), so it lies
// below that layer, in the base library of plain units.

#include <string>
#include <string_view>

// A letter a-z mapped to its capital / A-Z to its small letter; any other
// byte unchanged.
char UpperChar(char ch);
char LowerChar(char ch);

// The text with every letter a-z made a capital; never cut.
std::string UpperLetters(std::string text);

// True when both texts have the same length and the same bytes once the
// letters are folded.
bool SameLettersFolded(std::string_view a, std::string_view b);
