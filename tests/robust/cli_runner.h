// Runs the real kestrelcode-cli in a case folder with a time limit, and takes snapshots of
// folders so that a test can prove what a run changed. Each case gets
//   <root>/work     the current folder of the program
//   <root>/outside  a sibling the program must never touch
//   <root>/capture  standard output and error of the runs (kept out of the snapshots)
// and <root> lies in a folder of its own, watched as well.
#pragma once
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace kestrel::robust {

namespace fs = std::filesystem;

// ASan and UBSan make the program several times slower; the sizes and time limits follow.
inline bool under_sanitizer() {
#if defined(__SANITIZE_ADDRESS__)
  return true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
  return true;
#endif
#endif
  return std::getenv("KESTREL_SANITIZED") != nullptr;
}

inline std::string read_bytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

inline void write_bytes(const fs::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

struct RunResult {
  bool exited = false;  // false: ended by a signal or killed at the time limit
  int code = -1;        // exit code when exited
  int signal = 0;       // the signal that ended it otherwise
  bool timed_out = false;
  std::string out;
  std::string err;
  std::string describe() const {
    std::string text = exited ? "exit " + std::to_string(code) : "signal " + std::to_string(signal);
    if (timed_out) text += " (time limit)";
    return text + "; stderr: " + err.substr(0, 400);
  }
};

// Starts the program in its own session with `work` as current folder; standard input from
// `input` (or /dev/null), output and error into files in `capture`. A file size limit makes
// every write past that many bytes fail as on a full disk (EFBIG; SIGXFSZ is ignored).
inline pid_t spawn_cli(const fs::path& work, const std::vector<std::string>& arguments, const fs::path& capture,
                       const fs::path& input = {}, rlim_t file_size_limit = RLIM_INFINITY) {
  std::vector<std::string> argv_strings{KESTREL_CLI_PATH};
  argv_strings.insert(argv_strings.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv;
  for (std::string& s : argv_strings) argv.push_back(s.data());
  argv.push_back(nullptr);
  const std::string in_path = input.empty() ? std::string("/dev/null") : input.string();
  const std::string out_path = (capture / "stdout").string();
  const std::string err_path = (capture / "stderr").string();
  const std::string work_path = work.string();
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::setsid();
    const int in = ::open(in_path.c_str(), O_RDONLY);
    const int out = ::open(out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const int err = ::open(err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (in < 0 || out < 0 || err < 0 || ::chdir(work_path.c_str()) != 0) ::_exit(125);
    ::dup2(in, 0);
    ::dup2(out, 1);
    ::dup2(err, 2);
    if (file_size_limit != RLIM_INFINITY) {
      const rlimit limit{file_size_limit, file_size_limit};
      ::signal(SIGXFSZ, SIG_IGN);
      if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) ::_exit(125);
    }
    ::execv(argv[0], argv.data());
    ::_exit(126);
  }
  return pid;
}

// Waits for the program; kills it with SIGKILL once `limit` has passed.
inline RunResult wait_cli(pid_t pid, const fs::path& capture, std::chrono::milliseconds limit) {
  RunResult result;
  const auto deadline = std::chrono::steady_clock::now() + limit;
  int status = 0;
  for (;;) {
    const pid_t done = ::waitpid(pid, &status, WNOHANG);
    if (done == pid) break;
    if (std::chrono::steady_clock::now() > deadline) {
      ::kill(pid, SIGKILL);
      ::waitpid(pid, &status, 0);
      result.timed_out = true;
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  result.exited = WIFEXITED(status);
  result.code = result.exited ? WEXITSTATUS(status) : -1;
  result.signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
  result.out = read_bytes(capture / "stdout");
  result.err = read_bytes(capture / "stderr");
  return result;
}

inline std::chrono::milliseconds default_limit() {
  return std::chrono::milliseconds(under_sanitizer() ? 60000 : 15000);
}

// What a folder held: for every entry below it, its kind, size and a hash of its bytes.
using Snapshot = std::map<std::string, std::string>;

inline std::string fingerprint(const fs::path& path) {
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0) return "gone";
  if (S_ISDIR(st.st_mode)) return "dir " + std::to_string(st.st_mode & 07777);
  if (!S_ISREG(st.st_mode)) return "other";
  std::ifstream in(path, std::ios::binary);
  std::string chunk(1 << 20, '\0');
  std::size_t hash = 0;
  while (in.read(chunk.data(), static_cast<std::streamsize>(chunk.size())) || in.gcount() > 0) {
    hash = hash * 1000003u ^ std::hash<std::string_view>{}(std::string_view(chunk.data(), static_cast<std::size_t>(in.gcount())));
    if (!in) break;
  }
  return "file " + std::to_string(st.st_size) + " " + std::to_string(hash) + " " + std::to_string(st.st_mode & 07777);
}

inline Snapshot snapshot(const fs::path& root) {
  Snapshot result;
  std::error_code ec;
  for (auto it = fs::recursive_directory_iterator(root, ec); !ec && it != fs::recursive_directory_iterator();
       it.increment(ec))
    result[fs::relative(it->path(), root).string()] = fingerprint(it->path());
  return result;
}

// The differences between two snapshots, one line each ("+ new", "- gone", "* changed").
inline std::vector<std::string> changes(const Snapshot& before, const Snapshot& after) {
  std::vector<std::string> result;
  for (const auto& [name, print] : before) {
    const auto it = after.find(name);
    if (it == after.end()) result.push_back("- " + name);
    else if (it->second != print) result.push_back("* " + name);
  }
  for (const auto& [name, print] : after)
    if (!before.count(name)) result.push_back("+ " + name);
  return result;
}

// A fresh case folder with work/, outside/ (holding one file of its own) and capture/.
class CaseFolder {
 public:
  explicit CaseFolder(const std::string& name) {
    base_ = fs::temp_directory_path() / ("kestrel_robust_" + std::to_string(::getpid()) + "_" + name);
    root_ = base_ / "case";
    fs::remove_all(base_);
    fs::create_directories(work());
    fs::create_directories(outside());
    fs::create_directories(capture());
    write_bytes(outside() / "untouched.txt", "a file beside the working folder\n");
  }
  ~CaseFolder() {
    std::error_code ec;
    fs::remove_all(base_, ec);
  }
  CaseFolder(const CaseFolder&) = delete;
  CaseFolder& operator=(const CaseFolder&) = delete;

  fs::path root() const { return root_; }
  fs::path work() const { return root_ / "work"; }
  fs::path outside() const { return root_ / "outside"; }
  fs::path capture() const { return root_ / "capture"; }

  // Everything from the case's own parent folder down, except capture/ and work/: what lies
  // outside the working folder, two levels up.
  Snapshot outside_snapshot() const {
    Snapshot result;
    for (const auto& [name, print] : snapshot(base_))
      if (name.rfind("case/capture", 0) != 0 && name.rfind("case/work", 0) != 0) result[name] = print;
    return result;
  }

  RunResult run(const std::vector<std::string>& arguments, const fs::path& input = {},
                std::chrono::milliseconds limit = default_limit()) const {
    return wait_cli(spawn_cli(work(), arguments, capture(), input), capture(), limit);
  }

 private:
  fs::path base_;
  fs::path root_;
};

}  // namespace kestrel::robust
