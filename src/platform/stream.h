// Seekable byte streams shared by the cipher's and the compressor's stream operations.
// Transfers return the count actually moved; a short count is how a failure shows, and the
// components turn it into their own error texts.
#pragma once
#include <cstdint>
#include <cstdio>
#include <filesystem>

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

// A file opened for reading, or created (truncated) for writing.
class FileStream : public Stream {
 public:
  enum class Mode { Read, Create };
  // Check is_open(). Only a regular file is opened for reading: anything else (a FIFO, a
  // device, a folder) throws ENotRegularFile at once.
  FileStream(const std::filesystem::path& path, Mode mode);
  ~FileStream() override;
  FileStream(const FileStream&) = delete;
  FileStream& operator=(const FileStream&) = delete;

  bool is_open() const noexcept { return file_ != nullptr; }
  // Flushes and closes; false if anything written could not be stored.
  bool close() noexcept;

  int64_t read(void* buffer, int64_t count) override;
  int64_t write(const void* buffer, int64_t count) override;
  int64_t seek(int64_t offset, SeekOrigin origin) override;
  int64_t size() override;

 private:
  std::FILE* file_ = nullptr;
};

}  // namespace kestrel
