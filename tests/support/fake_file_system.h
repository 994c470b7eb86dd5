// File layers that stand in for the local one in the .ekc flows (files/file_system.h):
// MemoryFileSystem keeps its files as strings, for fuzz targets and quick round trips;
// FaultyFileSystem is the local file system with faults on demand, for the tests that every
// failure keeps the sources and leaves no partial output.
#pragma once
#include "files/file_system.h"
#include "platform/exception.h"

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <vector>

namespace kestrel::test {

// An output appears under its name only when committed, as with the real atomic writes.
class MemoryFileSystem : public FileSystem {
 public:
  std::map<std::filesystem::path, std::string> files;

  std::unique_ptr<InputFile> open_input(const std::filesystem::path& path) override {
    const auto it = files.find(path);
    if (it == files.end()) throw EInOutError("Cannot open file " + path.string());
    return std::make_unique<Input>(it->second);
  }
  std::unique_ptr<OutputFile> create_output(const std::filesystem::path& target) override {
    return std::make_unique<Output>(files, target);
  }
  bool remove_file(const std::filesystem::path& path, const FileIdentity&) noexcept override {
    files.erase(path);
    return true;
  }

 private:
  class Input : public InputFile {
   public:
    explicit Input(const std::string& bytes) : bytes_(bytes) {}
    uint64_t size() const override { return bytes_.size(); }
    FileIdentity identity() const override {
      FileIdentity identity;
      identity.size = bytes_.size();
      return identity;
    }

   protected:
    // All bytes at once, the first time.
    bool refill() override {
      if (handed_out_ || bytes_.empty()) return false;
      handed_out_ = true;
      pos_ = reinterpret_cast<const uint8_t*>(bytes_.data());
      end_ = pos_ + bytes_.size();
      return true;
    }

   private:
    const std::string& bytes_;
    bool handed_out_ = false;
  };

  class Output : public OutputFile {
   public:
    Output(std::map<std::filesystem::path, std::string>& files, std::filesystem::path target)
        : files_(files), target_(std::move(target)), buffer_(4096) {
      pos_ = buffer_.data();
      end_ = pos_ + buffer_.size();
    }
    void flush() override {
      content_.append(buffer_.data(), pos_);
      pos_ = buffer_.data();
    }
    void commit() override {
      flush();
      files_[target_] = content_;
    }

   protected:
    void drain() override { flush(); }

   private:
    std::map<std::filesystem::path, std::string>& files_;
    std::filesystem::path target_;
    std::vector<uint8_t> buffer_;
    std::string content_;
  };
};

// The local file system with faults by path (a source that cannot be opened, vanishes or
// cannot be read to its end; a folder where nothing can be created), by amount (a disk that
// fills) or by count (the n-th write or commit of all outputs together fails). Outputs may be
// written from several threads at once.
class FaultyFileSystem : public FileSystem {
 public:
  std::filesystem::path unopenable;        // "Cannot open file <path>"
  std::filesystem::path vanishing;         // deleted just before the flow opens it
  std::filesystem::path unreadable;        // "I/O error reading <path>" after readable_bytes
  uint64_t readable_bytes = 0;
  std::filesystem::path read_only_folder;  // "Cannot create file <target>" for outputs there
  uint64_t disk_room = UINT64_MAX;         // bytes stored before "Disk full writing <target>"
  uint64_t fail_write = 0;                 // 1-based; that write stores half, then fails as a full disk
  uint64_t fail_commit = 0;                // 1-based; that commit fails: commit_failure + " <target>"
  std::string commit_failure = "Cannot create file";
  std::function<void(const std::filesystem::path&)> before_remove;  // just before a source is deleted

  // Writes and commits of all outputs so far (a write: one buffer handed to the file).
  uint64_t writes() const {
    std::lock_guard lock(mutex_);
    return writes_;
  }
  uint64_t commits() const {
    std::lock_guard lock(mutex_);
    return commits_;
  }

  std::unique_ptr<InputFile> open_input(const std::filesystem::path& path) override {
    if (path == unopenable) throw EInOutError("Cannot open file " + path.string());
    if (path == vanishing) std::filesystem::remove(path);
    auto file = LocalFileSystem::instance().open_input(path);
    if (path != unreadable) return file;
    return std::make_unique<FailingInput>(std::move(file), readable_bytes, path);
  }

  std::unique_ptr<OutputFile> create_output(const std::filesystem::path& target) override {
    if (!read_only_folder.empty() && target.parent_path() == read_only_folder)
      throw EInOutError("Cannot create file " + target.string());
    return std::make_unique<FaultyOutput>(LocalFileSystem::instance().create_output(target), *this, target);
  }

  bool remove_file(const std::filesystem::path& path, const FileIdentity& read) noexcept override {
    if (before_remove) before_remove(path);
    return LocalFileSystem::instance().remove_file(path, read);
  }

 private:
  // Passes the file's bytes on until `readable` are read, then fails.
  class FailingInput : public InputFile {
   public:
    FailingInput(std::unique_ptr<InputFile> file, uint64_t readable, std::filesystem::path path)
        : file_(std::move(file)), left_(readable), path_(std::move(path)) {}
    uint64_t size() const override { return file_->size(); }
    FileIdentity identity() const override { return file_->identity(); }

   protected:
    bool refill() override {
      if (left_ == 0) throw EInOutError("I/O error reading " + path_.string());
      if (!file_->fill()) return false;
      const auto bytes = file_->buffered().first(std::min<uint64_t>(file_->buffered().size(), left_));
      file_->skip(bytes.size());
      left_ -= bytes.size();
      pos_ = bytes.data();
      end_ = pos_ + bytes.size();
      return true;
    }

   private:
    std::unique_ptr<InputFile> file_;
    uint64_t left_;
    std::filesystem::path path_;
  };

  // Collects a buffer as the real output does, and hands each full one on as one write.
  class FaultyOutput : public OutputFile {
   public:
    FaultyOutput(std::unique_ptr<OutputFile> file, FaultyFileSystem& owner, std::filesystem::path target)
        : file_(std::move(file)), owner_(owner), target_(std::move(target)), buffer_(64 * 1024) {
      pos_ = buffer_.data();
      end_ = pos_ + buffer_.size();
    }
    void flush() override {
      const std::span<const uint8_t> held(buffer_.data(), static_cast<std::size_t>(pos_ - buffer_.data()));
      pos_ = buffer_.data();
      if (held.empty()) return;
      const std::size_t stored = owner_.store(held.size());
      file_->put(held.first(stored));
      file_->flush();
      if (stored < held.size()) throw EInOutError("Disk full writing " + target_.string());
    }
    void commit() override {
      flush();
      if (owner_.commit_fails()) throw EInOutError(owner_.commit_failure + " " + target_.string());
      file_->commit();
    }

   protected:
    void drain() override { flush(); }

   private:
    std::unique_ptr<OutputFile> file_;
    FaultyFileSystem& owner_;
    std::filesystem::path target_;
    std::vector<uint8_t> buffer_;
  };

  // How many of `count` bytes one write stores.
  std::size_t store(std::size_t count) {
    std::lock_guard lock(mutex_);
    const std::size_t wanted = ++writes_ == fail_write ? count / 2 : count;
    const auto stored = static_cast<std::size_t>(std::min<uint64_t>(wanted, disk_room));
    disk_room -= stored;
    return stored;
  }

  bool commit_fails() {
    std::lock_guard lock(mutex_);
    return ++commits_ == fail_commit;
  }

  mutable std::mutex mutex_;
  uint64_t writes_ = 0;
  uint64_t commits_ = 0;
};

}  // namespace kestrel::test
