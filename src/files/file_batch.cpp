#include "files/file_batch.h"

#include "files/ekc_file.h"
#include "files/ekc_texts.h"
#include "platform/path_text.h"

#include <algorithm>
#include <condition_variable>
#include <limits>
#include <mutex>
#include <thread>
#include <unordered_map>

namespace kestrel {
namespace {

constexpr std::size_t kNone = std::numeric_limits<std::size_t>::max();
// Finished outputs that may wait for an earlier file: bounds the open temporary files.
constexpr std::size_t kWindow = 8;

std::string identity(const std::filesystem::path& path) {
  std::error_code error;
  std::filesystem::path resolved = std::filesystem::weakly_canonical(path, error);
  if (error) resolved = std::filesystem::absolute(path, error).lexically_normal();
  return text_of_path(resolved);
}

// For each entry, the last earlier entry that touches one of its paths (kNone if none).
std::vector<std::size_t> find_dependencies(const std::vector<std::filesystem::path>& files, FileDirection direction) {
  std::vector<std::size_t> depends_on(files.size(), kNone);
  std::unordered_map<std::string, std::size_t> last_user;
  for (std::size_t i = 0; i < files.size(); ++i) {
    std::vector<std::string> touched{identity(files[i])};
    try {
      touched.push_back(identity(direction == FileDirection::Encrypt ? encrypted_name(files[i]) : decrypted_name(files[i])));
    } catch (const Exception&) {
      // No output name: the entry will be refused, touching nothing but its own path.
    }
    for (const std::string& path : touched) {
      const auto found = last_user.find(path);
      if (found != last_user.end()) depends_on[i] = depends_on[i] == kNone ? found->second : std::max(depends_on[i], found->second);
      last_user[path] = i;
    }
  }
  return depends_on;
}

class BatchRun {
 public:
  BatchRun(const std::vector<std::filesystem::path>& files, std::string_view key, const FileBatchOptions& options)
      : files_(files),
        key_(key),
        options_(options),
        file_system_(options.file_system ? *options.file_system : LocalFileSystem::instance()),
        depends_on_(find_dependencies(files, options.direction)),
        threads_(options.threads ? options.threads : std::max(1u, std::thread::hardware_concurrency())),
        sizes_(files.size()),
        entries_(files.size()) {
    for (std::size_t i = 0; i < files.size(); ++i) {
      std::error_code error;
      const auto size = std::filesystem::file_size(files[i], error);
      sizes_[i] = error ? 0 : size;
      total_bytes_ += sizes_[i];
    }
    unfinished_bytes_ = total_bytes_;
    result_.threads.assign(files.size(), 0);
  }

  FileBatchResult run() {
    const auto workers = static_cast<unsigned>(std::min<std::size_t>(threads_, files_.size()));
    std::vector<std::thread> threads;
    for (unsigned i = 1; i < workers; ++i) threads.emplace_back([this] { work(); });
    if (workers > 0) work();
    for (auto& thread : threads) thread.join();

    if (result_.files_done < files_.size() && !result_.failed_index) {
      result_.failed_index = result_.files_done;  // stopped before this entry was started
      result_.message = ekc_text::kCancelled;
      result_.cancelled = true;
    }
    return std::move(result_);
  }

 private:
  enum class State { Waiting, Running, Ready, Failed, Committed };
  struct Entry {
    State state = State::Waiting;
    std::optional<PendingOutput> output;
    std::string error;
    bool cancelled = false;
  };

  bool cancel_requested() const { return options_.cancel && options_.cancel->load(); }

  bool may_start(std::size_t index) const {
    return index - committed_ < kWindow && (depends_on_[index] == kNone || depends_on_[index] < committed_);
  }

