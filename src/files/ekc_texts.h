// The texts of the .ekc flows, shared by the windows and the command line, and the exceptions
// that carry them. Texts the desktop program has always shown are kept letter for letter.
#pragma once
#include "platform/exception.h"
#include "platform/path_text.h"

#include <filesystem>
#include <string>

namespace kestrel {

namespace ekc_text {
inline constexpr const char* kMissingFileNames = "Missing file(s) name!";
inline constexpr const char* kMissingEncryptKey = "Missing encrypt key!";
inline constexpr const char* kInvalidConfirmKey = "Invalid confirm encryption key!";
inline constexpr const char* kMissingDecryptKey = "Missing decrypt key!";
inline constexpr const char* kWrongKey = "Your decrypt key is wrong!";
inline constexpr const char* kEncrypted = "File(s) successfully encrypt!";
inline constexpr const char* kDecrypted = "File(s) successfully decrypt!";
inline constexpr const char* kFileProceed = "File proceed : ";
inline constexpr const char* kCancelled = "Cancelled: the file being processed was left as it was.";
}  // namespace ekc_text

// The first decrypted byte is not "!" (or there is none): the usual sign of a wrong key.
class EWrongKey : public Exception {
 public:
  EWrongKey() : Exception(ekc_text::kWrongKey) {}
};

// An input that cannot be a sound .ekc file (or source) for the reason given; nothing written.
class EFileRefused : public Exception {
 public:
  EFileRefused(const std::filesystem::path& path, const std::string& reason)
      : Exception(text_of_path(path) + " : " + reason) {}
};

// The run was cancelled; the file in progress got no output and kept its source.
class ECancelled : public Exception {
 public:
  ECancelled() : Exception(ekc_text::kCancelled) {}
};

// Reasons for EFileRefused.
namespace ekc_reason {
inline constexpr const char* kNotEkcName = "not decrypted, the name does not end in \".ekc\"";
inline constexpr const char* kBadLength = "damaged file, its length is not a positive multiple of 8 bytes";
inline constexpr const char* kBadPad = "damaged file, its pad bytes are not valid";
inline constexpr const char* kBadHeader = "the decrypted data has no valid header (wrong key or damaged file)";
inline constexpr const char* kSizeMismatch =
    "the decrypted size does not match the size recorded in the file (wrong key or damaged file)";
inline constexpr const char* kBodyTooShort = "damaged file, the compressed data ends too early";
inline constexpr const char* kBodyTooLong = "damaged file, data follows the end of the compressed data";
inline constexpr const char* kTooLarge = "too large to encrypt, the format holds at most 4294967295 bytes";
inline constexpr const char* kChanged = "the file changed while it was being read";
inline constexpr const char* kSourceKept = "changed after it was read, so it was kept, not deleted";
}  // namespace ekc_reason

// A source to be deleted that was replaced or written to after it was read: its new content
// is in no output, so it stays, and the run says so.
inline std::string source_kept_text(const std::filesystem::path& path) {
  return text_of_path(path) + " : " + ekc_reason::kSourceKept;
}

}  // namespace kestrel
