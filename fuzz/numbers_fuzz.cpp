// SPDX-License-Identifier: Apache-2.0
// Differential fuzzer for numbers: compares results, not only crashes.
//
// The first four bytes of the input (when there are four) are the bits of a
// float, written as F12.3 through a layout and compared with the exact
// reference.  The rest is one record read free-format into a real item; when
// it holds one number token, the item must be the float nearest to the
// token's exact value (overflow: infinity with the token's sign and a
// conversion error), and its F12.3 output must match the reference too.  A
// token with a period is also read as an F field of its own width, which
// must give the same float; the run of plain numbers and each form of its
// token conversion must give it too wherever they take the whole token.
// Any difference aborts with both results.
#include <bit>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <span>
#include <string>
#include <string_view>

#include "fuzz/byte_records.h"
#include "fuzz/exact_reference.h"
#include "textrecords/edit_input.h"
#include "textrecords/formatted_io.h"
#include "textrecords/layout.h"
#include "textrecords/list_input.h"
#include "textrecords/plain_tokens.h"

namespace {

// Keeps the one record written.
class OneRecord final : public kestrune::RecordSink {
 public:
  kestrune::IoStatus write_record(std::string_view record) override {
    text.assign(record);
    return kestrune::IoStatus::Ok;
  }
  std::string_view name() const noexcept override { return "record"; }
  std::string text;
};

[[noreturn]] void mismatch(const char* what, std::string_view input, const std::string& got, const std::string& want) {
  std::fprintf(stderr, "%s mismatch for \"%.*s\": got \"%s\", expected \"%s\"\n", what, static_cast<int>(input.size()),
               input.data(), got.c_str(), want.c_str());
  std::abort();
}

std::string bits_of(float f) {
  char text[64];
  std::snprintf(text, sizeof text, "%08x (%.9g)", std::bit_cast<std::uint32_t>(f), static_cast<double>(f));
  return text;
}

void check_f12_3(float value, std::string_view input) {
  using namespace kestrune;
  static const Layout f12_3 = Layout::parse("(F12.3)");
  OneRecord record;
  const OutItem items[] = {out(value)};
  (void)formatted_write(record, f12_3, items);
  const std::string want = fuzz::f_field_3(value, 12);
  if (record.text != want) mismatch(("F12.3 of " + bits_of(value)).c_str(), input, record.text, want);
}

constexpr bool is_separator(char c) noexcept { return c == ' ' || c == '\t' || c == ',' || c == '/'; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace kestrune;
  std::string_view bytes = fuzz::as_text(data, size);
  if (bytes.size() >= 4) {
    float value = 0.0F;
    std::memcpy(&value, bytes.data(), sizeof value);
    check_f12_3(value, {});
    bytes.remove_prefix(4);
  }
  if (bytes.find('\n') != std::string_view::npos) return -1;  // one record only

  float item = 12345.0F;
  TextValueSource source(bytes);
  const InItem items[] = {in(item)};
  const IoStatus status = list_read(source, items);

  // The one token of the record, blanks around it.
  const std::size_t from = bytes.find_first_not_of(" \t");
  if (from == std::string_view::npos) return 0;
  std::size_t to = from;
  while (to < bytes.size() && !is_separator(bytes[to])) ++to;
  if (bytes.find_first_not_of(" \t", to) != std::string_view::npos) return 0;
  const std::string_view token = bytes.substr(from, to - from);
  if (!fuzz::is_number_token(token)) return 0;

  const fuzz::ExactFloat want = fuzz::exact_float(token);
  const IoStatus want_status = want.overflow ? IoStatus::ConversionError : IoStatus::Ok;
  if (status != want_status || std::bit_cast<std::uint32_t>(item) != std::bit_cast<std::uint32_t>(want.value)) {
    mismatch("free-format real", token, bits_of(item) + " status " + std::to_string(static_cast<int>(status)),
             bits_of(want.value) + " status " + std::to_string(static_cast<int>(want_status)));
  }
  check_f12_3(item, token);

  float plain = 12345.0F;
  if (convert_plain_values(bytes.substr(from), std::span<float>(&plain, 1)) &&
      (want.overflow || std::bit_cast<std::uint32_t>(plain) != std::bit_cast<std::uint32_t>(want.value))) {
    mismatch("plain values", token, bits_of(plain), bits_of(want.value));
  }
  std::string padded(plain_token_lead, ' ');
  padded.append(token).append(plain_token_reach, ' ');
  std::size_t (*const roads[])(const char*, float&) = {
    plain_token,
#if defined(__SSE2__)
    plain_token_sse2,
#endif
#if defined(KESTRUNE_AVX2_ROADS)
    has_avx2() ? plain_token_avx2 : plain_token,
#endif
  };
  for (const auto road : roads) {
    float taken = 12345.0F;
    if (road(padded.data() + plain_token_lead, taken) == token.size() &&
        (want.overflow || std::bit_cast<std::uint32_t>(taken) != std::bit_cast<std::uint32_t>(want.value))) {
      mismatch("plain token", token, bits_of(taken), bits_of(want.value));
    }
  }

  if (token.find('.') != std::string_view::npos) {
    float field = 12345.0F;
    std::size_t consumed = 0;
    const IoStatus field_status = read_real_field(token, token.size(), 3, field, consumed);
    // An F field has no overflow error of its own: only the value is compared.
    if (!want.overflow && (field_status != IoStatus::Ok ||
                           std::bit_cast<std::uint32_t>(field) != std::bit_cast<std::uint32_t>(want.value))) {
      mismatch("F field", token, bits_of(field) + " status " + std::to_string(static_cast<int>(field_status)),
               bits_of(want.value));
    }
  }
  return 0;
}
