// Points of the curve whose order is not the prime n of the base point, for the tests that
// every way in (key import, a recipient in PublicKeys.db, a message's exchanged value) refuses
// them. Every point with x in GF(2^15) (a constant, unit 1 only) has an order dividing 32460.
// Found once by a search over x = 1..32767 with both y-bits, taking as the order of each point
// the least divisor d of 32460 with d * P = infinity (reference multiplication), and keeping
// the first point of each wanted order. The last one is G plus the point of order 541: its x
// is a full element, not a constant. SmallOrderPoints.HaveTheirOrder (tests/ec) checks every
// order again by multiplying.
#pragma once
#include <cstdint>

namespace kestrel::test {

struct SmallOrderPoint {
  const char* name;
  uint32_t small_order;  // the order, or its factor besides n when times_n
  bool times_n;          // the order is small_order * n
  const char* packed;    // the packed point, 16 digits in hex
  const char* key_text;  // the same value as a 44-character key text (leading zero digits kept)
};

inline constexpr SmallOrderPoint kSmallOrderPoints[] = {
    {"order 3", 3, false, "000000000000000000000000000000000000000000000000000000000000D6C0",
     "++++++++++++++++++++++++++++++++++++++++pg++"},
    {"order 5", 5, false, "0000000000000000000000000000000000000000000000000000000000005368",
     "++++++++++++++++++++++++++++++++++++++++IqU+"},
    {"order 541", 541, false, "00000000000000000000000000000000000000000000000000000000000000A0",
     "+++++++++++++++++++++++++++++++++++++++++8++"},
    {"order 15", 15, false, "000000000000000000000000000000000000000000000000000000000000237C",
     "++++++++++++++++++++++++++++++++++++++++6rk+"},
    {"order 541 n (G plus the point of order 541)", 541, true,
     "60CCA7EC1EA5D055FB67984BB807B131077FDBBD475B54A607882A23E7FFDFB9",
     "MAmbv-uZo3LvNtV9i+SlAERzqvp5KpGa-sUe6yTzrvY+"},
};

}  // namespace kestrel::test
