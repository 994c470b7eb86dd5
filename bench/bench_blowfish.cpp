// Blowfish throughput: our OFB and CBC encryption through the block-level path against
// OpenSSL's BF_ofb64_encrypt and BF_cbc_encrypt, in place on the same buffers. Both modes chain
// every block to the one before, so this measures the latency of one block encryption.
#define OPENSSL_SUPPRESS_DEPRECATED
#include "bench_ratio.h"
#include "cipher/blowfish.h"

#include <benchmark/benchmark.h>
#include <openssl/blowfish.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

const std::string kKey = "benchmark passphrase of some length";
const std::string kIV = "8 bytes!";

std::vector<uint8_t> buffer(std::size_t size) {
  std::vector<uint8_t> data(size);
  for (std::size_t i = 0; i < size; ++i) data[i] = static_cast<uint8_t>(i * 31 + 7);
  return data;
}

void run_ours(benchmark::State& state, kestrel::TCipherMode mode) {
  std::vector<uint8_t> data = buffer(static_cast<std::size_t>(state.range(0)));
  kestrel::TBlowfish bf;
  bf.CipherMode = mode;
  bf.SetKey(kKey);
  bf.SetIV(kIV);
  for (auto _ : state) {
    bf.EncryptBlocks(data);
    benchmark::DoNotOptimize(data.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * state.range(0));
}

void BM_OursOfb(benchmark::State& state) { run_ours(state, kestrel::TCipherMode::OFB); }
void BM_OursCbc(benchmark::State& state) { run_ours(state, kestrel::TCipherMode::CBC); }

void BM_OpenSslOfb(benchmark::State& state) {
  std::vector<uint8_t> data = buffer(static_cast<std::size_t>(state.range(0)));
  BF_KEY key;
  BF_set_key(&key, static_cast<int>(kKey.size()), reinterpret_cast<const unsigned char*>(kKey.data()));
  unsigned char iv[8];
  std::copy(kIV.begin(), kIV.end(), iv);
  int num = 0;
  for (auto _ : state) {
    BF_ofb64_encrypt(data.data(), data.data(), static_cast<long>(data.size()), &key, iv, &num);
    benchmark::DoNotOptimize(data.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * state.range(0));
}

void BM_OpenSslCbc(benchmark::State& state) {
  std::vector<uint8_t> data = buffer(static_cast<std::size_t>(state.range(0)));
  BF_KEY key;
  BF_set_key(&key, static_cast<int>(kKey.size()), reinterpret_cast<const unsigned char*>(kKey.data()));
  unsigned char iv[8];
  std::copy(kIV.begin(), kIV.end(), iv);
  for (auto _ : state) {
    BF_cbc_encrypt(data.data(), data.data(), static_cast<long>(data.size()), &key, iv, BF_ENCRYPT);
    benchmark::DoNotOptimize(data.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * state.range(0));
}

// Each of ours runs right before its reference on the same size, so drifting load on a shared
// machine hits both alike.
BENCHMARK(BM_OursOfb)->Arg(16 << 10);
BENCHMARK(BM_OpenSslOfb)->Arg(16 << 10);
BENCHMARK(BM_OursOfb)->Arg(1 << 20);
BENCHMARK(BM_OpenSslOfb)->Arg(1 << 20);
BENCHMARK(BM_OursCbc)->Arg(16 << 10);
BENCHMARK(BM_OpenSslCbc)->Arg(16 << 10);
BENCHMARK(BM_OursCbc)->Arg(1 << 20);
BENCHMARK(BM_OpenSslCbc)->Arg(1 << 20);

KESTREL_BENCH_RATIO("blowfish_ofb_16k", "BM_OursOfb/16384", "BM_OpenSslOfb/16384");
KESTREL_BENCH_RATIO("blowfish_ofb_1m", "BM_OursOfb/1048576", "BM_OpenSslOfb/1048576");
KESTREL_BENCH_RATIO("blowfish_cbc_16k", "BM_OursCbc/16384", "BM_OpenSslCbc/16384");
KESTREL_BENCH_RATIO("blowfish_cbc_1m", "BM_OursCbc/1048576", "BM_OpenSslCbc/1048576");

}  // namespace
