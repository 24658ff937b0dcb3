// SPDX-License-Identifier: Apache-2.0
// Standard output that keeps the system's reason for its first failed
// write: the console is written all through a run, and a failure (a full
// disk, a closed descriptor) is found only when the run checks it at its end.
#pragma once

#include <ostream>
#include <streambuf>
#include <string>

namespace kestrune {

class ConsoleOutput final : public std::streambuf {
 public:
  // Takes the place of `out`'s buffer, writing through it, until it goes.
  explicit ConsoleOutput(std::ostream& out);
  ConsoleOutput(const ConsoleOutput&) = delete;
  ConsoleOutput& operator=(const ConsoleOutput&) = delete;
  ~ConsoleOutput() override;

 protected:
  int_type overflow(int_type c) override;
  std::streamsize xsputn(const char* data, std::streamsize size) override;
  int sync() override;

 private:
  friend std::string output_failure(std::ostream& out);
  void note_failure();

  std::ostream& out_;
  std::streambuf* inner_;
  int error_ = 0;  // errno of the first failed write; 0 while none failed
};

// Flushes `out` and says why what was written to it did not all get there,
// as the system words it ("No space left on device"); empty when it did.
std::string output_failure(std::ostream& out);

}  // namespace kestrune
