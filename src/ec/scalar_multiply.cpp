#include "ec/scalar_multiply.h"

#include "ec/fast_curve.h"
#include "platform/secure_memory.h"

#include <array>

namespace kestrel {
namespace {

constexpr int kUnits = 17;

bool is_base_point(const TecPoint& p) {
  static const TecPoint base = [] {
    TecPoint g;
    g.SetBase(true);
    return g;
  }();
  return p.Equal(base);
}

// The fast method works on reduced coordinates of a point of the curve; anything else (which
// validated callers never pass) keeps the reference method's exact behaviour.
bool to_curve_point(const TecPoint& p, ec::CurvePoint& out) {
  if (p.x.length() > kUnits || p.y.length() > kUnits) return false;
  out.infinity = p.is_infinity();
  for (int i = 0; i < kUnits; ++i) {
    out.x[i] = static_cast<uint16_t>(p.x.unit(i + 1));
    out.y[i] = static_cast<uint16_t>(p.y.unit(i + 1));
  }
  return out.infinity || ec::fast_on_curve(out);
}

}  // namespace

void ScalarMultiply(TecPoint& p, const TvlPoint& k) {
  ec::CurvePoint point;
  if (!to_curve_point(p, point)) {
    p.Multiply(k);
    return;
  }
  std::array<uint16_t, TvlPoint::kMaxDigits> digits{};
  const int count = std::min<int>(static_cast<int>(k.Digit(0)), TvlPoint::kMaxDigits);
  for (int i = 0; i < count; ++i) digits[i] = static_cast<uint16_t>(k.Digit(i + 1));
  const std::span<const uint16_t> scalar(digits.data(), static_cast<std::size_t>(count));

  ec::CurvePoint result = is_base_point(p) ? ec::fast_multiply_base(scalar) : ec::fast_multiply(point, scalar);
  if (result.infinity) {
    p.x.Clear();
    p.y.Clear();
  } else {
    p.x.set_units(std::span<const uint16_t, kUnits>(result.x));
    p.y.set_units(std::span<const uint16_t, kUnits>(result.y));
  }
  secure_wipe(digits.data(), sizeof digits);
  secure_wipe(&result, sizeof result);
  secure_wipe(&point, sizeof point);
}

}  // namespace kestrel
