// Feeds arbitrary key texts to the elliptic-curve component. Input: one mode byte (bit 0 set:
// Hex, else Base64), then KeyPublic, ExchangedValue and KeySecret separated by '\n'. Checks
// that every outcome is either a session key or the cleared failure form.
#include "ec/elliptic_curve.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

void ExpectSessionOrCleared(const kestrel::TEllipticCurve& ec) {
  if (!ec.KeySession.empty()) return;
  if (ec.Valid || !ec.KeyPublic.empty() || !ec.KeySecret.empty() || !ec.ExchangedValue.empty()) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const auto mode = (data[0] & 1) ? kestrel::TMode::Hex : kestrel::TMode::Base64;
  std::string_view rest(reinterpret_cast<const char*>(data + 1), size - 1);
  std::string fields[3];
  for (auto& field : fields) {
    const std::size_t end = rest.find('\n');
    field = std::string(rest.substr(0, end));
    rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
  }

  kestrel::TEllipticCurve sender;
  sender.IOMode = mode;
  sender.KeyPublic = fields[0];
  sender.MakeSession();
  ExpectSessionOrCleared(sender);
  if (!sender.KeySession.empty() && sender.ExchangedValue.empty()) std::abort();

  kestrel::TEllipticCurve recipient;
  recipient.IOMode = mode;
  recipient.ExchangedValue = fields[1];
  recipient.KeySecret = fields[2];
  recipient.RecoverSession();
  ExpectSessionOrCleared(recipient);
  return 0;
}
