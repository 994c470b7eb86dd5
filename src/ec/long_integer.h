// TvlPoint: the engine's long integer (the legacy name says point; it holds none), unsigned
// and multi-precision, with only the operations the curve code needs. It carries private
// scalars, per-message scalars and packed points before they become key texts. Cell 0 is the
// length (number of 16-bit digits in use, 0..19); cells 1..19 are the digits, least
// significant first, each 0..0xFFFF.
//
// Every operation stays inside the 20 cells whatever the arguments: lengths are clamped to 19,
// a carry out of the 19th digit is dropped (the engine never forms such values: its largest is
// three times a 17-digit scalar). The cells are wiped when the object is destroyed, because
// most values of this type are secret scalars.
#pragma once
#include <array>
#include <cstdint>

namespace kestrel {

class TvlPoint {
 public:
  static constexpr int kMaxDigits = 19;

  TvlPoint() = default;  // the value zero
  TvlPoint(const TvlPoint&) = default;
  TvlPoint& operator=(const TvlPoint&) = default;
  ~TvlPoint();

  void Clear();                                    // all 20 cells := 0
  void CopyFrom(const TvlPoint& src);              // length and digits 1..length
  void SetSmall(uint32_t w);                       // length 1, digit 1 := w (also for w = 0)
  uint32_t Digit(int i) const;                     // cell i (cell 0 is the length); 0 outside 0..19
  int NumBits() const;                             // bit length of the top digit's value; 0 for a top digit 0
  uint32_t TakeBit(int i) const;                   // bit i, 0 beyond the length
  void ShiftLeft(int s);                           // *= 2^s, s in 1..16
  void ShiftRight(int s);                          // /= 2^s, s in 1..16, then normalised
  void Add(const TvlPoint& v);                     // += v
  void MulSmall(const TvlPoint& src, uint32_t a);  // this := src * a; src may be *this
  void FillRandom();                               // 17 digits from the OS secure random source

  int length() const { return static_cast<int>(cells_[0]); }
  // Raw setters for the text parser and tests: n is clamped to 0..19, i outside 1..19 is
  // ignored, value is masked to 16 bits.
  void set_length(int n);
  void set_digit(int i, uint32_t value);
  // Drops zero top digits, so that a value read from a text with leading "0000" chunks has
  // the normal form the scalar multiplication expects.
  void normalize();
  bool is_zero() const;

 private:
  std::array<uint32_t, kMaxDigits + 1> cells_{};
};

}  // namespace kestrel
