/*
 * Routes the engine's curve operations to one kernel: the carry-less multiply kernel when the
 * processor supports it, else the portable one, chosen once per process. Points arrive in the
 * composite basis, are converted to the polynomial basis for the kernel and converted back on
 * exit. The base point and its comb table are built lazily, once each. The kernel's affine result
 * is wiped after conversion.
 */
#include "ec/fast_curve.h"

#include "ec/fast_curve_kernel.h"
#include "ec/fast_field_element.h"
#include "platform/secure_memory.h"

namespace kestrel::ec {
namespace {

const CurveKernel& active_kernel() {
  // As a function-local static, the kernel is picked on the first call and stays fixed afterwards.
  static const CurveKernel& kernel = clmul_supported() ? clmul_curve_kernel() : portable_curve_kernel();
  return kernel;
}

bool units_reduced(const Units& units) {
  // A unit above 0x7FFF lies outside GF(2^15), so such coordinates are refused before any
  // conversion.
  for (uint16_t u : units)
    if (u > 0x7FFF) return false;
  return true;
}

AffinePoint to_affine_point(const CurvePoint& p) {
  if (p.infinity) return {};
  return {to_polynomial_basis(p.x), to_polynomial_basis(p.y), false};
}

CurvePoint to_curve_point(const AffinePoint& p) {
  if (p.infinity) return {};
  return {to_composite_basis(p.x), to_composite_basis(p.y), false};
}

const AffinePoint& base_affine() {
  static const AffinePoint base = to_affine_point(fast_base_point());
  return base;
}

const BaseCombTable& base_table() {
  static const BaseCombTable table = [] {
    BaseCombTable t;
    active_kernel().build_base_table(t, base_affine());
    return t;
  }();
  return table;
}

}  // namespace

const CurvePoint& fast_base_point() {
  static const CurvePoint g{
      {14540, 1327, 9488, 17834, 7049, 17512, 18562, 3431, 20459, 21966, 37, 19639, 3266, 23004, 10398, 26083, 22269},
      {12711, 26098, 6340, 13330, 29576, 21697, 21403, 18946, 19719, 4822, 30993, 15198, 20238, 8559, 11250, 6516,
       8410},
      false};
  return g;
}

CurvePoint fast_multiply(const CurvePoint& p, std::span<const uint16_t> scalar) {
  AffinePoint product = active_kernel().multiply(to_affine_point(p), scalar);
  const CurvePoint result = to_curve_point(product);
  secure_wipe(&product, sizeof product);
  return result;
}

CurvePoint fast_multiply_base(std::span<const uint16_t> scalar) {
  AffinePoint product;
  // multiply_base refuses when the table is unusable, the scalar has more bits than the comb
  // covers, or an exceptional case occurs; the ladder then gives the same point.
  if (!active_kernel().multiply_base(base_table(), scalar, product))
    product = active_kernel().multiply(base_affine(), scalar);
  const CurvePoint result = to_curve_point(product);
  secure_wipe(&product, sizeof product);
  return result;
}

bool fast_on_curve(const CurvePoint& p) {
  if (p.infinity || !units_reduced(p.x) || !units_reduced(p.y)) return false;
  return active_kernel().on_curve(to_affine_point(p));
}

}  // namespace kestrel::ec
