/*
 * Turns an error number and a source place into an exception, and later into the lines of a
 * report. A RunError fixes its location and its what() text when it is built; the report functions
 * work from the number, location and host file texts it carries. RunErrorOf converts other
 * exceptions to the same type, so that a handler has one kind of failure to report. The location
 * pairs a hash of the bare file name with the line number, both held in 16 bits.
 */
#include "common/run_error.h"

#include <array>
#include <cstdio>
#include <new>
#include <stdexcept>
#include <string_view>
#include <utility>

namespace {

// The source file's own name, without its directory, so that the number does
// not depend on where the tree was checked out or built.
std::string_view BaseName(std::string_view file) {
  // Looks for both kinds of slash, so "common/a.cpp" and "common\a.cpp" both give "a.cpp". The
  // result is a view into file and is valid as long as those characters are.
  const auto slash = file.find_last_of("/\\");
  return slash == std::string_view::npos ? file : file.substr(slash + 1);
}

// 32-bit FNV-1a of the name, folded to 16 bits.
std::uint16_t FileNumber(std::string_view name) {
  std::uint32_t hash = 2166136261u;
  for (const char c : name) {
    // The cast stops a character above 0x7F from being sign-extended, which would make the hash
    // depend on whether char is signed.
    hash ^= static_cast<std::uint8_t>(c);
    hash *= 16777619u;
  }
  // XOR of the two halves lets all 32 bits count: 0x12345678 would fold to 0x1234 ^ 0x5678 =
  // 0x444C. Renaming a source file therefore changes the segment of its errors.
  return static_cast<std::uint16_t>((hash >> 16) ^ (hash & 0xFFFFu));
}

// One row of the table below; Text points to a string literal, so it stays valid for the whole
// run.
struct NumberedText {
  int Number;
  const char* Text;
};

// The array length must equal the number of rows. A surplus row does not compile, while a length
// set too high adds entries with number 0 and a null Text, which ErrorText(0) would then turn into
// a string. ErrorText searches from front to back, so gaps are harmless and the first of two equal
// numbers would win.
constexpr std::array<NumberedText, 87> ErrorTexts{{
    {1, "Invalid Function Number"},
    {2, "File Not Found"},
    {3, "Path Not Found"},
    {4, "Too Many Open Files"},
    {5, "File Access Denied"},
    {6, "Invalid File Handle"},
    {8, "Not Enough MEMORY !"},
    {10, "Invalid Environment"},
    {11, "Invalid Format"},
    {12, "Invalid File Access Code"},
    {15, "Invalid Drive Number"},
    {16, "Cannot Remove Current Directory"},
    {17, "Cannot Rename Across Drives"},
    {18, "No More Files"},
    {32, "Sharing violation"},
    {33, "Lock violation"},
    {34, "Invalid disk change"},
    {35, "FCB unavailable"},
    {36, "Sharing buffer overflow"},
    {50, "Network request not supported"},
    {51, "Remote computer not listening"},
    {52, "Duplicate name on network"},
    {53, "Network name not found"},
    {54, "Network busy"},
    {55, "Network device no longer exists"},
    {56, "Net BIOS command limit exceeded"},
    {57, "Network adapter hardware error"},
    {58, "Incorrect response from network"},
    {59, "Unexpected network error"},
    {60, "Incompatible remote adapter"},
    {61, "Print queue full"},
    {62, "Not enough space for print file"},
    {63, "Print file was deleted"},
    {64, "Network name was deleted"},
    {65, "Access denied"},
    {66, "Network device type incorrect"},
    {67, "Network name not found"},
    {68, "Network name limit exceeded"},
    {69, "Net BIOS session limit reached"},
    {70, "Temporarily paused"},
    {71, "Network request not accepted"},
    {72, "Print of disk redirection is paused"},
    {80, "File exists"},
    {82, "Cannot make directory entry"},
    {83, "Fail no INT 24"},
    {84, "Too many redirections"},
    {85, "Duplicate redirection"},
    {86, "Invalid password"},
    {87, "Invalid parameter"},
    {88, "Network data fault"},
    {100, "Disk read error, read past EOF on Typed File"},
    {101, "Disk Write Error"},
    {102, "File Not Assigned"},
    {103, "File Not Open"},
    {104, "File Not Open For Input"},
    {105, "File Not Open For Output"},
    {106, "Invailid Numeric Format"},
    {150, "Disk Is Write Protected"},
    {151, "Unknown Unit"},
    {152, "Drive Not Ready"},
    {153, "Unknown Command"},
    {154, "CRC Error In Data"},
    {155, "Bad Drive Request Structure Length"},
    {156, "Disk Seek Error"},
    {157, "Unknown Media Type"},
    {158, "Sector Not Found"},
    {159, "Printer Out Of Paper"},
    {160, "Device Write Fault"},
    {161, "Device Read Fault"},
    {162, "Hardware Failure"},
    {200, "Division By Zero"},
    {201, "Range Check Error"},
    {202, "Stack Overflow Error"},
    {203, "Heap Overflow Error"},
    {204, "Invalid Pointer Operation"},
    {205, "Foating Point Overflow"},
    {206, "Foating Point Underflow"},
    {207, "Invalid Floating Point Operation"},
    {208, "Overlay Manager Not Installed"},
    {209, "Overlay File Read Error"},
    {210, "Object Not Initialised"},
    {211, "Call To Abstract Method"},
    {212, "Stream Registration Error"},
    {213, "Collection Index Out Of Range"},
    {214, "Collection Overflow Error"},
    {215, "Arthimetic Overflow Error"},
    {216, "General Protection Error"},
}};

// The number with leading zeros up to three digits; longer numbers whole.
std::string ThreeDigits(int n) {
  std::string digits = std::to_string(n);
  // 3 becomes "003" and 1234 stays as it is. Negative numbers are left alone, because zeros would
  // land in front of the minus sign.
  if (n >= 0 && digits.size() < 3) digits.insert(0, 3 - digits.size(), '0');
  return digits;
}

}  // namespace

