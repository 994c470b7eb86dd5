// The one derivation of the user's key pair: the known answers of an independent
// implementation (tests/vectors/keys.tsv), and nothing joined left behind in the component.
#include "keys/key_pair.h"

#include "../vectors/known_answers.h"
#include "ec/elliptic_curve.h"

#include <gtest/gtest.h>

namespace kestrel {
namespace {

TEST(DeriveKeyPair, KnownAnswersAndTheJoinedTextIsGone) {
  const std::vector<test::VectorRow> rows = test::read_vector_table("keys.tsv");
  ASSERT_EQ(rows.size(), 5u);
  TEllipticCurve ec;
  ec.PassPhrase = "an earlier pass phrase, longer than any owner and passphrase below";
  for (const test::VectorRow& row : rows) {
    SCOPED_TRACE(row.at("public_key"));
    derive_key_pair(ec, test::unhex(row.at("owner_hex")), test::unhex(row.at("passphrase_hex")));
    EXPECT_EQ(ec.KeyPublic, row.at("public_key"));
    EXPECT_EQ(ec.KeySecret, row.at("secret_key"));
    EXPECT_TRUE(ec.PassPhrase.empty());
  }
}

}  // namespace
}  // namespace kestrel
