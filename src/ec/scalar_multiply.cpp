/*
 * Passes every scalar multiplication straight to TecPoint::Multiply on the given point.
 */
#include "ec/scalar_multiply.h"

namespace kestrel {

void ScalarMultiply(TecPoint& p, const TvlPoint& k) {
  p.Multiply(k);
}

}  // namespace kestrel
