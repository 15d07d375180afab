/*
 * Builds the summary and finish-time texts of a fax from its numbers and tells whether its date is
 * a given day, keeping no state between calls.
 */
#include "generator/fax_entry.h"

#include "common/text.h"
#include "common/wall_time.h"

std::string FaxSummaryText(std::uint16_t baud, std::int16_t pages) {
  std::string summary = LongToText(baud) + " baud, " + LongToText(pages) + " page";
  if (pages != 1) summary += "s";
  return summary.substr(0, FaxSummaryMax);
}

std::string FaxFinishText(std::uint16_t hour, std::uint16_t minute, std::int32_t minutes) {
  constexpr std::int64_t MinutesPerDay = 24 * 60;
  // The log's fields may hold any small number; reduce to one day's clock.
  std::int64_t finish = std::int64_t{hour} * 60 + minute + minutes + 1;
  // The remainder of a negative sum is negative in C++, so a day is added before the second
  // reduction: -5 gives 1435 (23:55), while 1446 gives 6 (00:06).
  finish = ((finish % MinutesPerDay) + MinutesPerDay) % MinutesPerDay;
  const auto finishHour = static_cast<std::int32_t>(finish / 60);
  const auto finishMinute = static_cast<std::int32_t>(finish % 60);
  return (ZeroPadded(finishHour, 2) + ":" + ZeroPadded(finishMinute, 2)).substr(0, FaxTimeMax);
}

bool FaxDatedOn(const FaxEntry& entry, const DateTime& day) {
  return IsToday(entry.FaxDate, day);
}
