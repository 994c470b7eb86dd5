// A FIFO that nobody writes to, for the tests that a reader refuses it at once: a reader that
// waited for a writer would wait for ever. POSIX: a FIFO made in a folder. Windows: a named
// pipe (\\.\pipe\...), Windows' FIFO, whose server ends this object holds while it lives;
// each open by a reader takes one of them.
#pragma once
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#ifdef _WIN32
#include <windows.h>
#else
#include <sys/stat.h>
#endif

namespace kestrel::test {

class TestFifo {
 public:
  // POSIX: folder / name. Windows: a pipe of a name of its own (name only marks it).
  TestFifo([[maybe_unused]] const std::filesystem::path& folder, const std::string& name) {
#ifdef _WIN32
    std::random_device seed;
    name_ = "\\\\.\\pipe\\kestrel-" + name + "-" + std::to_string(seed()) + std::to_string(seed());
    const std::wstring wide(name_.begin(), name_.end());
    for (std::size_t i = 0; i < kOpens; ++i) {
      const HANDLE end = CreateNamedPipeW(wide.c_str(), PIPE_ACCESS_OUTBOUND, PIPE_TYPE_BYTE | PIPE_WAIT,
                                          PIPE_UNLIMITED_INSTANCES, 4096, 4096, 0, nullptr);
      if (end == INVALID_HANDLE_VALUE) break;
      server_ends_.push_back(end);
    }
    path_ = name_;
    made_ = server_ends_.size() == kOpens;
#else
    name_ = name;
    path_ = folder / name;
    made_ = ::mkfifo(path_.c_str(), 0600) == 0;
#endif
  }
  ~TestFifo() {
#ifdef _WIN32
    for (const HANDLE end : server_ends_) CloseHandle(end);
#endif
  }
  TestFifo(const TestFifo&) = delete;
  TestFifo& operator=(const TestFifo&) = delete;

  bool made() const noexcept { return made_; }
  // As a program in the folder is given it: POSIX the name, Windows the pipe's full name.
  const std::string& name() const noexcept { return name_; }
  const std::filesystem::path& path() const noexcept { return path_; }

 private:
#ifdef _WIN32
  static constexpr std::size_t kOpens = 64;
  std::vector<HANDLE> server_ends_;
#endif
  std::string name_;
  std::filesystem::path path_;
  bool made_ = false;
};

}  // namespace kestrel::test
