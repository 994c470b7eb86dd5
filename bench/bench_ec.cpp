// Scalar multiplication on the engine's curve against OpenSSL's on the binary curve sect283r1,
// in the same run: a 17-digit scalar (the per-message size) times a random point, and times
// the base point. Also the cost of checking that a point from outside has the prime order n,
// as a share of the two session computations that run the check.
#include "bench_ratio.h"
#include "ec/ec_crypt.h"
#include "ec/fast_curve.h"
#include "ec/key_exchange.h"

#include <benchmark/benchmark.h>
#include <openssl/bn.h>
#include <openssl/ec.h>
#include <openssl/obj_mac.h>

#include <array>
#include <cstdint>
#include <random>
#include <vector>

namespace {

constexpr int kSamples = 16;  // rotate through a few inputs so that no result is reused

using Scalar = std::array<uint16_t, 17>;

std::vector<Scalar> random_scalars(std::mt19937_64& rng) {
  std::vector<Scalar> scalars(kSamples);
  for (auto& k : scalars)
    for (auto& d : k) d = static_cast<uint16_t>(rng());
  return scalars;
}

void BM_FastMultiply(benchmark::State& state) {
  std::mt19937_64 rng(1);
  const std::vector<Scalar> scalars = random_scalars(rng);
  std::vector<kestrel::ec::CurvePoint> points;
  for (const Scalar& k : random_scalars(rng)) points.push_back(kestrel::ec::fast_multiply_base(k));
  std::size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(kestrel::ec::fast_multiply(points[i % kSamples], scalars[i % kSamples]));
    ++i;
  }
}
BENCHMARK(BM_FastMultiply);

void BM_FastMultiplyBase(benchmark::State& state) {
  std::mt19937_64 rng(2);
  const std::vector<Scalar> scalars = random_scalars(rng);
  kestrel::ec::fast_multiply_base(scalars[0]);  // builds the table outside the timing
  std::size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(kestrel::ec::fast_multiply_base(scalars[i % kSamples]));
    ++i;
  }
}
BENCHMARK(BM_FastMultiplyBase);

// Public keys of random private scalars (15 digits, as key derivation makes them), per-message
// scalars (17 digits) and the exchanged values made with them.
struct SessionInputs {
  std::vector<kestrel::TvlPoint> secrets, public_keys, scalars, exchanged;

  SessionInputs() {
    kestrel::TECCrypt::InitTables();
    std::mt19937_64 rng(3);
    const auto random_scalar = [&](int digits) {
      kestrel::TvlPoint k;
      k.set_length(digits);
      for (int d = 1; d <= digits; ++d) k.set_digit(d, static_cast<uint32_t>(rng()));
      k.set_digit(digits, k.Digit(digits) | 1);  // normalised
      return k;
    };
    for (int i = 0; i < kSamples; ++i) {
      secrets.push_back(random_scalar(15));
      scalars.push_back(random_scalar(17));
      kestrel::TvlPoint P, R, S;
      kestrel::ComputePublicKey(secrets.back(), P);
      kestrel::ComputeSessionPair(P, scalars.back(), R, S);
      public_keys.push_back(P);
      exchanged.push_back(R);
    }
  }
};

const SessionInputs& session_inputs() {
  static const SessionInputs inputs;
  return inputs;
}

// Unpacking a public key or exchanged value and multiplying it by n.
void BM_CheckForeignPoint(benchmark::State& state) {
  const SessionInputs& in = session_inputs();
  kestrel::TecPoint point;
  std::size_t i = 0;
  for (auto _ : state) {
    if (!kestrel::UnpackForeignPoint(in.public_keys[i % kSamples], point)) state.SkipWithError("key refused");
    benchmark::DoNotOptimize(point);
    ++i;
  }
}
BENCHMARK(BM_CheckForeignPoint);

// MakeSession's curve work: check Q, then r * G and r * Q.
void BM_ComputeSessionPair(benchmark::State& state) {
  const SessionInputs& in = session_inputs();
  kestrel::TvlPoint R, S;
  std::size_t i = 0;
  for (auto _ : state) {
    if (!kestrel::ComputeSessionPair(in.public_keys[i % kSamples], in.scalars[i % kSamples], R, S))
      state.SkipWithError("key refused");
    benchmark::DoNotOptimize(S);
    ++i;
  }
}
BENCHMARK(BM_ComputeSessionPair);

// RecoverSession's curve work: check R, then k * R.
void BM_ComputeSessionFromExchange(benchmark::State& state) {
  const SessionInputs& in = session_inputs();
  kestrel::TvlPoint S;
  std::size_t i = 0;
  for (auto _ : state) {
    if (!kestrel::ComputeSessionFromExchange(in.secrets[i % kSamples], in.exchanged[i % kSamples], S))
      state.SkipWithError("exchanged value refused");
    benchmark::DoNotOptimize(S);
    ++i;
  }
}
BENCHMARK(BM_ComputeSessionFromExchange);

// OpenSSL on sect283r1 with random scalars below the group order.
struct OpenSslCurve {
  EC_GROUP* group = EC_GROUP_new_by_curve_name(NID_sect283r1);
  BN_CTX* ctx = BN_CTX_new();
  std::vector<BIGNUM*> scalars;
  std::vector<EC_POINT*> points;
  EC_POINT* result = EC_POINT_new(group);

  OpenSslCurve() {
    for (int i = 0; i < kSamples; ++i) {
      BIGNUM* k = BN_new();
      BN_rand_range(k, EC_GROUP_get0_order(group));
      scalars.push_back(k);
      BIGNUM* m = BN_new();
      BN_rand_range(m, EC_GROUP_get0_order(group));
      EC_POINT* p = EC_POINT_new(group);
      EC_POINT_mul(group, p, m, nullptr, nullptr, ctx);
      points.push_back(p);
      BN_free(m);
    }
  }
  ~OpenSslCurve() {
    for (BIGNUM* k : scalars) BN_free(k);
    for (EC_POINT* p : points) EC_POINT_free(p);
    EC_POINT_free(result);
    BN_CTX_free(ctx);
    EC_GROUP_free(group);
  }
};

void BM_OpenSslMultiply(benchmark::State& state) {
  OpenSslCurve curve;
  std::size_t i = 0;
  for (auto _ : state) {
    EC_POINT_mul(curve.group, curve.result, nullptr, curve.points[i % kSamples], curve.scalars[i % kSamples],
                 curve.ctx);
    ++i;
  }
}
BENCHMARK(BM_OpenSslMultiply);

void BM_OpenSslMultiplyBase(benchmark::State& state) {
  OpenSslCurve curve;
  std::size_t i = 0;
  for (auto _ : state) {
    EC_POINT_mul(curve.group, curve.result, curve.scalars[i % kSamples], nullptr, nullptr, curve.ctx);
    ++i;
  }
}
BENCHMARK(BM_OpenSslMultiplyBase);

KESTREL_BENCH_RATIO("ec_scalar_mul", "BM_FastMultiply", "BM_OpenSslMultiply");
KESTREL_BENCH_RATIO("ec_base_mul", "BM_FastMultiplyBase", "BM_OpenSslMultiplyBase");
KESTREL_BENCH_SHARE("ec_point_check_in_session_pair", "BM_CheckForeignPoint", "BM_ComputeSessionPair");
KESTREL_BENCH_SHARE("ec_point_check_in_session_from_exchange", "BM_CheckForeignPoint", "BM_ComputeSessionFromExchange");

}  // namespace
