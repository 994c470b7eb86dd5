// Message encryption and decryption: any text, cut into lines at LF, encrypted for a fixed
// recipient and decrypted with that recipient's passphrase, comes back line for line.
#include "cipher/blowfish.h"
#include "ec/elliptic_curve.h"
#include "keys/key_db.h"
#include "message/message_flow.h"
#include "support/scratch_folder.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

const std::string kOwner = "Fuzz";
const std::string kPassphrase = "fuzz";

// A database holding the recipient's key, made once per process and removed at its end.
std::filesystem::path database() {
  static const kestrel::test::ScratchFolder folder("fuzz_msg");
  static const bool written = [] {
    kestrel::TEllipticCurve ec;
    ec.PassPhrase = kOwner + kPassphrase;
    ec.MakeKeys();
    folder.write("PublicKeys.db", kOwner + ";" + ec.KeyPublic + ";\r\n");
    return true;
  }();
  static_cast<void>(written);
  return folder / "PublicKeys.db";
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  std::vector<std::string> lines;
  std::string current;
  for (std::size_t i = 0; i < size; ++i) {
    if (data[i] == '\n') lines.push_back(std::move(current)), current.clear();
    else current += static_cast<char>(data[i]);
  }
  if (!current.empty()) lines.push_back(current);

  kestrel::TKeyDB keys(database());
  kestrel::TEllipticCurve ec;
  kestrel::TBlowfish bf;
  const kestrel::MessageOutcome encrypted = kestrel::encrypt_message(lines, kOwner, keys, ec, bf);
  if (lines.empty()) {
    if (encrypted.ok()) std::abort();
    return 0;
  }
  if (!encrypted.ok()) std::abort();
  const kestrel::MessageOutcome decrypted =
      kestrel::decrypt_message(encrypted.lines, [](const std::string&) { return kPassphrase; }, ec, bf);
  if (!decrypted.ok() || decrypted.lines != lines) std::abort();
  return 0;
}
