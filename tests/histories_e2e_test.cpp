// The mailer's history files as the built generator finds them after
// mishaps and years of calls: a history cut short before its header record
// is whole gets its header before the imported call; a history of more than
// 2^31 records is read and appended to like any other.
#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "common/date_time.h"
#include "generator/mailer_records.h"
#include "tests/support/fault_tree.h"
#include "tests/support/mailer_fixture.h"
#include "tests/support/test_name.h"
#include "tests/support/time_of_day.h"
#include "tests/support/vespera_child.h"

namespace {

namespace fs = std::filesystem;

// An inbound history of 0 bytes, or cut inside its header record: the run
// gives it a header dated today, every other byte of it zero, and the
// imported caller becomes record 1, which the mailer and the next run's
// mail bulletin read as a call (the header is skipped); the next run finds
// it there and adds nothing.
TEST(Histories, AHistoryCutShortOfItsHeaderGetsAHeaderBeforeTheImportedCall) {
  for (const std::size_t kept : {std::size_t{0}, std::size_t{40}}) {
    SCOPED_TRACE(std::to_string(kept) + " bytes");
    const FaultTree tree(TestName() + "_" + std::to_string(kept));
    const std::string whole = ReadFileBytes(tree.Inbound);
    WriteFileBytes(tree.Inbound, whole.substr(0, kept));
    const DateTime today = CurrentDateTime();

    const ChildResult result = RunVespera(tree.Run());
    EXPECT_EQ(result.ExitCode, 0) << result.Err;
    EXPECT_NE(result.Out.find("Adding last RA Caller to Caller Log\n"), std::string::npos);
    const HistoryLayout layout = HistoryLayoutOf(tree.System.Mailer);
    const std::vector<HistoryRecord> records = ReadHistoryFile(tree.Inbound, layout);
    ASSERT_EQ(fs::file_size(tree.Inbound), 2 * HistoryRecordSize);
    ASSERT_EQ(records.size(), 2u);
    const HistoryRecord& header = records[0];
    EXPECT_EQ(header.Start.Year, today.Year);
    EXPECT_EQ(header.Start.Month, today.Month);
    EXPECT_EQ(header.Start.Day, today.Day);
    const HistoryBytes headerBytes = EncodeHistoryRecord(header, layout);
    EXPECT_TRUE(std::all_of(headerBytes.begin() + DateTimeRecordSize, headerBytes.end(),
                            [](std::uint8_t byte) { return byte == 0; }))
        << "a header holds its date alone";
    EXPECT_EQ(records[1].SystemName, "Caller Number 2 [14400]");
    EXPECT_EQ(ReadLastCallFile(tree.LastCall).Last.Name, "Caller Number 2 [14400]");

    const std::string afterFirst = ReadFileBytes(tree.Inbound);
    const ChildResult again = RunVespera(tree.Run());
    EXPECT_EQ(again.ExitCode, 0) << again.Err;
    EXPECT_EQ(again.Out.find("Adding last"), std::string::npos) << again.Out;
    EXPECT_TRUE(ReadFileBytes(tree.Inbound) == afterFirst);
  }
}

// Whether the file system keeps the file at `path` sparse: the data after
// its first block lies far behind, past a hole.
bool KeptSparse(const fs::path& path, std::int64_t tail) {
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  const off_t data = lseek(fd, 4096, SEEK_DATA);
  close(fd);
  return data >= tail - 4096;
}

// A history of 2^31 + 10 records, the last ten today's calls: they are
// listed, and the caller imported after them as record 2^31 + 10. The
// history is sparse (a header, a hole that reads as records of zero bytes,
// dated 0 and never today's, then the ten calls), so it costs no disk; the
// run passes over the hole and reads what is written, seeking to records
// whose offsets need more than 32 bits.
TEST(Histories, AHistoryOfMoreThanTwoToTheThirtyFirstRecordsIsReadAndAppendedTo) {
  StayWithinOneDay(FaultTree::TreeSeconds);
  const FaultTree tree(TestName());
  const HistoryLayout layout = HistoryLayoutOf(tree.System.Mailer);
  const std::int64_t first = std::int64_t{1} << 31;  // the first of the ten
  const std::int64_t records = first + 10;
  const DateTime today = CurrentDateTime();
  std::vector<std::uint8_t> tail;
  for (int i = 0; i < 10; ++i) {
    HistoryRecord call;
    call.Start = today;
    call.Start.Hour = 0;
    call.Start.Min = static_cast<std::uint16_t>(i);
    call.Start.Sec = 0;
    call.Address = {2, 250, static_cast<std::uint16_t>(100 + i), 0};
    call.SystemName = "Far Record " + std::to_string(i);
    call.Received = 1000 + i;
    const HistoryBytes bytes = EncodeHistoryRecord(call, layout);
    tail.insert(tail.end(), bytes.begin(), bytes.end());
  }
  {
    const std::string header = ReadFileBytes(tree.Inbound).substr(0, HistoryRecordSize);
    const int fd = open(tree.Inbound.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(pwrite(fd, header.data(), header.size(), 0),
              static_cast<ssize_t>(header.size()));
    const off_t at = static_cast<off_t>(first * static_cast<std::int64_t>(HistoryRecordSize));
    const ssize_t put = pwrite(fd, tail.data(), tail.size(), at);
    close(fd);
    if (put != static_cast<ssize_t>(tail.size())) {
      GTEST_SKIP() << "the file system takes no file of " << records << " records";
    }
  }
  ASSERT_EQ(static_cast<std::int64_t>(fs::file_size(tree.Inbound)),
            records * static_cast<std::int64_t>(HistoryRecordSize));
  if (!KeptSparse(tree.Inbound, first * static_cast<std::int64_t>(HistoryRecordSize))) {
    GTEST_SKIP() << "the file system keeps no sparse files: the history would be 219 GB";
  }

  const ChildResult result = RunVespera(tree.Run());
  ASSERT_EQ(result.ExitCode, 0) << result.Err;
  EXPECT_NE(result.Out.find("Adding last RA Caller to Caller Log\n"), std::string::npos);
  const std::string inbound = ReadFileBytes(tree.Tree.TxtDir / "INBOUND.ASC");
  for (int i = 0; i < 10; ++i) {
    const std::string row = " 0:0" + std::to_string(i) + " Far Record " + std::to_string(i);
    EXPECT_NE(inbound.find(row), std::string::npos) << row << " not in\n" << inbound;
    EXPECT_NE(inbound.find("2:250/" + std::to_string(100 + i)), std::string::npos);
  }

  // The import's record follows the ten.
  const std::int64_t size = static_cast<std::int64_t>(fs::file_size(tree.Inbound));
  ASSERT_EQ(size, (records + 1) * static_cast<std::int64_t>(HistoryRecordSize));
  std::vector<std::uint8_t> last(HistoryRecordSize);
  const int fd = open(tree.Inbound.c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(fd, 0);
  const ssize_t got = pread(fd, last.data(), last.size(),
                            static_cast<off_t>(records * static_cast<std::int64_t>(HistoryRecordSize)));
  close(fd);
  ASSERT_EQ(got, static_cast<ssize_t>(HistoryRecordSize));
  EXPECT_EQ(DecodedHistory(last, layout).SystemName, "Caller Number 2 [14400]");
}

}  // namespace
