/*
 * Runs a key loop that edits a private copy of one text and redraws the whole field after a
 * change. The caller's text is written only on Enter, so Esc discards by leaving the copy behind.
 * The 1-based cursor position stays between 1 and the smaller of the text length plus one and the
 * field width, and the string operations index with it unchecked.
 */
#include "utility/line_editor.h"

#include <algorithm>
#include <cstddef>
#include <string>

#include "common/letter_case.h"
#include "common/screen_text.h"

namespace {

struct Field {
  int X = 1;
  int Y = 1;
  int MaxLen = 1;
  int Fg = 15;
  int Bg = 0;
};

constexpr char Fill = static_cast<char>(FieldFillChar);

CursorShape InsertShape(const ScreenGrid& screen) {
  return screen.Colour ? InsertCursorColour : InsertCursorMono;
}

CursorShape OverwriteShape(const ScreenGrid& screen) {
  return screen.Colour ? OverwriteCursorColour : OverwriteCursorMono;
}

// Padding to the full width paints over what a longer earlier text left behind, so a deletion
// needs no separate erase.
void DrawField(ScreenGrid& screen, const Field& field, std::string_view text) {
  WriteAtColours(screen, field.X, field.Y, field.Fg, field.Bg,
                 ScreenPadRight(text, Fill, field.MaxLen));
}

void DrawFinal(ScreenGrid& screen, const Field& field, EditMode mode,
               std::string_view text) {
  const std::string_view shown =
      text.substr(0, std::min(text.size(), static_cast<std::size_t>(field.MaxLen)));
  if (!EditModeRightAligned(mode)) {
    DrawField(screen, field, shown);
    return;
  }
  // The fill goes down first and the text over its right end: with X 10, MaxLen 8 and three
  // characters, the text takes columns 15 to 17.
  DrawField(screen, field, "");
  WriteAtColours(screen, field.X + field.MaxLen - static_cast<int>(shown.size()), field.Y,
                 field.Fg, field.Bg, shown);
}

// Pos of the cursor right after the text, or on the last position of a
// full field.
int EndPosition(const std::string& buf, int maxLen) {
  const int length = static_cast<int>(buf.size());
  return length < maxLen ? length + 1 : maxLen;
}

}  // namespace

bool EditLine(TextUi& ui, int x, int y, int maxLen, int fg, int bg, EditMode mode,
              CountedString& text) {
  ScreenGrid& screen = ui.Screen;
  Field field{x, y, std::clamp(maxLen, 1, static_cast<int>(ScreenTextMax)), fg, bg};
  // X 70 with MaxLen 20 would end at column 89, so X becomes 61. This needs MaxLen already
  // clamped.
  if (field.X + field.MaxLen - 1 > ScreenColumns) field.X = ScreenColumns + 1 - field.MaxLen;

  std::string buf = text.substr(0, static_cast<std::size_t>(field.MaxLen));
  int pos = EndPosition(buf, field.MaxLen);
  bool insert = true;

  SetCursorVisible(screen, true);
  const CursorShape before = screen.Cursor;
  screen.Cursor = InsertShape(screen);
  auto placeCursor = [&] { PlaceCursor(screen, field.X + pos - 1, field.Y); };
  DrawField(screen, field, buf);
  placeCursor();

  bool firstKey = true;
  bool entered = false;
  for (;;) {
    std::uint8_t key = GetKey(ui.Keys);
    if (EditModeUpperCases(mode)) {
      key = static_cast<std::uint8_t>(UpperChar(static_cast<char>(key)));
    }
    if (key == KeyEnter) {
      text = buf;
      entered = true;
      break;
    }
    if (key == KeyEsc) break;
    const int length = static_cast<int>(buf.size());
    // Typed characters can share a code with an extended key (199 is also Home), so only this flag
    // tells them apart.
    if (ui.Keys.LastKeyExtended) {
      switch (key) {
        case KeyRight:
          if (pos < field.MaxLen && pos <= length) ++pos;
          placeCursor();
          break;
        case KeyLeft:
          if (pos > 1) --pos;
          placeCursor();
          break;
        case KeyHome:
          pos = 1;
          placeCursor();
          break;
        case KeyEnd:
          if (pos < field.MaxLen) pos = EndPosition(buf, field.MaxLen);
          placeCursor();
          break;
        case KeyIns:
          if (!EditModeInsertOnly(mode)) {
            insert = !insert;
            screen.Cursor = insert ? InsertShape(screen) : OverwriteShape(screen);
          }
          break;
        case KeyDel:
          if (pos <= length) {
            buf.erase(static_cast<std::size_t>(pos - 1), 1);
            DrawField(screen, field, buf);
          }
          break;
        default:
          break;
      }
    } else if (key == KeyBackspace) {
      if (pos > 1) {
        --pos;
        // pos is already lowered here: in "abc" with the cursor at 3 it becomes 2, and index 1,
        // the "b", goes.
        if (pos <= static_cast<int>(buf.size())) buf.erase(static_cast<std::size_t>(pos - 1), 1);
        DrawField(screen, field, buf);
        placeCursor();
      }
    } else if (EditModeAccepts(mode, key, firstKey ? 1 : pos,
                               firstKey ? std::string_view{} : std::string_view{buf})) {
      if (firstKey) {
        // The first character typed replaces the old value.
        buf.clear();
        pos = 1;
      }
      const auto at = static_cast<std::size_t>(pos - 1);
      if (insert) {
        if (static_cast<int>(buf.size()) < field.MaxLen) {
          buf.insert(at, 1, static_cast<char>(key));
          if (pos < field.MaxLen) ++pos;
        }
      } else {
        // As pos is at most the length plus one, the append adds the very next character. In a
        // full field pos rests on MaxLen, so the last character is replaced and the text never
        // outgrows the field.
        if (at < buf.size()) {
          buf[at] = static_cast<char>(key);
        } else {
          buf.push_back(static_cast<char>(key));
        }
        if (pos < field.MaxLen) ++pos;
      }
      DrawField(screen, field, buf);
      placeCursor();
    }
    // Any first key ends the replace-on-typing state, even one that was ignored or refused.
    firstKey = false;
  }

  // After Esc text is still the caller's original, so this drawing also wipes the abandoned edits
  // off the screen.
  DrawFinal(screen, field, mode, text);
  screen.Cursor = before;
  SetCursorVisible(screen, false);
  return entered;
}
