/*
 * Maps one byte of a display file to an operation on the page, or to a report that the caller has
 * to act on. DrawTextByteOrStop builds on DrawTextByte and turns its two reports into reasons for
 * the drawing to stop.
 */
#include "viewer/text_controls.h"

namespace {
constexpr std::uint8_t Nul = 0;
constexpr std::uint8_t Bell = 7;
constexpr std::uint8_t BackspaceCode = 8;
constexpr std::uint8_t Tab = 9;
constexpr std::uint8_t LineFeedCode = 10;
constexpr std::uint8_t CarriageReturnCode = 13;
}  // namespace

ByteOutcome DrawTextByte(VirtualPage& page, std::uint8_t byte, std::uint8_t attr) {
  switch (byte) {
    case Nul:
    case Bell:
      break;
    case BackspaceCode:
      Backspace(page);
      break;
    case Tab:
      TabForward(page);
      break;
    case LineFeedCode:
      LineFeed(page);
      break;
    case CarriageReturnCode:
      CarriageReturn(page);
      break;
    case WaitForEnterByte:
      return ByteOutcome::WaitForEnter;
    case EndOfFileByte:
      return ByteOutcome::EndOfFile;
    default:
      PutChar(page, byte, attr);
      break;
  }
  return ByteOutcome::Drawn;
}

std::optional<DrawStop> DrawTextByteOrStop(VirtualPage& page, std::uint8_t byte, std::uint8_t attr,
                                           std::string_view bytes, std::size_t& position) {
  switch (DrawTextByte(page, byte, attr)) {
    case ByteOutcome::Drawn:
      break;
    case ByteOutcome::WaitForEnter:
      return DrawStop::WaitForEnter;
    case ByteOutcome::EndOfFile:
      position = bytes.size();
      return DrawStop::EndOfFile;
  }
  return std::nullopt;
}

bool FinishedRowsToTake(const VirtualPage& page) {
  // Counts entries, not rows: a run of 99975 blank rows passed over by line feeds is one entry, so
  // the limit bounds the memory held.
  return page.Finished.size() >= FinishedRowsHeld;
}
