// Feeds arbitrary text to the key text codec, both as a key text and as a hex text. A value
// that parses must come back unchanged through hex and key text.
#include "ec/key_text.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  using namespace kestrel::ECCrypt;

  kestrel::TvlPoint from_key_text, from_hex;
  const std::string hex = KeyTextToHex(text);
  if (hex.size() % 2 != 0 || hex.find_first_not_of("0123456789ABCDEF") != std::string::npos) std::abort();
  HexToVl(hex, from_key_text);
  (void)HexToKeyText(text);

  if (HexToVl(text, from_hex)) {
    kestrel::TvlPoint back;
    if (!HexToVl(KeyTextToHex(HexToKeyText(VlToHex(from_hex))), back)) std::abort();
    if (VlToHex(back) != VlToHex(from_hex)) std::abort();
  } else if (from_hex.length() != 0) {
    std::abort();
  }
  return 0;
}
