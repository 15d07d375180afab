// durable_limit: the least a run of the bulletin generator can do, for
// scripts/bench to measure the generator against. It reads every input
// file once from its start to its end, then writes each bulletin whole to
// a temporary file beside it, flushes that to the disk and renames it into
// place, one bulletin after another, and at the end flushes the directory
// that holds them: the same files, bytes and flushes as a run, on one
// thread, with nothing else done between the system calls.
//
//   durable_limit <directory> <prefix> <name>=<size>... -- <input>...
//
// Each bulletin <name> of <size> bytes goes to <directory>/<prefix><name>
// (through <directory>/<prefix><name>.tmp); the prefix keeps the run's own
// bulletins apart from these. The benchmark takes the names and sizes from
// the bulletins a run of the generator has just written. The bytes written
// are blanks; what they say does not matter here, only how many there are.
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

namespace {

// Bytes read at once: the size cat reads with.
constexpr std::size_t ReadBlock = std::size_t{128} << 10;

struct Bulletin {
  std::string Name;
  std::size_t Size = 0;
};

[[noreturn]] void Fail(const std::string& what) {
  throw std::system_error(errno, std::generic_category(), what);
}

void ReadThrough(const std::string& path, std::vector<char>& buffer) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) Fail("open " + path);
  for (;;) {
    const ssize_t got = ::read(fd, buffer.data(), buffer.size());
    if (got == 0) break;
    if (got < 0) {
      if (errno == EINTR) continue;
      Fail("read " + path);
    }
  }
  ::close(fd);
}

void WriteAll(int fd, const char* bytes, std::size_t size, const std::string& path) {
  while (size > 0) {
    const ssize_t put = ::write(fd, bytes, size);
    if (put < 0) {
      if (errno == EINTR) continue;
      Fail("write " + path);
    }
    bytes += put;
    size -= static_cast<std::size_t>(put);
  }
}

// The bulletin written to a temporary, flushed, renamed into place.
void WriteDurably(const std::string& directory, const std::string& prefix,
                  const Bulletin& bulletin, const std::vector<char>& text) {
  const std::string final = directory + "/" + prefix + bulletin.Name;
  const std::string temporary = final + ".tmp";
  const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) Fail("create " + temporary);
  WriteAll(fd, text.data(), bulletin.Size, temporary);
  if (::fsync(fd) != 0) Fail("fsync " + temporary);
  if (::close(fd) != 0) Fail("close " + temporary);
  if (::rename(temporary.c_str(), final.c_str()) != 0) Fail("rename " + temporary);
}

void SyncDirectory(const std::string& directory) {
  const int fd = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) Fail("open " + directory);
  if (::fsync(fd) != 0) Fail("fsync " + directory);
  ::close(fd);
}

bool ParseBulletin(std::string_view argument, Bulletin& bulletin) {
  const std::size_t equals = argument.rfind('=');
  if (equals == std::string_view::npos || equals == 0) return false;
  const std::string_view size = argument.substr(equals + 1);
  const auto [end, error] = std::from_chars(size.data(), size.data() + size.size(), bulletin.Size);
  if (error != std::errc{} || end != size.data() + size.size()) return false;
  bulletin.Name = std::string(argument.substr(0, equals));
  return true;
}

int Usage() {
  std::fputs("usage: durable_limit <directory> <prefix> <name>=<size>... -- <input>...\n", stderr);
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4) return Usage();
  const std::string directory = argv[1];
  const std::string prefix = argv[2];
  std::vector<Bulletin> bulletins;
  std::vector<std::string> inputs;
  int i = 3;
  for (; i < argc && std::string_view(argv[i]) != "--"; ++i) {
    Bulletin bulletin;
    if (!ParseBulletin(argv[i], bulletin)) return Usage();
    bulletins.push_back(bulletin);
  }
  if (i == argc) return Usage();
  for (++i; i < argc; ++i) inputs.emplace_back(argv[i]);

  std::size_t largest = 0;
  for (const Bulletin& bulletin : bulletins) largest = std::max(largest, bulletin.Size);
  // Blanks, as many as the longest bulletin holds.
  const std::vector<char> text(largest, ' ');
  try {
    std::vector<char> buffer(ReadBlock);
    for (const std::string& input : inputs) ReadThrough(input, buffer);
    for (const Bulletin& bulletin : bulletins) WriteDurably(directory, prefix, bulletin, text);
    SyncDirectory(directory);
  } catch (const std::system_error& failure) {
    std::fprintf(stderr, "durable_limit: %s\n", failure.what());
    return 1;
  }
  return 0;
}
