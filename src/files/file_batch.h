// Encrypting or decrypting a list of files with one passphrase, on every core, with the
// results of a one-at-a-time run: files are done in list order as far as the first failure,
// that failure is the one reported, and nothing after it is changed.
//
// Independent files are processed at the same time, each worker with its own cipher and
// codec. Outputs are put in place (and sources deleted) strictly in list order, so a later
// file finished early waits, as a temporary file, until every file before it is done; it is
// discarded if one of them fails. A file that touches a path an earlier entry reads, writes or
// deletes (the same file listed twice, a and a.ekc in one run) starts only when that entry is
// done, as it would one at a time.
//
// Which file gets how many threads: while at least as many files are left to start as there
// are threads, each worker runs its file on its own thread. A file started when fewer are left
// (one big file, the tail of a batch) runs on two threads (ekc_file.h), so that no core waits
// idle for the last file; so does a file with more bytes than all the other unfinished ones
// together (a big file listed first), which would otherwise run on one core long after the
// other has done the rest.
#pragma once
#include "files/file_system.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kestrel {

enum class FileDirection { Encrypt, Decrypt };

struct FileBatchOptions {
  FileDirection direction = FileDirection::Encrypt;
  bool delete_source = false;
  // Threads in all: 0 means one per core; 1 does one file after another on the calling
  // thread alone.
  unsigned threads = 0;
  FileSystem* file_system = nullptr;     // nullptr: the local file system
  const std::atomic<bool>* cancel = nullptr;  // set to stop; the files in progress are not written

  // Both are called from worker threads, never two at a time.
  std::function<void(uint64_t done, uint64_t total)> on_progress;  // input bytes
  std::function<void(std::size_t index)> on_file_started;          // an entry is being processed
};

struct FileBatchResult {
  bool ok() const noexcept { return !failed_index; }

  std::size_t files_done = 0;               // the first files_done entries are complete
  std::optional<std::size_t> failed_index;  // the entry the run stopped at
  std::string message;                      // its text: the failure's what(), or ekc_text::kCancelled
  bool cancelled = false;
  // One text (source_kept_text) for each source that was to be deleted but changed after it
  // was read and so was kept; its entry is done all the same.
  std::vector<std::string> kept_sources;
  // For each entry, the threads its job ran on: 1 or 2, 0 if it was never started.
  std::vector<unsigned> threads;
};

FileBatchResult run_file_batch(const std::vector<std::filesystem::path>& files, std::string_view key,
                               const FileBatchOptions& options);

}  // namespace kestrel
