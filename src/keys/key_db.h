// The public key database "PublicKeys.db": one key line per recipient, in the working
// directory. Every operation reads the file afresh; nothing is cached.
//
// Line layout: owner ";" public key ";" third field. Malformed lines are not errors: a line
// without ";" has an empty owner and key. Line n is always entry n of an owner list.
#pragma once
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace kestrel {

inline constexpr const char* kPublicKeysFile = "PublicKeys.db";
// A recipient's key that is not a point of the curve's prime-order group (or not 44
// characters, when encrypting): refused by the encrypt flow and by key import.
inline constexpr const char* kInvalidPublicKey = "Invalid Public Key!";

struct TKeyRecord {
  std::string Owner;      // exactly as in the line, untrimmed
  std::string PublicKey;  // exactly as in the line
  bool Marked = false;    // the third field is exactly "True"
};

class TKeyDB {
 public:
  explicit TKeyDB(std::filesystem::path file = kPublicKeysFile) : file_(std::move(file)) {}

  static TKeyRecord ParseKeyLine(std::string_view line);

  // The first line whose owner equals name, both with blanks (codes up to 32) trimmed, exact
  // case. Returns false and leaves record alone when there is none or no database.
  // Throws EInOutError when the file exists but cannot be read.
  bool FindKey(std::string_view name, TKeyRecord& record);

  // Every owner, trimmed, in file order (marked_only: only marked records). A missing database
  // gives an empty list. Throws EInOutError when the file exists but cannot be read; the list
  // is then left as it was.
  void ListOwners(std::vector<std::string>& owners, bool marked_only = false) const;

  // The raw text of the line that FindKey read last.
  const std::string& LastLineRead() const noexcept { return last_line_read_; }

  const std::filesystem::path& file() const noexcept { return file_; }

 private:
  std::vector<std::string> read_lines_if_present(bool& present) const;

  std::filesystem::path file_;
  std::string last_line_read_;
};

}  // namespace kestrel
