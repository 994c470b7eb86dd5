// TECCrypt: the long integer that holds a private key or a recipient's public key; the same
// storage as TvlPoint. InitTables makes sure the field tables exist before field arithmetic.
#pragma once
#include "ec/long_integer.h"

namespace kestrel {

class TECCrypt : public TvlPoint {
 public:
  using TvlPoint::TvlPoint;
  TECCrypt() = default;
  explicit TECCrypt(const TvlPoint& v) : TvlPoint(v) {}

  // Builds the exp/log tables on first use; later calls (from any thread) find them built.
  static void InitTables();
};

}  // namespace kestrel
