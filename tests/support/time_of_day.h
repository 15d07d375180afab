#pragma once
// The local time of day for tests whose files are dated by the day they are
// written on (the callers of today, today's mail and faxes): a test that
// needs a stretch of one day waits for the next day when today has too
// little left, and times of calls a few minutes before now are spelled as
// the BBS and the fax program log them.
#include <chrono>
#include <iostream>
#include <string>
#include <thread>

#include "common/date_time.h"
#include "common/host/clock.h"

inline int SecondsToMidnight(const DateTime& now) {
  return ((23 - now.Hour) * 60 + (59 - now.Min)) * 60 + (60 - now.Sec);
}

inline int MinuteOfDay(const DateTime& now) { return now.Hour * 60 + now.Min; }

// Waits, when needed, until at least `earliestMinute` minutes of today have
// gone by and `seconds` are still left of it.
inline void StayWithinOneDay(int seconds, int earliestMinute = 0) {
  const int left = SecondsToMidnight(CurrentDateTime());
  if (left < seconds) {
    std::cout << "waiting " << left + 2 << " s for the day to change\n";
    std::this_thread::sleep_for(std::chrono::seconds(left + 2));
  }
  const DateTime now = CurrentDateTime();
  const int early = earliestMinute * 60 - (MinuteOfDay(now) * 60 + now.Sec);
  if (early > 0) {
    std::cout << "waiting " << early + 1 << " s for minute " << earliestMinute << " of the day\n";
    std::this_thread::sleep_for(std::chrono::seconds(early + 1));
  }
}

// "HH:MM" of a minute of the day (taken modulo one day).
inline std::string ClockText(int minuteOfDay) {
  const int minute = ((minuteOfDay % 1440) + 1440) % 1440;
  const auto twoDigits = [](int n) {
    return std::string(1, static_cast<char>('0' + n / 10)) + static_cast<char>('0' + n % 10);
  };
  return twoDigits(minute / 60) + ":" + twoDigits(minute % 60);
}

// "HH:MM" of the local time `minutes` minutes before now.
inline std::string MinutesAgo(int minutes) {
  return ClockText(MinuteOfDay(CurrentDateTime()) - minutes);
}
