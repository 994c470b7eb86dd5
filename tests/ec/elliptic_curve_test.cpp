// TEllipticCurve: key pairs from pass phrases, session agreement, the two text modes, and the
// refusals: empty inputs, texts that hold no point or a point whose order is not the prime n,
// over-long texts and oversized values. Every refusal takes the one failure form: keys
// cleared, Valid false.
#include "ec/elliptic_curve.h"

#include "../vectors/known_answers.h"
#include "ec/key_exchange.h"
#include "ec/key_text.h"
#include "ec/prng.h"
#include "ec/scalar_multiply.h"
#include "ec_test_support.h"
#include "small_order_points.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace kestrel {
namespace {

using test::Base;
using test::ReferenceMultiply;

void ExpectCleared(const TEllipticCurve& ec) {
  EXPECT_FALSE(ec.Valid);
  EXPECT_EQ(ec.KeyPublic, "");
  EXPECT_EQ(ec.KeySecret, "");
  EXPECT_EQ(ec.KeySession, "");
  EXPECT_EQ(ec.ExchangedValue, "");
  EXPECT_EQ(ec.Signature, "");
}

// A component holding the key pair of `pass_phrase`, in the given mode.
void MakeKeysFor(TEllipticCurve& ec, const std::string& pass_phrase, TMode mode = TMode::Base64) {
  ec.IOMode = mode;
  ec.PassPhrase = pass_phrase;
  ec.MakeKeys();
}

// The text a component in `mode` writes for a long integer.
std::string Text(const TvlPoint& v, TMode mode = TMode::Base64) {
  TEllipticCurve ec;
  ec.IOMode = mode;
  return ec.ValueToText(v);
}

std::string PackedText(const TecPoint& p, TMode mode = TMode::Base64) {
  TvlPoint packed;
  p.Pack(packed);
  return Text(packed, mode);
}

TEST(TEllipticCurve, NewComponent) {
  TEllipticCurve ec;
  EXPECT_EQ(ec.IOMode, TMode::Base64);
  ExpectCleared(ec);
}

TEST(TEllipticCurve, MakeKeysDerivesThePairFromThePassPhrase) {
  TEllipticCurve ec;
  MakeKeysFor(ec, "Alicemy passphrase");
  ASSERT_TRUE(ec.Valid);
  TPRNG generator;
  generator.SetSecret("Alicemy passphrase");
  const TECCrypt k = generator.PrivateKey();
  EXPECT_EQ(ec.KeySecret, Text(k));
  EXPECT_EQ(ec.KeyPublic, PackedText(ReferenceMultiply(Base(), k)));
  EXPECT_EQ(ec.KeyPublic.size(), 44u);
  EXPECT_EQ(ec.KeySecret.size(), 40u);

  const std::string public_key = ec.KeyPublic, secret = ec.KeySecret;
  ec.MakeKeys();
  EXPECT_EQ(ec.KeyPublic, public_key);
  EXPECT_EQ(ec.KeySecret, secret);
  MakeKeysFor(ec, "Alicemy passphrasf");
  EXPECT_NE(ec.KeyPublic, public_key);
  EXPECT_NE(ec.KeySecret, secret);
  MakeKeysFor(ec, "");  // the empty text is a pass phrase too
  EXPECT_TRUE(ec.Valid);
  EXPECT_FALSE(ec.KeyPublic.empty());
}

TEST(TEllipticCurve, SessionsAgreeAcrossPassPhrasesAndModes) {
  const std::pair<TMode, std::vector<std::string>> runs[] = {
      {TMode::Base64, {"Alice", "Bob", "Carol", "Dave", "\xC9milie"}}, {TMode::Hex, {"Eve", ""}}};
  for (const auto& [mode, owners] : runs) {
    for (const std::string& owner : owners) {
      TEllipticCurve recipient;
      MakeKeysFor(recipient, owner + "passphrase of " + owner, mode);
      ASSERT_TRUE(recipient.Valid);
      TEllipticCurve sender;
      sender.IOMode = mode;
      sender.KeyPublic = recipient.KeyPublic;
      sender.MakeSession();
      ASSERT_FALSE(sender.KeySession.empty()) << owner;
      EXPECT_FALSE(sender.Valid);  // MakeSession does not touch Valid
      const std::size_t usual = mode == TMode::Base64 ? 44 : 64;
      EXPECT_LE(sender.ExchangedValue.size(), usual);
      EXPECT_LE(sender.KeySession.size(), usual);

      recipient.ExchangedValue = sender.ExchangedValue;
      recipient.RecoverSession();
      EXPECT_EQ(recipient.KeySession, sender.KeySession) << owner;
      EXPECT_TRUE(recipient.Valid);
    }
  }
}

TEST(TEllipticCurve, RecoverSessionIsTheXOfTheSecretTimesTheExchangedPoint) {
  TEllipticCurve ec;
  MakeKeysFor(ec, "Frankpass");
  ec.MakeSession();
  TvlPoint k, R;
  ASSERT_TRUE(ec.TextToValue(ec.KeySecret, k));
  ASSERT_TRUE(ec.TextToValue(ec.ExchangedValue, R));
  TecPoint exchanged;
  ASSERT_TRUE(exchanged.Unpack(R));
  TvlPoint x;
  ReferenceMultiply(exchanged, k).PackX(x);
  EXPECT_EQ(ec.KeySession, Text(x));
}

TEST(TEllipticCurve, EachSessionIsFresh) {
  TEllipticCurve ec;
  MakeKeysFor(ec, "Gracepass");
  ec.MakeSession();
  const std::string first_value = ec.ExchangedValue, first_session = ec.KeySession;
  ec.MakeSession();
  EXPECT_NE(ec.ExchangedValue, first_value);
  EXPECT_NE(ec.KeySession, first_session);
}

TEST(TEllipticCurve, TextsOfOneModeAreNotReadInTheOther) {
  TEllipticCurve hex;
  MakeKeysFor(hex, "Heidipass", TMode::Hex);
  TEllipticCurve base64;
  MakeKeysFor(base64, "Heidipass", TMode::Base64);
  EXPECT_EQ(hex.KeyPublic.size(), 64u);
  EXPECT_EQ(hex.KeySecret.size(), 60u);
  TvlPoint from_hex, from_base64;
  ASSERT_TRUE(hex.TextToValue(hex.KeyPublic, from_hex));
  ASSERT_TRUE(base64.TextToValue(base64.KeyPublic, from_base64));
  EXPECT_EQ(ECCrypt::VlToHex(from_hex), ECCrypt::VlToHex(from_base64));  // same key, two forms

  hex.MakeSession();
  base64.ExchangedValue = hex.ExchangedValue;  // a Hex text read as Base64
  base64.RecoverSession();
  EXPECT_NE(base64.KeySession, hex.KeySession);
}

TEST(TEllipticCurve, EmptyInputsClearTheKeys) {
  TEllipticCurve ec;
  MakeKeysFor(ec, "Ivanpass");
  ec.Signature = "sig";
  ec.KeyPublic.clear();
  ec.MakeSession();
  ExpectCleared(ec);
  EXPECT_EQ(ec.PassPhrase, "Ivanpass");  // PassPhrase and IOMode stay

  MakeKeysFor(ec, "Ivanpass");
  ec.ExchangedValue.clear();
  ec.RecoverSession();
  ExpectCleared(ec);

  MakeKeysFor(ec, "Ivanpass");
  ec.MakeSession();
  ec.KeySecret.clear();
  ec.RecoverSession();
  ExpectCleared(ec);
}

// Packed values that are not acceptable points, as texts: the component must refuse them both
// as a recipient's public key and as a message's exchanged value.
std::vector<std::pair<std::string, std::string>> RefusedPoints() {
  std::vector<std::pair<std::string, std::string>> refused;
  refused.emplace_back("infinity", "++++");  // one chunk "0000": the value 0
  TecPoint two;
  two.y.SqrtSmall(kCurveB);
  refused.emplace_back("order 2", PackedText(two));
  TgfPoint sqrt_b;
  sqrt_b.SqrtSmall(kCurveB);
  for (int ybit : {0, 1}) {
    TecPoint four;
    four.x.SqrtSmall(sqrt_b.unit(1));
    four.CalcY(ybit);
    refused.emplace_back("order 4, y-bit " + std::to_string(ybit), PackedText(four));
  }
  std::mt19937 rng(30);
  for (;;) {  // an x with no point: the trace test fails for about half of all x
    TecPoint p;
    p.x = test::RandomGf(rng);
    if (p.CalcY(0)) continue;
    TvlPoint packed;
    p.x.Pack(packed);
    packed.ShiftLeft(1);
    refused.emplace_back("not on the curve", Text(packed));
    break;
  }
  for (const test::SmallOrderPoint& point : test::kSmallOrderPoints) refused.emplace_back(point.name, point.key_text);
  refused.emplace_back("x of 2^255 or more", Text(test::VlDigits(std::vector<uint32_t>(17, 0xFFFF))));
  refused.emplace_back("more digits than a long integer holds", std::string(200, 'A'));
  refused.emplace_back("garbage", std::string("\x01\xFF\n\t ;=", 8));
  return refused;
}

TEST(TEllipticCurve, RefusesPublicKeysThatAreNoUsefulPoint) {
  for (const auto& [what, text] : RefusedPoints()) {
    SCOPED_TRACE(what);
    TEllipticCurve ec;
    MakeKeysFor(ec, "Judypass");
    ec.KeyPublic = text;
    ec.MakeSession();
    ExpectCleared(ec);
  }
}

TEST(TEllipticCurve, RefusesExchangedValuesThatAreNoUsefulPoint) {
  for (const auto& [what, text] : RefusedPoints()) {
    SCOPED_TRACE(what);
    TEllipticCurve ec;
    MakeKeysFor(ec, "Judypass");
    ec.ExchangedValue = text;
    ec.RecoverSession();
    ExpectCleared(ec);
  }
}

TEST(TEllipticCurve, ScalarsAcceptedUpTo18Digits) {
  TEllipticCurve ec;
  MakeKeysFor(ec, "Kimpass", TMode::Hex);
  ec.MakeSession();
  const std::string exchanged = ec.ExchangedValue;
  ec.KeySecret = std::string(72, '7');  // 18 digits: fine
  ec.RecoverSession();
  EXPECT_FALSE(ec.KeySession.empty());
  ec.ExchangedValue = exchanged;
  ec.KeySecret = std::string(76, '7');  // 19 digits: three times it would not fit
  ec.RecoverSession();
  ExpectCleared(ec);
  // Leading zero chunks name the same scalar.
  MakeKeysFor(ec, "Kimpass", TMode::Hex);
  ec.ExchangedValue = exchanged;
  ec.RecoverSession();
  const std::string session = ec.KeySession;
  ec.KeySecret = "0000" + ec.KeySecret;
  ec.RecoverSession();
  EXPECT_EQ(ec.KeySession, session);
}

TEST(TEllipticCurve, HostileTextsNeverFault) {
  std::mt19937 rng(31);
  std::vector<std::string> texts = {
      "+", "-", "0", std::string(43, 'z'), std::string(45, 'z'), std::string(100000, '-')};
  for (int i = 0; i < 6; ++i) {
    std::string text(rng() % 80, '\0');
    for (auto& c : text) c = static_cast<char>(rng());
    texts.push_back(text);
  }
  for (const TMode mode : {TMode::Base64, TMode::Hex}) {
    TEllipticCurve keys;
    MakeKeysFor(keys, "Leopass", mode);
    for (const auto& text : texts) {
      TEllipticCurve ec;
      ec.IOMode = mode;
      ec.KeyPublic = text;
      ec.MakeSession();
      EXPECT_EQ(ec.KeySession.empty(), ec.ExchangedValue.empty());
      ec.ExchangedValue = text;
      ec.KeySecret = keys.KeySecret;
      ec.RecoverSession();
      if (ec.KeySession.empty()) ExpectCleared(ec);
      ec.ExchangedValue = keys.KeyPublic;  // a valid point with a hostile secret
      ec.KeySecret = text;
      ec.RecoverSession();
      if (ec.KeySession.empty()) ExpectCleared(ec);
    }
  }
}

TEST(TEllipticCurve, KnownKeyPairsDeriveAndAreValid) {
  const std::vector<test::VectorRow> rows = test::read_vector_table("keys.tsv");
  ASSERT_EQ(rows.size(), 5u);
  for (const test::VectorRow& row : rows) {
    SCOPED_TRACE(row.at("public_key"));
    TEllipticCurve ec;
    MakeKeysFor(ec, test::unhex(row.at("owner_hex")) + test::unhex(row.at("passphrase_hex")));
    EXPECT_EQ(ec.KeyPublic, row.at("public_key"));
    EXPECT_EQ(ec.KeySecret, row.at("secret_key"));
    EXPECT_TRUE(ec.IsValidPublicKey(ec.KeyPublic));
  }
}

TvlPoint OrderPlus(int delta) {
  TvlPoint k(BasePointOrder());
  k.set_digit(1, k.Digit(1) + static_cast<uint32_t>(delta));  // n ends in 0xCD31: no carry
  return k;
}

TEST(KeyExchange, BasePointOrderIsTheOrderOfG) {
  EXPECT_EQ(ECCrypt::VlToHex(BasePointOrder()), kBasePointOrderHex);
  const TecPoint g = Base();
  TecPoint minus_g = g;
  minus_g.y.Add(g.x, g.y);  // -(x, y) = (x, x + y)
  const struct {
    int delta;
    TecPoint expected;
  } cases[] = {{0, TecPoint{}}, {-1, minus_g}, {1, g}};
  for (const auto& c : cases) {
    SCOPED_TRACE("n + " + std::to_string(c.delta));
    TecPoint fast = g;
    ScalarMultiply(fast, OrderPlus(c.delta));  // the fixed-base comb
    EXPECT_TRUE(fast.Equal(c.expected));
    EXPECT_TRUE(ReferenceMultiply(g, OrderPlus(c.delta)).Equal(c.expected));
  }
  // Through the ladder for any other point of the group, such as a public key.
  std::mt19937 rng(33);
  TecPoint public_point = Base();
  ScalarMultiply(public_point, test::RandomScalar(rng, 15));
  TecPoint multiple = public_point;
  ScalarMultiply(multiple, BasePointOrder());
  EXPECT_TRUE(multiple.is_infinity());
  TvlPoint packed;
  public_point.Pack(packed);
  TecPoint unpacked;
  ASSERT_TRUE(UnpackForeignPoint(packed, unpacked));
  EXPECT_TRUE(unpacked.Equal(public_point));
}

// The order of every point of the table, checked by multiplying: m * P is infinity and
// (m / q) * P is not, for each prime q dividing m; the fast method and the reference agree.
TEST(SmallOrderPoints, HaveTheirOrder) {
  for (const test::SmallOrderPoint& point : test::kSmallOrderPoints) {
    SCOPED_TRACE(point.name);
    TEllipticCurve ec;
    TvlPoint packed;
    ASSERT_TRUE(ec.TextToValue(point.key_text, packed));
    EXPECT_EQ(ECCrypt::VlToHex(packed), point.packed);
    TecPoint p;
    ASSERT_TRUE(p.Unpack(packed));
    ASSERT_TRUE(p.on_curve());
    EXPECT_EQ(p.x.length() == 1, !point.times_n);  // x in GF(2^15) exactly for the small ones

    // Scalars as (small factor, with n or not); m = small_order (* n).
    std::vector<std::pair<uint32_t, bool>> must_not_vanish;
    for (const uint32_t q : {2u, 3u, 5u, 541u})
      if (point.small_order % q == 0) must_not_vanish.emplace_back(point.small_order / q, point.times_n);
    if (point.times_n) must_not_vanish.emplace_back(point.small_order, false);
    must_not_vanish.emplace_back(1, true);  // n * P: what the check computes
    const auto times = [&](uint32_t small, bool with_n, bool fast) {
      TvlPoint k;
      k.SetSmall(small);
      if (with_n) k.MulSmall(BasePointOrder(), small);
      TecPoint result = p;
      if (fast) ScalarMultiply(result, k);
      else result.Multiply(k);
      return result;
    };
    for (const bool fast : {true, false}) {
      EXPECT_TRUE(times(point.small_order, point.times_n, fast).is_infinity()) << fast;
      for (const auto& [small, with_n] : must_not_vanish)
        EXPECT_FALSE(times(small, with_n, fast).is_infinity()) << small << (with_n ? " n" : "") << " " << fast;
    }
    EXPECT_TRUE(times(point.small_order, point.times_n, true).Equal(times(point.small_order, point.times_n, false)));

    TecPoint refused = Base();
    EXPECT_FALSE(UnpackForeignPoint(packed, refused));
    EXPECT_TRUE(refused.Equal(Base()));  // left as it was
    EXPECT_FALSE(ec.IsValidPublicKey(point.key_text));
  }
}

TEST(KeyExchange, UnpackForeignPointRefusesSmallOrderPointsOfTheCurve) {
  TgfPoint sqrt_b;
  sqrt_b.SqrtSmall(kCurveB);
  TecPoint four;
  four.x.SqrtSmall(sqrt_b.unit(1));
  ASSERT_TRUE(four.CalcY(1));
  TvlPoint packed;
  four.Pack(packed);
  TecPoint p;
  EXPECT_TRUE(p.Unpack(packed));                // a point of the curve...
  EXPECT_FALSE(UnpackForeignPoint(packed, p));  // ...but of order 4
  Base().Pack(packed);
  ASSERT_TRUE(UnpackForeignPoint(packed, p));
  EXPECT_TRUE(p.Equal(Base()));
}

TEST(KeyExchange, ProceduresAgreeWithTheReferenceMethod) {
  std::mt19937 rng(32);
  const TvlPoint k = test::RandomScalar(rng, 15), r = test::RandomScalar(rng, 17);
  TvlPoint P, R, S, S2;
  ComputePublicKey(k, P);
  TvlPoint expected;
  ReferenceMultiply(Base(), k).Pack(expected);
  EXPECT_EQ(ECCrypt::VlToHex(P), ECCrypt::VlToHex(expected));
  ASSERT_TRUE(ComputeSessionPair(P, r, R, S));
  ASSERT_TRUE(ComputeSessionFromExchange(k, R, S2));
  EXPECT_EQ(ECCrypt::VlToHex(S), ECCrypt::VlToHex(S2));
}

}  // namespace
}  // namespace kestrel