ErrorLocation LocationOf(const SourcePlace& where) {
  return ErrorLocation{FileNumber(BaseName(where.File)),
                       static_cast<std::uint16_t>(where.Line & 0xFFFFu)};
}

// Formats the text here so that what() can hand out a ready buffer without allocating or throwing.
// The longest case fits the 48 bytes: 14 characters of heading, 11 for the lowest int, 4 for " at
// " and 9 for the address make 38, plus the terminator.
RunError::RunError(int code, SourcePlace where)
    : Code(code), Location(LocationOf(where)), Message{} {
  std::snprintf(Message, sizeof Message, "Runtime Error %03d at %04X:%04X", code,
                static_cast<unsigned>(Location.Segment),
                static_cast<unsigned>(Location.Offset));
}

RunError::RunError(int code, std::string hostPath, std::string systemText,
                   SourcePlace where)
    : RunError(code, where) {
  HostPath = std::move(hostPath);
  SystemText = std::move(systemText);
}

const char* RunError::what() const noexcept { return Message; }

std::string ErrorCategory(int n) {
  // Has to claim 50 to 88 or leave them out of the DOS test, which is why that test has two
  // ranges: 65 is "Network", 49 and 89 are "DOS". Zero, negative numbers and 250 upwards end as
  // "Unknown".
  if (n >= 50 && n <= 88) return "Network";
  if ((n >= 1 && n <= 49) || (n >= 89 && n <= 99)) return "DOS";
  if (n >= 100 && n <= 149) return "I/O";
  if (n >= 150 && n <= 199) return "Critical";
  if (n >= 200 && n <= 249) return "Fatal";
  return "Unknown";
}

std::string ErrorText(int n) {
  for (const NumberedText& entry : ErrorTexts) {
    if (entry.Number == n) return entry.Text;
  }
  // DosError::Unknown has no row, so 217 gives "217" and the report reads "Fatal Error - 217".
  return std::to_string(n);
}

std::string HexAddress(ErrorLocation location) {
  static constexpr char Digits[] = "0123456789ABCDEF";
  // Starts as nine colons; the loop overwrites positions 0 to 3 and 5 to 8, and the one at 4
  // remains as the separator.
  std::string text(9, ':');
  for (int i = 0; i < 4; ++i) {
    // The shift runs 12, 8, 4, 0, which puts the highest digit first: 0x1A2B gives 1, A, 2, B.
    const int shift = 12 - 4 * i;
    text[static_cast<std::size_t>(i)] = Digits[(location.Segment >> shift) & 0xF];
    text[static_cast<std::size_t>(i + 5)] = Digits[(location.Offset >> shift) & 0xF];
  }
  return text;
}

RunErrorLines RunErrorReportLines(int code, ErrorLocation location) {
  return RunErrorLines{
      "Runtime Error : " + ThreeDigits(code) + " at " + HexAddress(location),
      "Error Description : " + ErrorCategory(code) + " Error - " + ErrorText(code)};
}

std::string RunErrorFileLine(const RunError& failure) {
  // Without a path there is no line at all, even if SystemText is set.
  if (failure.HostPath.empty()) return {};
  std::string line = "File : " + failure.HostPath;
  if (!failure.SystemText.empty()) line += " (" + failure.SystemText + ")";
  return line;
}

RunError RunErrorOf(std::exception_ptr failure, SourcePlace where) {
  // std::rethrow_exception requires a non-null pointer, so an empty one is answered before it.
  if (!failure) return RunError(DosError::Unknown, where);
  try {
    // Rethrowing is how the type behind an exception_ptr is found; the handlers below then sort
    // it. A RunError comes back as it was, with the location where it was raised, while the other
    // kinds carry no place and get the one passed in where.
    std::rethrow_exception(std::move(failure));
  } catch (const RunError& error) {
    return error;
  } catch (const std::bad_alloc&) {
    return RunError(DosError::HeapOverflow, where);
  } catch (const std::out_of_range&) {
    return RunError(DosError::RangeCheck, where);
  } catch (const std::length_error&) {
    return RunError(DosError::RangeCheck, where);
  } catch (...) {
    return RunError(DosError::Unknown, where);
  }
}
