// Inputs for the LZH tests, made from a seed so that a failure can be replayed.
#pragma once
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <random>
#include <string>
#include <vector>

namespace kestrel::test {

// Random words and line ends, like source text: mostly matches.
inline std::vector<uint8_t> text_like(std::size_t size, uint32_t seed) {
  static const char* const kWords[] = {"the ", "of ", "int ", "return ", "value", "(x)", ";\n",
                                       "    ", "compress", "window ", "{", "}\n", "0x8000", ", "};
  std::mt19937 rng(seed);
  std::vector<uint8_t> out;
  while (out.size() < size) {
    const std::string word = kWords[rng() % std::size(kWords)];
    out.insert(out.end(), word.begin(), word.end());
    if (rng() % 7 == 0) out.push_back(static_cast<uint8_t>('a' + rng() % 26));
  }
  out.resize(size);
  return out;
}

// Noise: almost every symbol a literal.
inline std::vector<uint8_t> random_bytes(std::size_t size, uint32_t seed) {
  std::mt19937 rng(seed);
  std::vector<uint8_t> out(size);
  for (auto& b : out) b = static_cast<uint8_t>(rng());
  return out;
}

}  // namespace kestrel::test
