// SPDX-License-Identifier: Apache-2.0
// Runs of plain numbers, the values of nearly every provider record:
//
//   v1 blanks v2 ... vN [separator ...]
//
// blanks being blanks or tabs and every value a plain number (short_decimal.h:
// [sign] digits [. digits], at most 15 digits).  For such a text the
// free-format read of N reals takes exactly these values, and what follows
// the N-th value is not read.  Each function here decides only such texts and
// answers false for any other, which the caller then reads the general way.
#pragma once

#include <cstddef>
#include <span>
#include <string_view>

#include "textrecords/avx2_roads.h"

namespace kestrune {

// How many characters from a token's first the conversions below may load,
// and, for plain_token_sse2, how many before it.
inline constexpr std::size_t plain_token_reach = 24;
inline constexpr std::size_t plain_token_lead = 8;

// One plain number at p converted a word at a time, for a token of at most
// eight digits: its length, with `value` set, or 0 when this conversion does
// not decide (a longer token, another shape, a tie), `value` then untouched.
// Where it decides it gives what short_decimal(p, ...) gives.  Needs
// plain_token_reach readable characters from p.
std::size_t plain_token(const char* p, float& value) noexcept;

#if defined(__SSE2__)
// The same with SSE2, taking the same tokens and giving the same values: the
// token's end found by one comparison of sixteen characters, its last eight
// characters loaded at once, the period taken out of them.  Needs
// plain_token_lead readable characters before p as well.
std::size_t plain_token_sse2(const char* p, float& value) noexcept;
#endif

#if defined(KESTRUNE_AVX2_ROADS)
// The same with AVX2 (for a machine that has it: has_avx2), taking the same
// tokens and giving the same values: the digits taken out of the token's
// first sixteen characters by one byte shuffle and converted by
// multiply-adds.
std::size_t plain_token_avx2(const char* p, float& value) noexcept;
#endif

// Which token road convert_plain_values may take: the quickest the machine
// has (AVX2 where it may), or none that needs AVX2, so that tests on a
// machine with AVX2 check the others too.
enum class TokenRoads { Quickest, WithoutAvx2 };

// Converts the first values.size() values of `text` into `values`.  With
// AVX2, the tokens are found between blanks for 64 characters at once and
// each is converted as plain_token_avx2 converts it, without waiting for the
// one before; otherwise a token at a time by plain_token_sse2 or
// plain_token.  short_decimal takes a token these do not decide.  False
// when they are not all plain numbers (some values may have been written).
bool convert_plain_values(std::string_view text, std::span<float> values,
                          TokenRoads roads = TokenRoads::Quickest) noexcept;

// The same with short_decimal alone, character by character: the rule the one
// above shortcuts.
bool convert_plain_values_one_by_one(std::string_view text, std::span<float> values) noexcept;

// The check without the conversion, for values that are not kept: 64
// characters at a time (digit_blocks.h), character by character where that
// cannot decide.
bool check_plain_values(std::string_view text, std::size_t count) noexcept;

// The check character by character, the rule the one above shortcuts.
bool check_plain_values_one_by_one(std::string_view text, std::size_t count) noexcept;

}  // namespace kestrune
