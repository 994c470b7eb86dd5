// Seekable byte streams: the surface of the components' stream operations
// (TBlowfish::EncryptStream and DecryptStream, Tlzrw1's two modes). Transfers return the count
// actually moved; a short count is how a failure shows, and the components turn it into
// their own error texts. The file streams are built on the platform's files and byte sinks.
#pragma once
#include "platform/byte_stream.h"
#include "platform/regular_file.h"

#include <cstdint>
#include <filesystem>
#include <optional>

namespace kestrel {

enum class SeekOrigin { Begin, Current, End };

class Stream {
 public:
  virtual ~Stream() = default;

  // Reads up to count bytes into buffer; returns the number read (0 at the end), -1 on error.
  virtual int64_t read(void* buffer, int64_t count) = 0;
  // Writes count bytes; returns the number written (less than count on failure).
  virtual int64_t write(const void* buffer, int64_t count) = 0;
  // Moves the position; returns the new position, or -1 when the stream cannot seek there.
  virtual int64_t seek(int64_t offset, SeekOrigin origin) = 0;
  // The size in bytes, or -1 when it cannot be found.
  virtual int64_t size() = 0;

  int64_t position() { return seek(0, SeekOrigin::Current); }
};

// A regular file opened for reading; it cannot be written.
class FileStream : public Stream {
 public:
  // Only a regular file is opened: anything else (a FIFO, a device, a folder) throws
  // ENotRegularFile at once. A file that cannot be opened leaves the stream closed, for the
  // caller to say so in its own words.
  explicit FileStream(const std::filesystem::path& path);

  bool is_open() const noexcept { return file_.has_value(); }
  void close() noexcept { file_.reset(); }

  int64_t read(void* buffer, int64_t count) override;
  int64_t write(const void*, int64_t) override { return 0; }
  int64_t seek(int64_t offset, SeekOrigin origin) override;
  int64_t size() override;  // as it is now

 private:
  std::optional<RegularFile> file_;
  int64_t position_ = 0;
};

// A stream written into a byte sink (an output file, say): its position and size are the
// bytes written so far; it cannot be read or moved.
class SinkStream : public Stream {
 public:
  explicit SinkStream(ByteSink& sink) noexcept : sink_(sink) {}

  int64_t read(void*, int64_t) override { return -1; }
  // A failure of the sink (EInOutError: disk full, I/O error) writes nothing.
  int64_t write(const void* buffer, int64_t count) override;
  int64_t seek(int64_t offset, SeekOrigin origin) override {
    return offset == 0 && origin == SeekOrigin::Current ? written_ : -1;
  }
  int64_t size() override { return written_; }

 private:
  ByteSink& sink_;
  int64_t written_ = 0;
};

}  // namespace kestrel
