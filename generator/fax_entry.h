#pragma once
// One fax as BGFAX logs it: a line of FAXIN.LOG or FAXOUT.LOG read into its
// fields (see generator/fax_log.h for the reading).

#include <cstddef>
#include <cstdint>
#include <string>

#include "common/date_time.h"
#include "common/net_address.h"

// Longest texts the entry keeps; longer values are cut.
constexpr std::size_t FaxRemoteIdMax = 30;
constexpr std::size_t FaxSummaryMax = 37;
constexpr std::size_t FaxTimeMax = 5;

struct FaxEntry {
  DateTime FaxDate{};       // inferred year, month, day, start hour and minute; Sec 0
  NetAddress FaxAddress{};  // always the system's own address (the log names none)
  std::string FaxRemoteId;  // remote station identifier, at most 30
  std::string FaxSummary;   // "14400 baud, 3 pages", at most 37
  std::uint16_t FaxSeconds = 0;  // duration in seconds
  std::int32_t FaxBytes = 0;     // bytes transferred
  std::int16_t FaxPages = 0;
  std::string FaxStart;   // start time "HH:MM" as logged, at most 5
  std::string FaxFinish;  // finish time "HH:MM", at most 5
  std::uint16_t FaxBaud = 0;  // connection speed
};

// True when the fax started on the calendar date of day (Year, Month, Day).
bool FaxDatedOn(const FaxEntry& entry, const DateTime& day);

// The summary text: the speed, " baud, ", the page count, " page" and "s"
// unless the count is 1; cut to FaxSummaryMax.
std::string FaxSummaryText(std::uint16_t baud, std::int16_t pages);

// The finish time of a fax that started at hour:minute and lasted `minutes`
// whole minutes and some seconds: the minute after start + minutes, as
// "HH:MM" on the 24-hour clock (minutes carried into the hour, the hour
// wrapped past midnight), so 10:58 with 3 minutes finishes at 11:02.
std::string FaxFinishText(std::uint16_t hour, std::uint16_t minute, std::int32_t minutes);
