// The one entry for scalar multiplication in the engine: ComputePublicKey, ComputeSessionPair
// and ComputeSessionFromExchange multiply only through here, so that the method behind it can
// change in one place. It runs the fast method of ec/fast_curve.h. Whatever the method, the result must equal TecPoint::Multiply bit for
// bit (same point, same reduced coordinates).
#pragma once
#include "ec/ec_point.h"
#include "ec/long_integer.h"

namespace kestrel {

// p := k * p. Callers pass a normalised k of at most 18 digits and a point of the curve (or
// infinity); k = 0 gives infinity.
void ScalarMultiply(TecPoint& p, const TvlPoint& k);

}  // namespace kestrel
