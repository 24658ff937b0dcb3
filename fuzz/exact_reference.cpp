// SPDX-License-Identifier: Apache-2.0
#include "fuzz/exact_reference.h"

#include <algorithm>
#include <bit>
#include <cfenv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

namespace kestrune::fuzz {
namespace {

// Turns decimal tokens into the nearest float, and floats into fixed text, without rounding before
// the last step. exact_float splits a token into an integer p and a power of ten, which goes into
// p or into a divisor q, then scales p / q by 2^s to at most 24 bits and rounds once on the
// remainder. Big holds the integers and small_quotient divides them. exact_float takes the token's
// form for granted, so is_number_token has to accept it first.
bool digit(char c) noexcept { return c >= '0' && c <= '9'; }
bool sign(char c) noexcept { return c == '+' || c == '-'; }
bool exponent_letter(char c) noexcept { return c == 'E' || c == 'e' || c == 'D' || c == 'd' || c == 'Q' || c == 'q'; }

// An unsigned integer of any size, 32 bits a limb, least significant first,
// without leading zero limbs.
class Big {
 public:
  Big() = default;
  explicit Big(std::uint32_t v) {
    if (v != 0) limbs_.push_back(v);
  }

  bool zero() const noexcept { return limbs_.empty(); }

  // Works up from the lowest limb. No step overflows, as (2^32 - 1)^2 + (2^32 - 1) is below 2^64.
  // A factor of 0 leaves zero limbs, which trim removes.
  void multiply_add(std::uint32_t m, std::uint32_t a) {
    std::uint64_t carry = a;
    for (auto& limb : limbs_) {
      const std::uint64_t t = std::uint64_t{limb} * m + carry;
      limb = static_cast<std::uint32_t>(t);
      carry = t >> 32;
    }
    if (carry != 0) limbs_.push_back(static_cast<std::uint32_t>(carry));
    trim();
  }

  void shift_left(std::size_t bits) {
    if (zero() || bits == 0) return;
    const std::size_t words = bits / 32;
    const unsigned rest = static_cast<unsigned>(bits % 32);
    limbs_.insert(limbs_.begin(), words, 0);
    // Whole limbs have moved already. A rest of 0 must skip the loop, because shifting a 32-bit
    // limb by 32 is undefined.
    if (rest != 0) {
      std::uint32_t carry = 0;
      for (std::size_t i = words; i < limbs_.size(); ++i) {
        const std::uint32_t next = limbs_[i] >> (32 - rest);
        limbs_[i] = (limbs_[i] << rest) | carry;
        carry = next;
      }
      if (carry != 0) limbs_.push_back(carry);
    }
  }

  std::size_t bit_length() const noexcept {
    if (zero()) return 0;
    return (limbs_.size() - 1) * 32 + static_cast<std::size_t>(std::bit_width(limbs_.back()));
  }

  friend int compare(const Big& a, const Big& b) noexcept {
    // Comparing sizes first is right only because no number keeps leading zero limbs.
    if (a.limbs_.size() != b.limbs_.size()) return a.limbs_.size() < b.limbs_.size() ? -1 : 1;
    for (std::size_t i = a.limbs_.size(); i-- > 0;) {
      if (a.limbs_[i] != b.limbs_[i]) return a.limbs_[i] < b.limbs_[i] ? -1 : 1;
    }
    return 0;
  }

  // this - b, for b <= this.
  Big minus(const Big& b) const {
    Big r = *this;
    std::int64_t borrow = 0;
    for (std::size_t i = 0; i < r.limbs_.size(); ++i) {
      // Signed 64 bits let the difference go below zero; 2^32 is then added back and the next limb
      // pays the borrow.
      std::int64_t t = std::int64_t{r.limbs_[i]} - borrow - (i < b.limbs_.size() ? std::int64_t{b.limbs_[i]} : 0);
      borrow = t < 0 ? 1 : 0;
      if (t < 0) t += std::int64_t{1} << 32;
      r.limbs_[i] = static_cast<std::uint32_t>(t);
    }
    r.trim();
    return r;
  }

