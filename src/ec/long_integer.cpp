/*
 * Implements the operations on the 20-cell array. Cell 0 holds the digit count, the arithmetic
 * works on digits 1..length only, digits are masked to 16 bits, and each operation sets the length
 * it leaves. Cells above the length keep whatever they held, which is why Clear zeroes all of
 * them.
 */
#include "ec/long_integer.h"

#include "platform/secure_memory.h"
#include "platform/secure_random.h"

#include <algorithm>

namespace kestrel {

TvlPoint::~TvlPoint() {
  secure_wipe(cells_.data(), sizeof cells_);
}

void TvlPoint::Clear() {
  cells_.fill(0);
}

// Cells above src's length are not touched, so old digits may remain beyond the new length.
void TvlPoint::CopyFrom(const TvlPoint& src) {
  const int n = src.length();
  cells_[0] = static_cast<uint32_t>(n);
  for (int i = 1; i <= n; ++i) cells_[i] = src.cells_[i];
}

void TvlPoint::SetSmall(uint32_t w) {
  cells_[0] = 1;
  cells_[1] = w & 0xFFFF;
}

uint32_t TvlPoint::Digit(int i) const {
  return (i >= 0 && i <= kMaxDigits) ? cells_[i] : 0;
}

// Example: a length of 2 with top digit 0x0005 has 13 leading zeros, giving 32 - 13 = 19 bits.
int TvlPoint::NumBits() const {
  const int n = length();
  if (n == 0) return 0;
  uint32_t top = cells_[n];
  if (top == 0) return 0;
  int leading_zeros = 0;
  for (uint32_t mask = 0x8000; (top & mask) == 0; mask >>= 1) ++leading_zeros;
  return 16 * n - leading_zeros;
}

// Bit i is in digit i/16 + 1 at position i % 16, so bit 17 is bit 1 of digit 2.
uint32_t TvlPoint::TakeBit(int i) const {
  if (i < 0 || i >= 16 * length()) return 0;
  return (cells_[i / 16 + 1] >> (i % 16)) & 1;
}

void TvlPoint::ShiftLeft(int s) {
  int n = length();
  if (n == 0 || s <= 0 || s > 16) return;
  // The value grows by one digit only if bits would leave the top digit. Example: 0x8001 shifted
  // by 1 gives digit 1 = 2 and digit 2 = 1, that is 0x10002.
  if ((cells_[n] >> (16 - s)) != 0 && n < kMaxDigits) {
    ++n;
    cells_[n] = 0;
    cells_[0] = static_cast<uint32_t>(n);
  }
  for (int i = n; i >= 2; --i) cells_[i] = ((cells_[i] << s) & 0xFFFF) | ((cells_[i - 1] >> (16 - s)) & 0xFFFF);
  cells_[1] = (cells_[1] << s) & 0xFFFF;
}

void TvlPoint::ShiftRight(int s) {
  int n = length();
  if (n == 0 || s <= 0 || s > 16) return;
  for (int i = 1; i < n; ++i) cells_[i] = ((cells_[i + 1] << (16 - s)) & 0xFFFF) | (cells_[i] >> s);
  cells_[n] >>= s;
  while (n > 0 && cells_[n] == 0) --n;
  cells_[0] = static_cast<uint32_t>(n);
}

void TvlPoint::Add(const TvlPoint& v) {
  const int vn = v.length();
  int n = length();
  // Zero-extends this value to v's length, so the digit loop can add cell by cell.
  for (int i = n + 1; i <= vn; ++i) cells_[i] = 0;
  n = std::max(n, vn);
  uint32_t carry = 0;
  for (int i = 1; i <= vn; ++i) {
    const uint32_t t = cells_[i] + v.cells_[i] + carry;
    cells_[i] = t & 0xFFFF;
    carry = t >> 16;
  }
  // A carry out of the 19th digit is dropped: the value would need a 20th cell.
  for (int i = vn + 1; carry != 0 && i <= kMaxDigits; ++i) {
    // Example: 0xFFFF + 1 leaves digit 1 = 0 with a carry of 1, which opens digit 2 = 1 and gives
    // a length of 2.
    if (i > n) {
      n = i;
      cells_[i] = 0;
    }
    const uint32_t t = cells_[i] + 1;
    cells_[i] = t & 0xFFFF;
    carry = t >> 16;
  }
  cells_[0] = static_cast<uint32_t>(n);
}

void TvlPoint::MulSmall(const TvlPoint& src, uint32_t a) {
  if (a == 0) {
    Clear();
    return;
  }
  if (a == 1) {
    if (&src != this) CopyFrom(src);
    return;
  }
  const int n = src.length();
  uint32_t carry = 0;
  // src's digit i is read before cell i is written, which is why src may be this value.
  for (int i = 1; i <= n; ++i) {
    const uint32_t t = src.cells_[i] * a + carry;
    cells_[i] = t & 0xFFFF;
    carry = t >> 16;
  }
  if (carry != 0 && n < kMaxDigits) {
    cells_[n + 1] = carry & 0xFFFF;
    cells_[0] = static_cast<uint32_t>(n + 1);
  } else {
    cells_[0] = static_cast<uint32_t>(n);
  }
}

void TvlPoint::FillRandom() {
  // 17 digits of 16 bits each from the OS source: a generator seeded from the time of day has
  // about 2^27 states, so every session key made with it could be found by trying them all.
  std::array<uint8_t, 34> bytes{};
  secure_random_bytes(bytes);
  for (int i = 1; i <= 17; ++i) cells_[i] = static_cast<uint32_t>(bytes[2 * i - 2]) << 8 | bytes[2 * i - 1];
  secure_wipe(bytes.data(), bytes.size());
  // Digits 18 and 19 keep their contents (callers clear the value first).
  int n = kMaxDigits;
  while (n > 0 && cells_[n] == 0) --n;
  cells_[0] = static_cast<uint32_t>(n);
}

void TvlPoint::set_length(int n) {
  cells_[0] = static_cast<uint32_t>(std::clamp(n, 0, kMaxDigits));
}

void TvlPoint::set_digit(int i, uint32_t value) {
  if (i >= 1 && i <= kMaxDigits) cells_[i] = value & 0xFFFF;
}

void TvlPoint::normalize() {
  int n = length();
  while (n > 0 && cells_[n] == 0) --n;
  cells_[0] = static_cast<uint32_t>(n);
}

bool TvlPoint::is_zero() const {
  // A length of 0 and digits that are all zero both count as zero.
  for (int i = 1; i <= length(); ++i)
    if (cells_[i] != 0) return false;
  return true;
}

}  // namespace kestrel
