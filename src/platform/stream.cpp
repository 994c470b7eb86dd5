#include "platform/stream.h"

#include "platform/regular_file.h"

#include <unistd.h>

namespace kestrel {

FileStream::FileStream(const std::filesystem::path& path, Mode mode) {
  if (mode == Mode::Create) {
    file_ = std::fopen(path.c_str(), "wb");
    return;
  }
  int fd = -1;
  try {
    fd = RegularFile(path).release();
  } catch (const ENotRegularFile&) {
    throw;
  } catch (const EInOutError&) {
    return;  // not open: the caller says so in its own words
  }
  file_ = ::fdopen(fd, "rb");
  if (file_ == nullptr) {
    ::close(fd);
    return;
  }
  // Unbuffered: the callers read in large pieces, and no copy of the content is left behind
  // in a buffer of the C library.
  std::setvbuf(file_, nullptr, _IONBF, 0);
}

FileStream::~FileStream() { close(); }

bool FileStream::close() noexcept {
  if (file_ == nullptr) return true;
  const bool ok = std::fflush(file_) == 0 && !std::ferror(file_);
  const bool closed = std::fclose(file_) == 0;
  file_ = nullptr;
  return ok && closed;
}

int64_t FileStream::read(void* buffer, int64_t count) {
  if (file_ == nullptr) return -1;
  if (count <= 0) return 0;
  const std::size_t n = std::fread(buffer, 1, static_cast<std::size_t>(count), file_);
  if (n == 0 && std::ferror(file_)) return -1;
  return static_cast<int64_t>(n);
}

int64_t FileStream::write(const void* buffer, int64_t count) {
  if (file_ == nullptr || count <= 0) return 0;
  return static_cast<int64_t>(std::fwrite(buffer, 1, static_cast<std::size_t>(count), file_));
}

int64_t FileStream::seek(int64_t offset, SeekOrigin origin) {
  if (file_ == nullptr) return -1;
  const int whence = origin == SeekOrigin::Begin ? SEEK_SET : origin == SeekOrigin::Current ? SEEK_CUR : SEEK_END;
  if (::fseeko(file_, static_cast<off_t>(offset), whence) != 0) return -1;
  return static_cast<int64_t>(::ftello(file_));
}

int64_t FileStream::size() {
  if (file_ == nullptr) return -1;
  const off_t here = ::ftello(file_);
  if (here < 0 || ::fseeko(file_, 0, SEEK_END) != 0) return -1;
  const off_t end = ::ftello(file_);
  ::fseeko(file_, here, SEEK_SET);
  return static_cast<int64_t>(end);
}

}  // namespace kestrel