  Big times(std::uint32_t m) const {
    Big r = *this;
    r.multiply_add(m, 0);
    return r;
  }

 private:
  void trim() {
    while (!limbs_.empty() && limbs_.back() == 0) limbs_.pop_back();
  }
  std::vector<std::uint32_t> limbs_;
};

Big power_of_ten(std::size_t n) {
  Big b(1);
  for (std::size_t i = 0; i < n; ++i) b.multiply_add(10, 0);
  return b;
}

// floor(a / b) for a quotient known to be below 2^26, by bisection.
std::uint32_t small_quotient(const Big& a, const Big& b) {
  // Each round keeps low x b <= a < high x b and halves the gap, so 26 rounds bring it to 1.
  std::uint32_t low = 0;
  std::uint32_t high = std::uint32_t{1} << 26;  // a / b < high
  while (high - low > 1) {
    const std::uint32_t mid = low + (high - low) / 2;
    if (compare(b.times(mid), a) <= 0) {
      low = mid;
    } else {
      high = mid;
    }
  }
  return low;
}

}  // namespace

bool is_number_token(std::string_view t) noexcept {
  std::size_t i = 0;
  const std::size_t n = t.size();
  if (i < n && sign(t[i])) ++i;
  std::size_t digits = 0;
  while (i < n && digit(t[i])) ++i, ++digits;
  if (i < n && t[i] == '.') {
    ++i;
    while (i < n && digit(t[i])) ++i, ++digits;
  }
  if (digits == 0) return false;
  if (i == n) return true;
  if (exponent_letter(t[i])) {
    ++i;
    if (i < n && sign(t[i])) ++i;
  } else if (sign(t[i])) {
    ++i;
  } else {
    return false;
  }
  // An exponent letter or sign needs a digit after it: 1E and 1E+ end here.
  if (i == n) return false;
  while (i < n && digit(t[i])) ++i;
  return i == n;
}

ExactFloat exact_float(std::string_view t) {
  // Take the token apart: the significant digits as an integer and a power of ten.
  std::size_t i = 0;
  bool negative = false;
  if (sign(t[i])) negative = t[i++] == '-';
  std::string digits;
  std::int64_t scale = 0;  // value = digits x 10^scale
  for (; i < t.size() && digit(t[i]); ++i) digits += t[i];
  if (i < t.size() && t[i] == '.') {
    // Each decimal joins the integer and lowers the scale: 12.50D-1 gives digits 1250 and scale
    // -2, then -3 with the exponent, which is 1.25.
    for (++i; i < t.size() && digit(t[i]); ++i, --scale) digits += t[i];
  }
  if (i < t.size()) {
    if (exponent_letter(t[i])) ++i;
    bool negative_exponent = false;
    if (sign(t[i])) negative_exponent = t[i++] == '-';
    std::int64_t e = 0;
    // The cap keeps a long exponent from overflowing e, and is still far beyond the range limits
    // tested below.
    for (; i < t.size(); ++i) e = std::min<std::int64_t>(e * 10 + (t[i] - '0'), std::int64_t{1} << 40);
    scale += negative_exponent ? -e : e;
  }
  const std::size_t first = digits.find_first_not_of('0');
  const float sign_one = negative ? -1.0F : 1.0F;
  if (first == std::string::npos) return {std::copysign(0.0F, sign_one), false};
  digits.erase(0, first);
  const auto length = static_cast<std::int64_t>(digits.size());

  // At least 10^(length - 1 + scale), below 10^(length + scale).
  if (length - 1 + scale >= 39) return {std::copysign(std::numeric_limits<float>::infinity(), sign_one), true};
  // Half the smallest subnormal is 2^-150, about 7 x 10^-46, so anything below 10^-46 rounds to
  // zero.
  if (length + scale <= -46) return {std::copysign(0.0F, sign_one), false};

  Big p;
  for (const char c : digits) p.multiply_add(10, static_cast<std::uint32_t>(c - '0'));
  Big q(1);
  if (scale >= 0) {
    p = [&] {
      Big r = p;
      for (std::int64_t k = 0; k < scale; ++k) r.multiply_add(10, 0);
      return r;
    }();
  } else {
    q = power_of_ten(static_cast<std::size_t>(-scale));
  }

  // value = p / q.  Find s with 2^23 <= value x 2^s < 2^24 (s at most 149,
  // the scale of the smallest subnormal), then m = floor(value x 2^s).
  std::int64_t s = 24 - (static_cast<std::int64_t>(p.bit_length()) - static_cast<std::int64_t>(q.bit_length()));
  std::uint32_t m = 0;
  Big a;
  Big b;
  // The bit lengths put the first p / q x 2^s between 2^23 and 2^25, within small_quotient's
  // range. For 0.1, p = 1 and q = 10 give s = 24 - (1 - 4) = 27 and m = floor(13421772.8) =
  // 13421772.
  for (;;) {
    if (s > 149) s = 149;
    a = p;
    b = q;
    if (s >= 0) {
      a.shift_left(static_cast<std::size_t>(s));
    } else {
      b.shift_left(static_cast<std::size_t>(-s));
    }
    m = small_quotient(a, b);
    if (m >= (std::uint32_t{1} << 24)) {
      --s;
      continue;
    }
    if (m < (std::uint32_t{1} << 23) && s < 149) {
      ++s;
      continue;
    }
    break;
  }
  // Round to nearest, ties to even, on the remainder.
  const Big remainder = a.minus(b.times(m));
  Big twice = remainder;
  twice.shift_left(1);
  const int half = compare(twice, b);
  // For 0.1 the remainder is 0.8 of b, so m becomes 13421773. A tie moves only an odd m.
  if (half > 0 || (half == 0 && (m & 1U) != 0)) ++m;
  // m x 2^-s; 2^128 and beyond is too large.
  if (static_cast<std::int64_t>(std::bit_width(m)) - 1 - s >= 128) {
    // Rounding alone can lead here: 3.4028236E38 has m = 2^24 - 1 and s = -104, and rounding up
    // makes it 2^128.
    return {std::copysign(std::numeric_limits<float>::infinity(), sign_one), true};
  }
  // Nothing is rounded a second time: m is at most 2^24, which a float holds exactly, and s is at
  // most 149.
  const float magnitude = std::ldexp(static_cast<float>(m), static_cast<int>(-s));
  return {negative ? -magnitude : magnitude, false};
}

std::string f_field_3(float value, std::size_t width) {
  const auto justified = [width](std::string text) {
    if (text.size() >= width) return text;
    return std::string(width - text.size(), ' ') + text;
  };
  if (std::isnan(value)) return justified("NaN");
  if (std::isinf(value)) return justified(value < 0 ? "-Infinity" : "Infinity");
  // A float has 24 significant bits and 1000 needs 10: the product is exact.
  const double thousandths = static_cast<double>(value) * 1000.0;
  // This bound also keeps the conversion to a 64-bit integer below in range.
  if (std::fabs(thousandths) >= 1e15) return std::string(width, '*');
  // nearbyint follows the thread's rounding mode, which stays set after the return. 0.0625 gives
  // 62.5 and so 0.062; 0.1875 gives 187.5 and so 0.188.
  std::fesetround(FE_TONEAREST);
  const double rounded = std::nearbyint(thousandths);
  const auto n = static_cast<std::int64_t>(rounded);
  const std::uint64_t magnitude = n < 0 ? static_cast<std::uint64_t>(-n) : static_cast<std::uint64_t>(n);
  std::string text = std::to_string(magnitude / 1000) + ".";
  const std::uint64_t fraction = magnitude % 1000;
  // The three digits are written singly to keep leading zeros: 5 thousandths is 0.005.
  text += static_cast<char>('0' + fraction / 100);
  text += static_cast<char>('0' + fraction / 10 % 10);
  text += static_cast<char>('0' + fraction % 10);
  // The sign comes from the integer, which has no negative zero, so -0.0004 gives 0.000.
  if (n < 0) text.insert(0, 1, '-');
  if (text.size() > width) return std::string(width, '*');
  return justified(text);
}

}  // namespace kestrune::fuzz
