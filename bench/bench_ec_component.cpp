// The elliptic-curve component's three operations, as the message flows call them: MakeKeys
// (key derivation and one fixed-base multiplication), MakeSession (two multiplications) and
// RecoverSession (one multiplication), each with the validation of the point it reads.
#include "ec/elliptic_curve.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

kestrel::TEllipticCurve& KeyedComponent() {
  static kestrel::TEllipticCurve ec;
  if (!ec.Valid) {
    ec.PassPhrase = "Benchmark ownerbenchmark passphrase";
    ec.MakeKeys();
    ec.MakeSession();
  }
  return ec;
}

void BM_MakeKeys(benchmark::State& state) {
  kestrel::TEllipticCurve ec;
  int counter = 0;
  for (auto _ : state) {
    ec.PassPhrase = "Benchmark owner" + std::to_string(counter++);
    ec.MakeKeys();
    benchmark::DoNotOptimize(ec.KeyPublic.data());
  }
}
BENCHMARK(BM_MakeKeys)->Unit(benchmark::kMillisecond);

void BM_MakeSession(benchmark::State& state) {
  kestrel::TEllipticCurve ec;
  ec.KeyPublic = KeyedComponent().KeyPublic;
  for (auto _ : state) {
    ec.MakeSession();
    benchmark::DoNotOptimize(ec.KeySession.data());
  }
  if (ec.KeySession.empty()) state.SkipWithError("MakeSession refused the key");
}
BENCHMARK(BM_MakeSession)->Unit(benchmark::kMillisecond);

void BM_RecoverSession(benchmark::State& state) {
  kestrel::TEllipticCurve ec;
  ec.KeySecret = KeyedComponent().KeySecret;
  ec.ExchangedValue = KeyedComponent().ExchangedValue;
  for (auto _ : state) {
    ec.RecoverSession();
    benchmark::DoNotOptimize(ec.KeySession.data());
  }
  if (ec.KeySession != KeyedComponent().KeySession) state.SkipWithError("RecoverSession disagreed");
}
BENCHMARK(BM_RecoverSession)->Unit(benchmark::kMillisecond);

}  // namespace
