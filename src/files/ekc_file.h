// Encrypting one file into its .ekc file and back, as a stream in constant memory.
//
// Layout of an .ekc file (no header of its own, all cipher text):
//   payload = "!HZL", source size (32-bit little-endian), LZH body of the whole source;
//   payload + 1..8 pad bytes of value p, Blowfish OFB with key = the passphrase bytes and
//   vector = the passphrase folded into 8 bytes (TBlowfish::SetIV).
//
// Each call does its work into a PendingOutput: the output is complete on disk (in a
// temporary file) but not yet in place. commit() puts it in place and then, if asked, deletes
// the source; destroying it uncommitted leaves no trace. A failure throws (an Exception whose
// what() is the text to show) with nothing written and the source untouched.
#pragma once
#include "files/file_system.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string_view>

namespace kestrel {

// How a running job reports and is stopped. Both are called from the thread doing the job,
// once per buffer (tens of kilobytes).
struct JobControl {
  std::function<void(uint64_t bytes)> advance;  // input bytes consumed since the last call
  std::function<bool()> stop_requested;         // true ends the job with ECancelled
};

class PendingOutput {
 public:
  // source_read: the source's identity when it was opened.
  PendingOutput(FileSystem& file_system, std::unique_ptr<OutputFile> output, std::filesystem::path source,
                const FileIdentity& source_read, bool delete_source);
  PendingOutput(PendingOutput&&) noexcept = default;
  PendingOutput& operator=(PendingOutput&&) noexcept = default;

  // Puts the output in place, then deletes the source if asked and if it is still the file
  // that was read. Throws EInOutError when the output cannot be put in place; the source is
  // then kept.
  void commit();

  // After commit(): the source was to be deleted but had been replaced or changed since it
  // was read, so it was kept (see source_kept_text).
  bool source_kept() const noexcept { return source_kept_; }
  const std::filesystem::path& source() const noexcept { return source_; }

 private:
  FileSystem* file_system_;
  std::unique_ptr<OutputFile> output_;
  std::filesystem::path source_;
  FileIdentity source_read_;
  bool delete_source_;
  bool source_kept_ = false;
};

// source + ".ekc", whatever the source's extension.
std::filesystem::path encrypted_name(const std::filesystem::path& source);
// The input without its final ".ekc" (exact case); EFileRefused for any other name, so that an
// output can never replace its own input.
std::filesystem::path decrypted_name(const std::filesystem::path& input);

// Both flows take `threads`: 1 does the whole job on the calling thread; 2 (the most used)
// puts half of it on a second thread for the same bytes and the same errors: to encrypt, the
// LZH coder, the cipher and the output; to decrypt, the cipher's key stream. The source is
// read and `control` called on the calling thread either way. An error on either thread is
// thrown once, after the second thread has ended.

// Errors, in the order they are checked: the source cannot be opened (EInOutError), the key
// is not 1..56 bytes (EKeyError), the source is 4 GiB or more or changes while it is read
// (EFileRefused), reading or writing fails (EInOutError), stop requested (ECancelled).
PendingOutput encrypt_file(FileSystem& file_system, const std::filesystem::path& source, std::string_view key,
                           bool delete_source, const JobControl& control = {}, unsigned threads = 1);

// Errors, in order: a name not ending in ".ekc" (EFileRefused), the input cannot be opened
// (EInOutError), the key is not 1..56 bytes (EKeyError), a length that is not a positive
// multiple of 8 (EFileRefused), a first decrypted byte other than "!" (EWrongKey), then any
// damage (EFileRefused: bad pad bytes, a header that is not "!HZL" + size, a body that runs
// out before the size is produced or goes on after it, a produced size other than the
// recorded one), I/O errors, stop requested. On any input nothing is read or written outside
// the buffers, and a damaged input is never reported as decrypted.
PendingOutput decrypt_file(FileSystem& file_system, const std::filesystem::path& input, std::string_view key,
                           bool delete_source, const JobControl& control = {}, unsigned threads = 1);

}  // namespace kestrel
