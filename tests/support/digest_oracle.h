// SHA-1 and SHA-256 from an implementation that is not ours, to check ours and the
// known-answer files against: OpenSSL where the tests link it, the system's CNG
// (BCryptFinishHash) in the Windows build, which has no OpenSSL.
#pragma once
#include <array>
#include <cstdint>
#include <string_view>

#ifdef _WIN32
#include <windows.h>
#include <bcrypt.h>
#else
#include <openssl/sha.h>
#endif

namespace kestrel::test {

namespace digest_detail {

#ifdef _WIN32
template <std::size_t N>
std::array<uint8_t, N> digest(const wchar_t* algorithm, std::string_view bytes) {
  std::array<uint8_t, N> out{};
  BCRYPT_ALG_HANDLE provider = nullptr;
  BCRYPT_HASH_HANDLE hash = nullptr;
  if (BCryptOpenAlgorithmProvider(&provider, algorithm, nullptr, 0) == 0) {
    if (BCryptCreateHash(provider, &hash, nullptr, 0, nullptr, 0, 0) == 0) {
      BCryptHashData(hash, reinterpret_cast<PUCHAR>(const_cast<char*>(bytes.data())), static_cast<ULONG>(bytes.size()), 0);
      BCryptFinishHash(hash, out.data(), static_cast<ULONG>(N), 0);
      BCryptDestroyHash(hash);
    }
    BCryptCloseAlgorithmProvider(provider, 0);
  }
  return out;
}
#endif

}  // namespace digest_detail

inline std::array<uint8_t, 20> oracle_sha1(std::string_view bytes) {
#ifdef _WIN32
  return digest_detail::digest<20>(BCRYPT_SHA1_ALGORITHM, bytes);
#else
  std::array<uint8_t, 20> out{};
  SHA1(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), out.data());
  return out;
#endif
}

inline std::array<uint8_t, 32> oracle_sha256(std::string_view bytes) {
#ifdef _WIN32
  return digest_detail::digest<32>(BCRYPT_SHA256_ALGORITHM, bytes);
#else
  std::array<uint8_t, 32> out{};
  SHA256(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), out.data());
  return out;
#endif
}

}  // namespace kestrel::test