  void work() {
    std::unique_lock lock(mutex_);
    for (;;) {
      changed_.wait(lock, [&] { return finished() || may_start(next_); });
      if (finished()) return;
      const std::size_t index = next_++;
      entries_[index].state = State::Running;
      const unsigned job_threads = threads_for(index);
      result_.threads[index] = job_threads;
      lock.unlock();
      std::optional<PendingOutput> output;
      std::string error;
      bool cancelled = false;
      try {
        output.emplace(process(index, job_threads));
      } catch (const ECancelled& e) {
        error = e.what();
        cancelled = true;
      } catch (const std::exception& e) {
        error = e.what();
      }
      lock.lock();
      unfinished_bytes_ -= sizes_[index];
      Entry& entry = entries_[index];
      if (output) {
        entry.output = std::move(output);
        entry.state = State::Ready;
      } else {
        entry.error = std::move(error);
        entry.cancelled = cancelled;
        entry.state = State::Failed;
        stop_after_ = std::min(stop_after_.load(), index);
      }
      commit_in_order();
      changed_.notify_all();
    }
  }

  // No entry left to start: all started, a failure before the next one, or a cancel.
  bool finished() const {
    return next_ >= files_.size() || next_ > stop_after_.load() || result_.failed_index || cancel_requested();
  }

  // Called with the lock held, as entry `index` starts: see file_batch.h.
  unsigned threads_for(std::size_t index) const {
    if (threads_ < 2) return 1;
    const std::size_t left = files_.size() - index;  // this entry and those after it
    if (left < threads_) return 2;
    return sizes_[index] > unfinished_bytes_ - sizes_[index] ? 2 : 1;
  }

  PendingOutput process(std::size_t index, unsigned threads) {
    if (options_.on_file_started) {
      std::lock_guard report(report_mutex_);
      options_.on_file_started(index);
    }
    JobControl control;
    control.advance = [this](uint64_t bytes) {
      const uint64_t done = done_bytes_ += bytes;
      if (options_.on_progress) {
        std::lock_guard report(report_mutex_);
        options_.on_progress(done, std::max(done, total_bytes_));
      }
    };
    // An entry after a failed one will not be kept, so it stops early too.
    control.stop_requested = [this, index] { return cancel_requested() || index > stop_after_.load(); };
    if (options_.direction == FileDirection::Encrypt)
      return encrypt_file(file_system_, files_[index], key_, options_.delete_source, control, threads);
    return decrypt_file(file_system_, files_[index], key_, options_.delete_source, control, threads);
  }

  // Called with the lock held: puts finished outputs in place while the entries before them
  // are all done, and stops at the first failure.
  void commit_in_order() {
    while (committed_ < entries_.size() && !result_.failed_index) {
      Entry& entry = entries_[committed_];
      if (entry.state == State::Ready) {
        try {
          entry.output->commit();
          if (entry.output->source_kept()) result_.kept_sources.push_back(source_kept_text(entry.output->source()));
          entry.output.reset();
          entry.state = State::Committed;
          result_.files_done = ++committed_;
          continue;
        } catch (const std::exception& e) {
          entry.output.reset();
          entry.error = e.what();
          entry.state = State::Failed;
          stop_after_ = std::min(stop_after_.load(), committed_);
        }
      }
      if (entry.state != State::Failed) return;
      result_.failed_index = committed_;
      result_.message = entry.error;
      result_.cancelled = entry.cancelled;
      // Outputs finished after the failure are discarded, as if never started.
      for (Entry& later : entries_) later.output.reset();
    }
  }

  const std::vector<std::filesystem::path>& files_;
  std::string_view key_;
  const FileBatchOptions& options_;
  FileSystem& file_system_;
  const std::vector<std::size_t> depends_on_;
  const unsigned threads_;
  std::vector<uint64_t> sizes_;  // as listed before the run, 0 when unknown
  uint64_t total_bytes_ = 0;
  std::atomic<uint64_t> done_bytes_{0};

  std::mutex mutex_;  // guards everything below
  std::condition_variable changed_;
  std::vector<Entry> entries_;
  std::size_t next_ = 0;
  std::size_t committed_ = 0;
  uint64_t unfinished_bytes_ = 0;  // sizes of the entries not yet finished
  std::atomic<std::size_t> stop_after_{kNone};  // also read by the jobs without the lock
  FileBatchResult result_;

  std::mutex report_mutex_;  // keeps the callbacks one at a time
};

}  // namespace

FileBatchResult run_file_batch(const std::vector<std::filesystem::path>& files, std::string_view key,
                               const FileBatchOptions& options) {
  return BatchRun(files, key, options).run();
}

}  // namespace kestrel
