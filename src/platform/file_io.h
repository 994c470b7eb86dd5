// Files as byte sources and sinks, for the flows that stream a whole file: a regular file read
// a buffer at a time, and an output written atomically (see atomic_file.h) that takes the
// target's place only when committed. Their buffers hold plain text at times and are wiped
// whenever they are released.
#pragma once
#include "platform/atomic_file.h"
#include "platform/byte_stream.h"
#include "platform/regular_file.h"

#include <cstdint>
#include <filesystem>
#include <memory>

namespace kestrel {

// A file being read; a refill throws EInOutError "I/O error reading <path>".
class InputFile : public ByteSource {
 public:
  // The size when the file was opened.
  virtual uint64_t size() const = 0;
  // Which file was opened, and its size and modification time then.
  virtual FileIdentity identity() const = 0;
};

// A new content for a target path. Until commit() the target is untouched; destroying an
// uncommitted OutputFile discards everything put into it. drain() and flush() write to the
// file and throw EInOutError on a short write (disk full, I/O error); flush() also lets the
// buffer go until more is put, so that a finished output waiting for its commit holds none.
class OutputFile : public ByteSink {
 public:
  // Writes what is held, flushes to disk and puts the content in place of the target;
  // throws EInOutError.
  virtual void commit() = 0;
};

// Throws EInOutError "Cannot open file <path>" for a missing or unreadable file, and
// ENotRegularFile at once for a FIFO, a device or a folder.
std::unique_ptr<InputFile> open_input_file(const std::filesystem::path& path);

// Throws EInOutError "Cannot create file <path>".
std::unique_ptr<OutputFile> create_output_file(const std::filesystem::path& target,
                                               AtomicFile::Access access = AtomicFile::Access::Normal);

// Deletes path if it still names the file that was read (`read`: its identity when it was
// opened). Returns false when it names another file or content now (replaced, rewritten,
// grown): that content is in no output, so it is kept. A failed delete returns true, as does
// a path with nothing there any more: the data is safe in its output either way.
bool remove_if_unchanged(const std::filesystem::path& path, const FileIdentity& read) noexcept;

}  // namespace kestrel
