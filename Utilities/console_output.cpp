// SPDX-License-Identifier: Apache-2.0
#include "Utilities/console_output.h"

#include <cerrno>
#include <system_error>

namespace kestrune {

// rdbuf(this) installs this buffer and returns the one it replaces, which the destructor puts
// back; the stream must therefore outlive this object.
ConsoleOutput::ConsoleOutput(std::ostream& out) : out_(out), inner_(out.rdbuf(this)) {}

ConsoleOutput::~ConsoleOutput() {
  (void)inner_->pubsync();
  out_.rdbuf(inner_);
}

void ConsoleOutput::note_failure() {
  // Later failures leave the first reason standing; EIO serves when the system gave none.
  if (error_ == 0) error_ = errno != 0 ? errno : EIO;
}

ConsoleOutput::int_type ConsoleOutput::overflow(int_type c) {
  if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
  // Cleared first, so that an errno left by some earlier call is not taken for this write's
  // reason.
  errno = 0;
  if (traits_type::eq_int_type(inner_->sputc(traits_type::to_char_type(c)), traits_type::eof())) {
    note_failure();
    return traits_type::eof();
  }
  return c;
}

std::streamsize ConsoleOutput::xsputn(const char* data, std::streamsize size) {
  errno = 0;
  const std::streamsize written = inner_->sputn(data, size);
  if (written < size) note_failure();
  return written;
}

int ConsoleOutput::sync() {
  errno = 0;
  if (inner_->pubsync() == 0) return 0;
  note_failure();
  return -1;
}

std::string output_failure(std::ostream& out) {
  // Text still held in a buffer may fail only here, and sync() then records why before error_ is
  // read.
  out.flush();
  if (out) return {};
  const auto* console = dynamic_cast<const ConsoleOutput*>(out.rdbuf());
  const int error = console != nullptr && console->error_ != 0 ? console->error_ : EIO;
  return std::generic_category().message(error);
}

}  // namespace kestrune
