#pragma once
// The dates and times the other products write (the mailer's histories, the
// BBS's last-callers file and its log-on and log-off times, the fax
// program's logs) are readings of the local wall clock without a zone. The
// rules by which the generator reads them, in one place:
//
// Now. A run reads the clock once, when it starts (a Moment: the local
// date and time and the instant it stands for), and every part of the run
// (the callers, the mail, the fax logs, the imports, the files dated today)
// goes by that one reading: a run that goes on past midnight lists one day
// throughout.
//
// Today. A date is today's when its year, month and day are those of now;
// a file is dated today when its last write, in local time, is.
//
// Later. A call is later than the one a last-call file holds when its
// start, in seconds since 1970 on the local clock, is larger, both read as
// unsigned 32-bit numbers (right up to 2106). The file holds a clock
// reading and no more: of two calls in the hour the clock repeats when
// daylight saving ends, the one whose reading is smaller is not later.
//
// Times of day without a date (an imported call's log-on and log-off, a
// fax's start and finish). The end of a call is the last time at or before
// now at which the clock showed its hour and minute, today or else
// yesterday; its start the last time at or before the end at which the clock
// showed the start's, on the end's day or else the day before. A time of
// day that the clock showed twice (the repeated hour) is the later of the
// two that qualifies; a time the clock skipped (the hour lost when daylight
// saving begins) is compared by its reading alone, as if the clock had
// shown it. So a call of the repeated hour keeps its day whether the run
// comes in the hour's first or second pass, and a call never starts after
// it ended.
//
// Durations. The real elapsed time between the two instants where the
// zone's rules tell both; otherwise (a time of the skipped hour) the
// difference of the two readings.

#include <cstdint>
#include <optional>
#include <string>

#include "common/date_time.h"
#include "common/host/clock.h"

// True when day's calendar date (Year, Month, Day) is that of now.
bool IsToday(const DateTime& day, const DateTime& now);

// True when a call that started at `call` is later than the one held,
// which started at `held`.
bool StartsLater(LocalStamp call, LocalStamp held);

// A clock reading of a call: the local date and time (second 0), and the
// instant it stands for where that is known.
struct CallClock {
  DateTime Local{};
  std::optional<std::int64_t> Host;
};

// The end of a call that the clock showed as hour:minute, seen at now.
CallClock CallEnd(std::uint16_t hour, std::uint16_t minute, const Moment& now);

// The start of that call, shown as hour:minute.
CallClock CallStart(std::uint16_t hour, std::uint16_t minute, const CallClock& end);

// The length of a call in seconds.
std::int64_t CallSeconds(const CallClock& start, const CallClock& end);

// True when the file (a DOS path) exists and was last written, in local
// time, on the calendar date of day (Year, Month, Day).
bool FileDatedOn(const std::string& dosPath, const DateTime& day);

// FileDatedOn today's calendar date by the clock.
bool FileDatedToday(const std::string& dosPath);
