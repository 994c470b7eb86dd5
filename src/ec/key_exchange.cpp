#include "ec/key_exchange.h"

#include "ec/key_text.h"
#include "ec/scalar_multiply.h"

namespace kestrel {
namespace {

bool ScalarInRange(const TvlPoint& k) {
  TvlPoint normal(k);
  normal.normalize();
  return normal.length() <= kMaxScalarDigits;
}

// Multiplies by the normalised form of k: a text with leading "0000" chunks names the same
// scalar, and the signed-digit method needs the top digit of 3k to be nonzero.
void MultiplyByScalar(TecPoint& p, const TvlPoint& k) {
  TvlPoint normal(k);
  normal.normalize();
  ScalarMultiply(p, normal);
}

}  // namespace

const TvlPoint& BasePointOrder() {
  static const TvlPoint order = [] {
    TvlPoint n;
    ECCrypt::HexToVl(kBasePointOrderHex, n);
    n.normalize();
    return n;
  }();
  return order;
}

bool UnpackForeignPoint(const TvlPoint& packed, TecPoint& p) {
  TecPoint candidate;
  if (!candidate.Unpack(packed) || candidate.is_infinity()) return false;
  // One ladder over n's 16 digits: about the cost of the session multiplication itself.
  TecPoint multiple(candidate);
  ScalarMultiply(multiple, BasePointOrder());
  if (!multiple.is_infinity()) return false;
  p = candidate;
  return true;
}

void ComputePublicKey(const TvlPoint& k, TvlPoint& P) {
  P.Clear();
  TecPoint point;
  point.SetBase(true);
  MultiplyByScalar(point, k);
  point.Pack(P);
}

bool ComputeSessionPair(const TvlPoint& Q, const TvlPoint& r, TvlPoint& R, TvlPoint& S) {
  R.Clear();
  S.Clear();
  TecPoint recipient;
  if (!ScalarInRange(r) || !UnpackForeignPoint(Q, recipient)) return false;
  TecPoint point;
  point.SetBase(true);
  MultiplyByScalar(point, r);
  MultiplyByScalar(recipient, r);
  if (recipient.x.is_zero()) return false;
  point.Pack(R);
  recipient.PackX(S);
  return true;
}

bool ComputeSessionFromExchange(const TvlPoint& k, const TvlPoint& R, TvlPoint& S) {
  S.Clear();
  TecPoint point;
  if (!ScalarInRange(k) || !UnpackForeignPoint(R, point)) return false;
  MultiplyByScalar(point, k);
  if (point.x.is_zero()) return false;
  point.PackX(S);
  return true;
}

}  // namespace kestrel
