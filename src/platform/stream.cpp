/*
 * Implements the two streams over platform files. FileStream reads a RegularFile and keeps its own
 * position, returning -1 when it is closed or an I/O error occurs. SinkStream passes writes to a
 * ByteSink and counts them, so its size and position are the bytes written.
 */
#include "platform/stream.h"

#include "platform/exception.h"

#include <span>

namespace kestrel {

FileStream::FileStream(const std::filesystem::path& path) {
  try {
    file_.emplace(path);
  } catch (const ENotRegularFile&) {
    throw;
  } catch (const EInOutError&) {
    // Not open: the caller says so in its own words.
  }
}

int64_t FileStream::read(void* buffer, int64_t count) {
  if (!file_) return -1;
  if (count <= 0) return 0;
  try {
    const std::size_t n = file_->read({static_cast<uint8_t*>(buffer), static_cast<std::size_t>(count)});
    // position_ advances only by the bytes actually read, so a seek from Current stays in step
    // with the file.
    position_ += static_cast<int64_t>(n);
    return static_cast<int64_t>(n);
  } catch (const EInOutError&) {
    return -1;
  }
}

int64_t FileStream::seek(int64_t offset, SeekOrigin origin) {
  if (!file_) return -1;
  int64_t base = 0;
  if (origin == SeekOrigin::Current) base = position_;
  if (origin == SeekOrigin::End) base = size();
  // Rejects any target before 0: with base 100 and offset -150, -150 < -100 returns -1. A failed
  // size() gives a base of -1, which rejects End.
  if (base < 0 || offset < -base) return -1;
  const int64_t target = base + offset;
  if (!file_->seek(static_cast<uint64_t>(target))) return -1;
  position_ = target;
  return target;
}

int64_t FileStream::size() {
  if (!file_) return -1;
  const std::optional<uint64_t> now = file_->current_size();
  return now ? static_cast<int64_t>(*now) : -1;
}

int64_t SinkStream::write(const void* buffer, int64_t count) {
  if (count <= 0) return 0;
  try {
    sink_.put(std::span(static_cast<const uint8_t*>(buffer), static_cast<std::size_t>(count)));
  } catch (const EInOutError&) {
    return 0;
  }
  written_ += count;
  return count;
}

}  // namespace kestrel
