// SPDX-License-Identifier: Apache-2.0
// Runs of plain numbers a word at a time against the rules they shortcut:
// plain_token against short_decimal, and short_decimal against the general
// conversion of the token; the run against the run one token at a time; the
// check in blocks against the check character by character.
#include "textrecords/plain_tokens.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "textrecords/decimal_scan.h"
#include "textrecords/digit_blocks.h"
#include "textrecords/real_conversion.h"
#include "textrecords/short_decimal.h"

namespace kestrune {
namespace {

std::uint32_t bits(float f) { return std::bit_cast<std::uint32_t>(f); }

// The general conversion of a whole free-format token.
bool general(std::string_view token, float& value) {
  DigitBuffer buffer;
  const ScannedDecimal s = scan_decimal(token, DecimalRules::free_format(), buffer);
  return s.kind == ScannedDecimal::Kind::Number && s.length == token.size() && to_float(s.number, value);
}

using TokenRoad = std::size_t (*)(const char*, float&);

// `road` on `token` followed by `after` (then blanks to its reach, blanks
// before it): refused with the value untouched, or exactly what short_decimal
// gives, and that the general conversion's value.  `taken` is set when the
// road decided.
::testing::AssertionResult agrees(TokenRoad road, const std::string& token, const std::string& after, bool& taken) {
  std::string text = std::string(plain_token_lead, ' ') + token + after;
  const std::size_t logical = text.size();
  text.resize(logical + plain_token_reach, ' ');
  const char* const p = text.data() + plain_token_lead;
  float quick = 47.11F;
  const std::size_t used = road(p, quick);
  taken = used != 0;
  if (used == 0) {
    if (bits(quick) != bits(47.11F)) return ::testing::AssertionFailure() << '"' << token << "\": refused but written";
    return ::testing::AssertionSuccess();
  }
  float rule = 0.0F;
  const std::size_t rule_used = short_decimal(p, text.data() + logical, rule);
  if (rule_used != used) {
    return ::testing::AssertionFailure() << '"' << token << after << "\": " << used << " characters, short_decimal "
                                         << rule_used;
  }
  if (bits(quick) != bits(rule))
    return ::testing::AssertionFailure() << '"' << token << "\": " << quick << " vs " << rule;
  float slow = 0.0F;
  if (!general(std::string_view(p, used), slow) || bits(slow) != bits(quick)) {
    return ::testing::AssertionFailure() << '"' << token << "\": the general conversion gives " << slow;
  }
  return ::testing::AssertionSuccess();
}

// The forms of the token road on this machine.
std::vector<std::pair<const char*, TokenRoad>> roads() {
  std::vector<std::pair<const char*, TokenRoad>> r = {{"words", plain_token}};
#if defined(__SSE2__)
  r.emplace_back("sse2", plain_token_sse2);
#endif
#if defined(KESTRUNE_AVX2_ROADS)
  if (has_avx2()) r.emplace_back("avx2", plain_token_avx2);
#endif
  return r;
}

TEST(PlainToken, TakesThePlainTokensOfUpToEightDigitsAsShortDecimalDoes) {
  struct Case {
    const char* token;
    bool words;  // decided by plain_token (else left to short_decimal)
    bool sse2;   // decided by plain_token_sse2 and plain_token_avx2
  };
  const Case cases[] = {
      {"-999", true, true},         {"0", true, true},
      {"0.000", true, true},        {"-0", true, true},
      {"+5", true, true},           {"-0.0", true, true},
      {"00012", true, true},        {"-999.0", true, true},
      {"12.5", true, true},         {"20000.123", true, true},
      {"16385.999", true, true},    {"1234567.8", true, true},
      {"12345678", false, true},    {"1234567", true, true},
      {"0000000.1", true, true},    {".5", true, true},
      {"5.", true, true},           {"-.5", true, true},
      {"+.25", true, true},         {"99999999", false, true},
      {"9999999.9", true, true},    {"99999.999", true, true},
      {".12345678", true, true},    {"1.234567", true, true},
      {"123456789", false, false},  {"1234567.89", false, false},
      {".123456789", false, false}, {"0.00000001", false, false},
      {"-", false, false},          {"+", false, false},
      {".", false, false},          {"-.", false, false},
      {"", false, false},           {"x", false, false},
      {"+-5", false, false},        {"--5", false, false},
      {"1.2.3", true, false},       {"1e5", true, true},
      {"12x", true, true},          {"1,5", true, true},
      {"7/", true, true},           {"0.1", true, true},
      {"16777217", false, false},   {"1677721.7", true, true},
      {"-9999999", true, true},
  };
  const std::string followers[] = {"", " ", "\t", ",", "/", "x", "\x80", "\xff", "e5", ".5", "*2", "\n"};
  for (const auto& [name, road] : roads()) {
    for (const Case& c : cases) {
      for (const std::string& after : followers) {
        bool taken = false;
        EXPECT_TRUE(agrees(road, c.token, after, taken)) << name;
        // A period after the token makes it another token.
        if (after.empty() || after[0] != '.') {
          EXPECT_EQ(taken, std::string_view(name) == "words" ? c.words : c.sse2)
              << name << " \"" << c.token << after << '"';
        }
      }
    }
  }
}

TEST(PlainToken, RandomTextsAgreeWithShortDecimal) {
  std::mt19937 gen(18);
  const char alphabet[] = "0123456789012345678901234567890123456789..-+ \teE,/x\x80\xff";
  int taken_count = 0;
  for (int n = 0; n < 400000; ++n) {
    std::string token(1 + gen() % 13, ' ');
    for (char& ch : token) ch = alphabet[gen() % (sizeof alphabet - 1)];
    for (const auto& [name, road] : roads()) {
      bool taken = false;
      ASSERT_TRUE(agrees(road, token, "", taken)) << name;
      taken_count += taken ? 1 : 0;
    }
  }
  EXPECT_GT(taken_count, 50000);
}

// Runs of values as providers write them, of every length around the
// sixteen characters compared at once, with runs of blanks of every length,
// some damaged; the text sits at the very end of its memory.
std::string random_values(std::mt19937& gen, std::size_t count) {
  const auto u = [&gen](unsigned n) { return static_cast<unsigned>(gen() % n); };
  const char* fixed[] = {
      "-999", "0",  "0.000",    "-0", "+5", "00012", "-999.0", "12345678", "123456789012345", "1234567890123456",
      ".5",   "5.", "20000.123"};
  std::string text;
  for (std::size_t i = 0; i < count; ++i) {
    if (i > 0) {
      const unsigned gap = u(12);  // now and then a run of blanks beyond the sixteen characters compared at once
      text += gap == 0   ? " \t"
              : gap == 1 ? std::string(1 + u(24), ' ')
              : gap == 2 ? std::string(u(20), ' ') + "\t"
                         : " ";
    }
    const unsigned kind = u(4);
    if (kind == 0) {
      text += fixed[u(sizeof fixed / sizeof fixed[0])];
    } else {
      text += (u(8) == 0 ? "-" : "") + std::to_string(u(kind == 1 ? 100000 : 100)) + "." + std::to_string(u(1000));
    }
  }
  if (u(4) == 0) {
    const unsigned rest = u(3);  // now and then a run of text past two blocks of 64 characters
    text += rest == 0 ? " rest" : rest == 1 ? ",x" : "," + std::string(65 + u(140), 'x');
  }
  if (u(5) == 0 && !text.empty()) {
    const char odd[] = {' ', ',', '/', 'x', '.', '-', '+', '1', '\xff'};
    text[u(static_cast<unsigned>(text.size()))] = odd[u(sizeof odd)];
  }
  return text;
}

// convert_plain_values by every road against the conversion one token at a
// time on the first `count` values of `text`: the same answer and, for a
// plain text (`plain`), the same floats.
::testing::AssertionResult converts_as_the_rule(std::string_view text, std::size_t count, bool& plain) {
  std::vector<float> rule(count, 47.0F);
  plain = convert_plain_values_one_by_one(text, rule);
  for (const TokenRoads roads : {TokenRoads::Quickest, TokenRoads::WithoutAvx2}) {
    const char* const road = roads == TokenRoads::Quickest ? "quickest" : "without AVX2";
    std::vector<float> quick(count, 47.0F);
    if (convert_plain_values(text, quick, roads) != plain) {
      return ::testing::AssertionFailure() << road << ": \"" << text << "\" " << count << " taken " << !plain;
    }
    if (!plain) continue;
    for (std::size_t i = 0; i < count; ++i) {
      if (bits(quick[i]) != bits(rule[i])) {
        return ::testing::AssertionFailure()
               << road << ": \"" << text << "\" value " << i << ' ' << quick[i] << " vs " << rule[i];
      }
    }
  }
  return ::testing::AssertionSuccess();
}

TEST(PlainValues, ConvertIsTheConversionOneTokenAtATime) {
  std::mt19937 gen(17);
  int plain = 0;
  for (int n = 0; n < 60000; ++n) {
    const std::size_t columns = gen() % 6;
    const std::string text = random_values(gen, columns);
    const std::size_t count = gen() % 5 == 0 ? columns + 1 - gen() % 2 : columns;
    const auto exact = std::make_unique<char[]>(text.size() + 1);  // nothing readable after the text
    std::memcpy(exact.get(), text.data(), text.size());
    const std::string_view view(exact.get(), text.size());
    bool plain_text = false;
    ASSERT_TRUE(converts_as_the_rule(view, count, plain_text));
    if (!plain_text) continue;
    ++plain;
    EXPECT_TRUE(check_plain_values(view, count)) << '"' << text << '"';
  }
  EXPECT_GT(plain, 20000);
  // Records of many values, their tokens across blocks of 64 characters.
  int plain_many = 0;
  for (int n = 0; n < 4000; ++n) {
    const std::size_t columns = 10 + gen() % 60;
    const std::string text = random_values(gen, columns);
    bool plain_text = false;
    ASSERT_TRUE(converts_as_the_rule(text, columns, plain_text));
    plain_many += plain_text ? 1 : 0;
  }
  EXPECT_GT(plain_many, 1000);
  // Texts longer than the padded copy takes go one token at a time.
  for (int n = 0; n < 40; ++n) {
    const std::size_t columns = 500 + gen() % 500;
    const std::string text = random_values(gen, columns);
    std::vector<float> quick(columns, 47.0F), rule(columns, 47.0F);
    const bool taken = convert_plain_values(text, quick);
    ASSERT_EQ(taken, convert_plain_values_one_by_one(text, rule)) << text.size();
    if (taken) {
      for (std::size_t i = 0; i < columns; ++i) ASSERT_EQ(bits(quick[i]), bits(rule[i]));
    }
  }
}

TEST(PlainValues, ClassesOfCharactersAreTheSameInEveryForm) {
  std::mt19937 gen(64);
  const char alphabet[] = "0123456789 \t.+-/,x\x80\xff/:";
  for (int n = 0; n < 20000; ++n) {
    char block[64];
    for (char& ch : block) ch = alphabet[gen() % (sizeof alphabet - 1)];
    const CharacterClasses portable = classify64_portable(block);
    for (unsigned i = 0; i < 64; ++i) {
      const char ch = block[i];
      ASSERT_EQ((portable.digit >> i) & 1, ch >= '0' && ch <= '9' ? 1U : 0U);
      ASSERT_EQ((portable.blank >> i) & 1, ch == ' ' || ch == '\t' ? 1U : 0U);
      ASSERT_EQ((portable.period >> i) & 1, ch == '.' ? 1U : 0U);
      ASSERT_EQ((portable.sign >> i) & 1, ch == '+' || ch == '-' ? 1U : 0U);
    }
    const DigitsAndPeriods sixteen = digits_and_periods16_portable(block + n % 48);
    ASSERT_EQ(sixteen.digit, (portable.digit >> (n % 48)) & 0xFFFFU);
    ASSERT_EQ(sixteen.period, (portable.period >> (n % 48)) & 0xFFFFU);
#if defined(__SSE2__)
    const DigitsAndPeriods sixteen_sse2 = digits_and_periods16_sse2(block + n % 48);
    ASSERT_EQ(sixteen_sse2.digit, sixteen.digit);
    ASSERT_EQ(sixteen_sse2.period, sixteen.period);
    const CharacterClasses sse2 = classify64_sse2(block);
    ASSERT_EQ(sse2.digit, portable.digit);
    ASSERT_EQ(sse2.blank, portable.blank);
    ASSERT_EQ(sse2.period, portable.period);
    ASSERT_EQ(sse2.sign, portable.sign);
#endif
  }
}

// Every integer token of up to seven digits (and eight for the exhaustive
// run), with and without a sign and leading zeros, and every d.ddd up to
// 999.999 (99999.999): taken by plain_token, as short_decimal and the general
// conversion take them.
void sweep(std::uint32_t integers, std::uint32_t thousandths) {
  char buffer[64];
  char* const text = buffer + plain_token_lead;
  for (const auto& [name, road] : roads()) {
    for (std::uint32_t v = 0; v < integers; ++v) {
      for (const char* format : {"%u", "-%u", "+%u", "%07u"}) {
        std::memset(buffer, ' ', sizeof buffer);
        const int n = std::snprintf(text, 32, format, v);
        text[n] = ' ';
        float quick = 0.0F, rule = 1.0F;
        const std::size_t used = road(text, quick);
        ASSERT_EQ(used, static_cast<std::size_t>(n)) << name << ' ' << text;
        ASSERT_EQ(short_decimal(text, text + n, rule), used);
        ASSERT_EQ(bits(quick), bits(rule)) << v;
      }
    }
    for (std::uint32_t v = 0; v < thousandths; ++v) {
      for (const char* format : {"%u.%03u", "-%u.%03u"}) {
        std::memset(buffer, ' ', sizeof buffer);
        const int n = std::snprintf(text, 32, format, v / 1000, v % 1000);
        text[n] = ' ';
        float quick = 0.0F, rule = 1.0F;
        const std::size_t used = road(text, quick);
        const std::size_t rule_used = short_decimal(text, text + n, rule);
        ASSERT_EQ(used, rule_used) << name << ' ' << text;  // both refuse the rare tie
        if (used != 0) {
          ASSERT_EQ(bits(quick), bits(rule)) << text;
        }
      }
    }
  }
}

// The bit count in a register is the standard library's count: every
// single bit, runs of bits from either end, and random words.
TEST(PlainValues, BitsCountedInARegisterAreThePopulationCount) {
  std::vector<std::uint64_t> words = {0, ~std::uint64_t{0}, 0x8000000000000001ULL, 0x5555555555555555ULL,
                                      0xaaaaaaaaaaaaaaaaULL};
  for (int i = 0; i < 64; ++i) {
    words.push_back(std::uint64_t{1} << i);
    words.push_back((std::uint64_t{1} << i) - 1);
    words.push_back(~((std::uint64_t{1} << i) - 1));
  }
  std::mt19937_64 gen(65);
  for (int i = 0; i < 100000; ++i) words.push_back(gen() & gen());
  int wrong = 0;
  for (const std::uint64_t w : words) {
    wrong += count_bits_portable(w) != std::popcount(w);
    wrong += count_bits(w) != std::popcount(w);
  }
  EXPECT_EQ(wrong, 0);
}

TEST(PlainToken, IntegersAndThousandthsAreTakenAsShortDecimalTakesThem) {
  sweep(100000, 1000000);
  // Short decimal against the general conversion over the same kind of tokens.
  for (const char* token : {"-999", "0", "0.000", "-0", "+5", "00012", "99999999", "16777216", "-16777218"}) {
    float quick = 0.0F, slow = 1.0F;
    ASSERT_NE(short_decimal(token, token + std::strlen(token), quick), 0U) << token;
    ASSERT_TRUE(general(token, slow)) << token;
    EXPECT_EQ(bits(quick), bits(slow)) << token;
  }
}

#ifdef KESTRUNE_EXHAUSTIVE
TEST(PlainToken, EveryIntegerOfSevenDigitsAndEveryTableValueAgree) { sweep(10000000, 100000000); }
#endif

}  // namespace
}  // namespace kestrune
