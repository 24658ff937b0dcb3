// The I/O floor of a run: reads the provider file and the table file through
// in 1 MB blocks and writes as many bytes as the table holds to a file beside
// it, through a temporary file that is synced and renamed into place as a run
// does with the table.  It parses nothing; a run cannot take less time than
// this.
//
//   io_floor PROVIDER_FILE TABLE_FILE OUTPUT_FILE
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr std::size_t kBlock = std::size_t{1} << 20;

long long read_through(const char* path, std::vector<char>& buffer) {
  const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    std::perror(path);
    return -1;
  }
  long long total = 0;
  for (;;) {
    const ssize_t n = ::read(fd, buffer.data(), buffer.size());
    if (n < 0) {
      std::perror(path);
      ::close(fd);
      return -1;
    }
    if (n == 0) break;
    total += n;
  }
  ::close(fd);
  return total;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: io_floor PROVIDER_FILE TABLE_FILE OUTPUT_FILE\n");
    return 2;
  }
  std::vector<char> buffer(kBlock, ' ');
  if (read_through(argv[1], buffer) < 0) return 1;
  long long left = read_through(argv[2], buffer);
  if (left < 0) return 1;
  const std::string temporary = std::string(argv[3]) + ".new";
  const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd < 0) {
    std::perror(temporary.c_str());
    return 1;
  }
  while (left > 0) {
    const std::size_t n = left < static_cast<long long>(buffer.size()) ? static_cast<std::size_t>(left) : buffer.size();
    const ssize_t w = ::write(fd, buffer.data(), n);
    if (w <= 0) {
      std::perror(temporary.c_str());
      return 1;
    }
    left -= w;
  }
  if (::fsync(fd) != 0 || ::close(fd) != 0 || std::rename(temporary.c_str(), argv[3]) != 0) {
    std::perror(argv[3]);
    return 1;
  }
  return 0;
}
