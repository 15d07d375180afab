#pragma once
// Lines of the BGFAX logs (FAXIN.LOG, FAXOUT.LOG) for the end-to-end tests.
#include <string>

#include "common/date_time.h"
#include "common/host/clock.h"

// A log line of the given day (today by default) at `start` ("HH:MM",
// 00:00 by default): the date in columns 1-5, the start 7-11, the duration
// 13-17, the bytes 18-25, the speed 27-31, the remote station from column
// 46 and the pages 66-69, with its CR LF.
inline std::string FaxLine(const std::string& remoteId, const DateTime& day = CurrentDateTime(),
                           const std::string& start = "00:00") {
  const auto twoDigits = [](unsigned n) {
    return std::string(1, static_cast<char>('0' + n / 10 % 10)) + static_cast<char>('0' + n % 10);
  };
  std::string line(69, ' ');
  line.replace(0, 5, twoDigits(day.Month) + "/" + twoDigits(day.Day));
  line.replace(6, 5, start.substr(0, 5));
  line.replace(12, 5, "02:30");
  line.replace(17, 8, "   51234");
  line.replace(26, 5, "14400");
  line.replace(45, remoteId.size(), remoteId);
  line.replace(65, 4, "   3");
  return line + "\r\n";
}
