#pragma once
// Builders of front-end mailer files for tests and the demo: the setup file
// (SETUP.FD or FD.SYS), history files and last-call files written from plain
// values with the generator's own record encoders, and readers that decode
// such files back for comparison (both held against bytes laid out by hand
// in tests/record_layouts_test.cpp).

#include <cstdint>
#include <filesystem>
#include <span>
#include <string_view>
#include <vector>

#include "common/date_time.h"
#include "generator/mailer_records.h"

// Writes the setup file of the version into dir: SETUP.FD for "FD202",
// "FD21x" and "FD220", FD.SYS for "IM", one record of the version's size
// with `logDir` stored as zero-terminated text at its place (cut to 71
// characters; 71 characters leave no zero). Other bytes are zero. Returns
// the file's path.
std::filesystem::path WriteMailerSetup(const std::filesystem::path& dir,
                                       std::string_view mailerSoftwareName,
                                       std::string_view logDir);

// Writes a history file: a header record dated `headerDate` (everything
// else zero), then the records in the order given.
void WriteHistoryFile(const std::filesystem::path& file, HistoryLayout layout,
                      const DateTime& headerDate, const std::vector<HistoryRecord>& records);

// Writes a last-call file holding the one record.
void WriteLastCallFile(const std::filesystem::path& file, const LastCallRecord& record);

// The history record at the start of bytes (at least HistoryRecordSize of
// them), decoded as the run decodes the records it reads.
HistoryRecord DecodedHistory(std::span<const std::uint8_t> bytes, HistoryLayout layout);

// Every whole record of a history file, the header included, decoded.
std::vector<HistoryRecord> ReadHistoryFile(const std::filesystem::path& file,
                                           HistoryLayout layout);

// The first record of a last-call file, decoded.
LastCallRecord ReadLastCallFile(const std::filesystem::path& file);
