// The decrypt flow on any text. The input's lines become lines 4 onwards of a block whose
// header names a fixed key, so that the passphrase check passes and the exchanged value and
// the body are the fuzzed part; the raw lines are also tried as a block of their own.
// Refusals and the components' exceptions are normal outcomes; anything else is a fault.
#include "cipher/blowfish.h"
#include "ec/elliptic_curve.h"
#include "message/message_block.h"
#include "message/message_flow.h"
#include "platform/exception.h"
#include "platform/text_file.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace {

const std::string kOwner = "Fuzz";
const std::string kPassphrase = "fuzz";

const std::string& fuzz_public_key() {
  static const std::string key = [] {
    kestrel::TEllipticCurve ec;
    ec.PassPhrase = kOwner + kPassphrase;
    ec.MakeKeys();
    return ec.KeyPublic;
  }();
  return key;
}

void decrypt(const std::vector<std::string>& lines) {
  kestrel::TEllipticCurve ec;
  kestrel::TBlowfish bf;
  try {
    const kestrel::MessageOutcome outcome =
        kestrel::decrypt_message(lines, [](const std::string&) { return kPassphrase; }, ec, bf);
    (void)outcome;
  } catch (const kestrel::Exception&) {
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  std::vector<std::string> lines = kestrel::split_lines(text);
  decrypt(lines);
  lines.insert(lines.begin(), {std::string(kestrel::kBeginInfoLine), kOwner, fuzz_public_key()});
  decrypt(lines);
  return 0;
}
