// The curve work behind TEllipticCurve: public key from a private scalar, and the two halves of
// the Diffie-Hellman exchange. Every long integer they fill is cleared first; every scalar
// multiplication goes through ScalarMultiply.
//
// Points that come from outside (a recipient's public key, a message's exchanged value) are
// validated before use: a packed value that is no curve point, the point at infinity, or a
// point of small order (4P = infinity, which would pin the session value to one of a handful
// of values whatever the scalar) is refused. So is a scalar whose triple does not fit in a
// TvlPoint, and a shared point whose x is zero (infinity or (0, sqrt(b)): the session key
// would be empty).
#pragma once
#include "ec/ec_point.h"
#include "ec/vl_point.h"

namespace kestrel {

// Largest scalar length (in 16-bit digits) the multiplication takes: 3k must fit in 19 digits.
inline constexpr int kMaxScalarDigits = 18;

// p := the point packed in `packed`, when it is a point of the curve of large order.
bool UnpackForeignPoint(const TvlPoint& packed, TecPoint& p);

// P := packed k*G.
void ComputePublicKey(const TvlPoint& k, TvlPoint& P);

// R := packed r*G (the exchanged value), S := x of r*Q packed (the session value).
// Returns false when Q is refused or r is out of range (R and S are then zero).
bool ComputeSessionPair(const TvlPoint& Q, const TvlPoint& r, TvlPoint& R, TvlPoint& S);

// S := x of k*R packed. Returns false when R is refused or k is out of range (S zero).
bool ComputeSessionFromExchange(const TvlPoint& k, const TvlPoint& R, TvlPoint& S);

}  // namespace kestrel
