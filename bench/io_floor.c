// SPDX-License-Identifier: Apache-2.0
/* The true I/O floor of a run: only what any correct run must do.  It reads
 * the provider file and the table file through one static 128 KB buffer,
 * writes as many bytes as the table holds to an exclusive temporary file
 * beside the output, syncs it, renames it over the output and syncs the
 * directory.  It parses nothing, allocates nothing and is C, so it loads no
 * C++ runtime: a run cannot take less time than this.
 *
 *   io_floor PROVIDER_FILE TABLE_FILE OUTPUT_FILE
 */
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

static char buffer[128 * 1024];

static long long read_through(const char* path) {
  const int fd = open(path, O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    perror(path);
    return -1;
  }
  long long total = 0;
  for (;;) {
    const ssize_t n = read(fd, buffer, sizeof buffer);
    if (n < 0) {
      perror(path);
      close(fd);
      return -1;
    }
    if (n == 0) break;
    total += n;
  }
  close(fd);
  return total;
}

/* The directory part of path ("." when it has none) into out. */
static void directory_of(const char* path, char* out, size_t size) {
  const char* slash = strrchr(path, '/');
  if (slash == NULL) {
    snprintf(out, size, ".");
  } else {
    snprintf(out, size, "%.*s", (int)(slash == path ? 1 : slash - path), path);
  }
}

int main(int argc, char** argv) {
  if (argc != 4) {
    fprintf(stderr, "usage: io_floor PROVIDER_FILE TABLE_FILE OUTPUT_FILE\n");
    return 2;
  }
  if (read_through(argv[1]) < 0) return 1;
  long long left = read_through(argv[2]);
  if (left < 0) return 1;

  char temporary[4096];
  if (snprintf(temporary, sizeof temporary, "%s.XXXXXX", argv[3]) >= (int)sizeof temporary) {
    fprintf(stderr, "io_floor: name too long\n");
    return 1;
  }
  const int fd = mkstemp(temporary); /* O_CREAT | O_EXCL, mode 0600 */
  if (fd < 0) {
    perror(temporary);
    return 1;
  }
  while (left > 0) {
    const size_t n = left < (long long)sizeof buffer ? (size_t)left : sizeof buffer;
    const ssize_t w = write(fd, buffer, n);
    if (w <= 0) {
      perror(temporary);
      unlink(temporary);
      return 1;
    }
    left -= w;
  }
  if (fsync(fd) != 0 || close(fd) != 0 || rename(temporary, argv[3]) != 0) {
    perror(argv[3]);
    unlink(temporary);
    return 1;
  }
  char directory[4096];
  directory_of(argv[3], directory, sizeof directory);
  const int dir = open(directory, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir < 0 || fsync(dir) != 0) {
    perror(directory);
    return 1;
  }
  close(dir);
  return 0;
}
