#pragma once
// A text built by putting bytes at its end, for the rows of the bulletins:
// many small pieces (colour codes, gaps, fields, numbers, addresses) one
// after another. Room is made ahead, so a piece costs a check and a copy, where
// each append to a std::string is a call into the library.

#include <cstddef>
#include <cstring>
#include <string>
#include <string_view>

struct PlacedText {
  std::string Room;      // the text in its first Used bytes, room after them
  std::size_t Used = 0;
};

// Room made at a time beyond what a piece needs.
constexpr std::size_t PlacedTextStep = 512;

// Makes room for at least `bytes` more after the text.
void MakeRoom(PlacedText& text, std::size_t bytes);

// Where the next `bytes` bytes go; Used is moved on past them.
inline char* PlaceFor(PlacedText& text, std::size_t bytes) {
  if (text.Room.size() - text.Used < bytes) MakeRoom(text, bytes);
  char* at = text.Room.data() + text.Used;
  text.Used += bytes;
  return at;
}

// Room for at most `most` bytes at the end, for a piece whose length is
// known once it is written: TakeRoom then keeps the bytes written there.
inline char* RoomAtEnd(PlacedText& text, std::size_t most) {
  if (text.Room.size() - text.Used < most) MakeRoom(text, most);
  return text.Room.data() + text.Used;
}
inline void TakeRoom(PlacedText& text, std::size_t written) { text.Used += written; }

inline void Put(PlacedText& text, char ch) { *PlaceFor(text, 1) = ch; }

// Copies n bytes; the short pieces of a row (a field, a number, a code)
// with two moves of a fixed size that overlap, without a call.
inline void CopyBytes(char* to, const char* from, std::size_t n) {
  if (n >= 8 && n <= 16) {
    std::memcpy(to, from, 8);
    std::memcpy(to + n - 8, from + n - 8, 8);
  } else if (n >= 4 && n < 8) {
    std::memcpy(to, from, 4);
    std::memcpy(to + n - 4, from + n - 4, 4);
  } else if (n > 16) {
    std::memcpy(to, from, n);
  } else {
    for (std::size_t i = 0; i < n; ++i) to[i] = from[i];
  }
}

inline void Put(PlacedText& text, std::string_view bytes) {
  if (bytes.empty()) return;
  CopyBytes(PlaceFor(text, bytes.size()), bytes.data(), bytes.size());
}

inline void PutRepeated(PlacedText& text, char ch, std::size_t count) {
  if (count == 0) return;
  std::memset(PlaceFor(text, count), ch, count);
}

inline std::string_view PlacedView(const PlacedText& text) {
  return {text.Room.data(), text.Used};
}

// Empties the text; its room stays for the next one.
inline void ClearPlaced(PlacedText& text) { text.Used = 0; }

// Puts pieces at the end of a std::string: put(placed) runs on a placed
// text that holds out's bytes, which then go back to out.
template <typename Pieces>
void PlaceAtEnd(std::string& out, Pieces put) {
  PlacedText placed;
  placed.Used = out.size();
  placed.Room = std::move(out);
  put(placed);
  placed.Room.resize(placed.Used);
  out = std::move(placed.Room);
}
