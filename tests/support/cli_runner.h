// Runs the real kestrelcode-cli from a test, as a user or a script would. The program's path
// is KESTREL_CLI_PATH, which the test program's CMakeLists defines.
//
//   run_cli(arguments, options)  runs it to its end and returns its exit status and all it
//                                wrote on standard output and standard error
//   CliProcess                   the same, started now and waited for (or killed) later
//   CliOnTerminal                the program on a fresh pseudo-terminal, to be typed at
//
// run_cli and CliProcess start the program in a session of its own, without a controlling
// terminal, so a passphrase can only come from a file or a descriptor; their standard output
// and error go to unnamed temporary files, so a program that writes much never blocks on a
// reader and a killed one leaves nothing behind. On Windows (cli_runner_windows.h) the program
// is started without a console, and there is no CliOnTerminal and no file size limit.
#pragma once

#ifndef KESTREL_CLI_PATH
#error "cli_runner.h runs the program that KESTREL_CLI_PATH names: define it for the test program"
#endif

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace kestrel::test {

struct CliResult {
  int status = -1;         // the exit code; -1 when the program did not exit by itself
  std::string out;         // standard output (on a terminal: everything the terminal showed)
  std::string err;         // standard error
  int signal = 0;          // the signal that ended the program (Windows: the exception status), else 0
  bool timed_out = false;  // killed with SIGKILL at the time limit

  bool exited() const noexcept { return status >= 0; }
  // For failure messages: how it ended and the start of standard error.
  std::string describe() const {
    std::string text = exited() ? "exit " + std::to_string(status) : "signal " + std::to_string(signal);
    if (timed_out) text += " (time limit)";
    return text + "; stderr: " + err.substr(0, 400);
  }
};

// How to run the program, e.g. CliOptions().in(folder).with_input("text\n").
struct CliOptions {
  // The program's current folder; empty: the test's own.
  std::filesystem::path folder;
  // Standard input: these bytes, or this file (a device, say); with both empty, /dev/null.
  std::string input;
  std::filesystem::path input_file;
  // More inputs, open on these descriptor numbers (3 to 99), as --passphrase-fd reads them.
  std::map<int, std::string> descriptors;
  // "NAME=value" entries that replace or add to the test's own environment.
  std::vector<std::string> environment;
  // Past this the program is killed with SIGKILL; none: wait as long as it takes.
  std::optional<std::chrono::milliseconds> time_limit;
  // A write past this many bytes fails as on a full disk (EFBIG; SIGXFSZ ignored); 0: no limit.
  // POSIX only.
  std::uintmax_t file_size_limit = 0;

  CliOptions& in(std::filesystem::path where) {
    folder = std::move(where);
    return *this;
  }
  CliOptions& with_input(std::string bytes) {
    input = std::move(bytes);
    return *this;
  }
  CliOptions& with_input_file(std::filesystem::path path) {
    input_file = std::move(path);
    return *this;
  }
  CliOptions& with_descriptor(int number, std::string bytes) {
    descriptors[number] = std::move(bytes);
    return *this;
  }
  CliOptions& with_environment(std::string assignment) {
    environment.push_back(std::move(assignment));
    return *this;
  }
  CliOptions& with_time_limit(std::chrono::milliseconds limit) {
    time_limit = limit;
    return *this;
  }
  CliOptions& with_file_size_limit(std::uintmax_t bytes) {
    file_size_limit = bytes;
    return *this;
  }
};

}  // namespace kestrel::test

#ifdef _WIN32
#include "support/cli_runner_windows.h"
#else
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <string_view>
#include <sys/resource.h>
#include <sys/wait.h>
#include <termios.h>
#include <thread>
#include <unistd.h>
#include <utility>

extern char** environ;

namespace kestrel::test {

namespace cli_detail {

// Descriptors the runner holds live at 100 and above and close on exec: the child moves each
// onto its low number with dup2, which can then never overwrite another one still to move.
inline int park(int fd) {
  if (fd < 0) return -1;
  const int parked = ::fcntl(fd, F_DUPFD_CLOEXEC, 100);
  ::close(fd);
  return parked;
}

// An unnamed temporary file holding bytes, positioned at its start.
inline int temporary_file(std::string_view bytes) {
  std::FILE* file = std::tmpfile();
  if (file == nullptr) return -1;
  const int fd = park(::dup(::fileno(file)));
  std::fclose(file);
  for (std::size_t done = 0; fd >= 0 && done < bytes.size();) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += static_cast<std::size_t>(n);
  }
  if (fd >= 0) ::lseek(fd, 0, SEEK_SET);
  return fd;
}

inline std::string read_from_start(int fd) {
  std::string bytes;
  if (fd < 0 || ::lseek(fd, 0, SEEK_SET) != 0) return bytes;
  char buffer[65536];
  for (;;) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    bytes.append(buffer, static_cast<std::size_t>(n));
  }
  return bytes;
}

// The test's environment with the given "NAME=value" entries in place of its own.
inline std::vector<std::string> environment_with(const std::vector<std::string>& changes) {
  std::vector<std::string> result;
  for (char** entry = environ; *entry != nullptr; ++entry) {
    const std::string_view current(*entry);
    bool replaced = false;
    for (const std::string& change : changes)
      replaced = replaced || current.substr(0, current.find('=') + 1) == change.substr(0, change.find('=') + 1);
    if (!replaced) result.emplace_back(current);
  }
  result.insert(result.end(), changes.begin(), changes.end());
  return result;
}

inline std::vector<char*> pointers(std::vector<std::string>& strings) {
  std::vector<char*> result;
  for (std::string& s : strings) result.push_back(s.data());
  result.push_back(nullptr);
  return result;
}

// Waits for the program to end; past the deadline (if any) kills it with SIGKILL. while_running
// is called between looks, a few milliseconds apart. Fills status, signal and timed_out.
template <class WhileRunning>
void collect(pid_t pid, std::optional<std::chrono::steady_clock::time_point> deadline, CliResult& result,
             WhileRunning while_running) {
  int status = 0;
  if (!deadline) {
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
  } else {
    while (::waitpid(pid, &status, WNOHANG) == 0) {
      if (std::chrono::steady_clock::now() > *deadline) {
        ::kill(pid, SIGKILL);
        ::waitpid(pid, &status, 0);
        result.timed_out = true;
        break;
      }
      while_running();
    }
  }
  result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  result.signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
}

// For a destructor: a program still running is killed and collected.
inline void kill_and_collect(pid_t pid) {
  ::kill(pid, SIGKILL);
  ::waitpid(pid, nullptr, 0);
}

}  // namespace cli_detail

// The program, started by the constructor. wait() collects it; a process not waited for is
// killed and collected by the destructor.
class CliProcess {
 public:
  explicit CliProcess(const std::vector<std::string>& arguments, const CliOptions& options = {})
      : time_limit_(options.time_limit) {
    using namespace cli_detail;
    out_ = temporary_file({});
    err_ = temporary_file({});
    std::vector<std::pair<int, int>> moves;  // parked descriptor -> its number in the program
    if (!options.input_file.empty()) moves.emplace_back(park(::open(options.input_file.c_str(), O_RDONLY)), 0);
    else if (!options.input.empty()) moves.emplace_back(temporary_file(options.input), 0);
    else moves.emplace_back(park(::open("/dev/null", O_RDONLY)), 0);
    moves.emplace_back(out_, 1);
    moves.emplace_back(err_, 2);
    for (const auto& [number, bytes] : options.descriptors) moves.emplace_back(temporary_file(bytes), number);

    // Everything the child needs is made before fork: after it, only async-signal-safe calls.
    std::vector<std::string> argument_strings{KESTREL_CLI_PATH};
    argument_strings.insert(argument_strings.end(), arguments.begin(), arguments.end());
    std::vector<std::string> environment_strings = environment_with(options.environment);
    const std::vector<char*> argv = pointers(argument_strings);
    const std::vector<char*> envp = pointers(environment_strings);
    const std::string folder = options.folder.string();
    const rlimit file_size{options.file_size_limit, options.file_size_limit};
    bool ready = out_ >= 0 && err_ >= 0;
    for (const auto& [parked, number] : moves) ready = ready && parked >= 0;

    pid_ = ready ? ::fork() : -1;
    if (pid_ == 0) {
      ::setsid();
      if (!folder.empty() && ::chdir(folder.c_str()) != 0) ::_exit(125);
      for (const auto& [parked, number] : moves)
        if (::dup2(parked, number) < 0) ::_exit(125);
      if (options.file_size_limit != 0) {
        ::signal(SIGXFSZ, SIG_IGN);
        if (::setrlimit(RLIMIT_FSIZE, &file_size) != 0) ::_exit(125);
      }
      ::execve(argv[0], argv.data(), envp.data());
      ::_exit(126);
    }
    for (const auto& [parked, number] : moves)
      if (parked >= 0 && parked != out_ && parked != err_) ::close(parked);
  }

  ~CliProcess() {
    if (pid_ > 0 && !collected_) cli_detail::kill_and_collect(pid_);
    if (out_ >= 0) ::close(out_);
    if (err_ >= 0) ::close(err_);
  }

  CliProcess(const CliProcess&) = delete;
  CliProcess& operator=(const CliProcess&) = delete;

  pid_t pid() const noexcept { return pid_; }
  void kill(int signal_number = SIGKILL) const {
    if (pid_ > 0 && !collected_) ::kill(pid_, signal_number);
  }

  // Waits for the end (killing the program at the time limit, if there is one).
  CliResult wait() {
    CliResult result;
    if (pid_ <= 0 || collected_) return result;
    std::optional<std::chrono::steady_clock::time_point> deadline;
    if (time_limit_) deadline = std::chrono::steady_clock::now() + *time_limit_;
    cli_detail::collect(pid_, deadline, result, [] { std::this_thread::sleep_for(std::chrono::milliseconds(2)); });
    collected_ = true;
    result.out = cli_detail::read_from_start(out_);
    result.err = cli_detail::read_from_start(err_);
    return result;
  }

 private:
  std::optional<std::chrono::milliseconds> time_limit_;
  int out_ = -1;
  int err_ = -1;
  pid_t pid_ = -1;
  bool collected_ = false;
};

inline CliResult run_cli(const std::vector<std::string>& arguments, const CliOptions& options = {}) {
  return CliProcess(arguments, options).wait();
}

// The program on a fresh pseudo-terminal that it takes as its controlling terminal, started
// in folder: the test types at it, reads what the terminal shows and watches the terminal's
// echo setting. Each wait gives up after 20 s (the program is hanging); the destructor kills
// a program that has not ended.
class CliOnTerminal {
 public:
  CliOnTerminal(const std::filesystem::path& folder, std::vector<std::string> arguments) {
    master_ = ::posix_openpt(O_RDWR | O_NOCTTY);
    if (master_ < 0 || ::grantpt(master_) != 0 || ::unlockpt(master_) != 0) return;
    ::fcntl(master_, F_SETFD, FD_CLOEXEC);
    const std::string name = ::ptsname(master_);
    // The test's own handle on the terminal, to read its settings.
    terminal_ = ::open(name.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
    arguments.insert(arguments.begin(), KESTREL_CLI_PATH);
    std::vector<char*> argv = cli_detail::pointers(arguments);
    const std::string work = folder.string();
    pid_ = ::fork();
    if (pid_ == 0) {
      // A new session: the first terminal its leader opens becomes its controlling terminal.
      ::setsid();
      const int tty = ::open(name.c_str(), O_RDWR);
      if (tty < 0 || ::chdir(work.c_str()) != 0) ::_exit(125);
      ::dup2(tty, 0);
      ::dup2(tty, 1);
      ::dup2(tty, 2);
      const rlimit no_core{0, 0};
      ::setrlimit(RLIMIT_CORE, &no_core);
      for (const int signal_number : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) ::signal(signal_number, SIG_DFL);
      ::execv(argv[0], argv.data());
      ::_exit(126);
    }
  }

  ~CliOnTerminal() {
    if (pid_ > 0 && !ended_) cli_detail::kill_and_collect(pid_);
    if (terminal_ >= 0) ::close(terminal_);
    if (master_ >= 0) ::close(master_);
  }

  CliOnTerminal(const CliOnTerminal&) = delete;
  CliOnTerminal& operator=(const CliOnTerminal&) = delete;

  bool started() const noexcept { return pid_ > 0 && terminal_ >= 0; }
  pid_t pid() const noexcept { return pid_; }

  bool echo() const {
    termios settings{};
    return ::tcgetattr(terminal_, &settings) == 0 && (settings.c_lflag & ECHO) != 0;
  }

  // True once text has appeared on the terminal.
  bool wait_for_output(const std::string& text) {
    const auto deadline = Clock::now() + kHangLimit;
    while (output_.find(text) == std::string::npos) {
      if (Clock::now() > deadline) return false;
      read_output(std::chrono::milliseconds(20));
    }
    return true;
  }

  // True once the echo is off: the program is waiting for a passphrase.
  bool wait_for_echo_off() const {
    const auto deadline = Clock::now() + kHangLimit;
    while (echo()) {
      if (Clock::now() > deadline) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
  }

  // Keys typed at the terminal; false if they could not all be sent.
  bool type(const std::string& keys) const {
    return ::write(master_, keys.data(), keys.size()) == static_cast<ssize_t>(keys.size());
  }

  // Answers a passphrase prompt: once the prompt has appeared and the echo is off, types the
  // answer and Return. False if the prompt never came.
  bool answer(const std::string& prompt, const std::string& answer) {
    return wait_for_output(prompt) && wait_for_echo_off() && type(answer + "\n");
  }

  // How the program ended, with all the terminal showed as out; timed_out (and killed) when
  // it did not end in time.
  CliResult wait_for_end() {
    CliResult result;
    if (pid_ <= 0 || ended_) return result;
    cli_detail::collect(pid_, Clock::now() + kHangLimit, result, [this] { read_output(std::chrono::milliseconds(5)); });
    ended_ = true;
    read_output(std::chrono::milliseconds(0));
    result.out = output_;
    return result;
  }

  const std::string& output() const noexcept { return output_; }

 private:
  using Clock = std::chrono::steady_clock;
  static constexpr std::chrono::milliseconds kHangLimit{20000};

  void read_output(std::chrono::milliseconds wait) {
    pollfd ready{master_, POLLIN, 0};
    while (::poll(&ready, 1, static_cast<int>(wait.count())) > 0 && (ready.revents & POLLIN) != 0) {
      char buffer[4096];
      const ssize_t n = ::read(master_, buffer, sizeof buffer);
      if (n <= 0) break;
      output_.append(buffer, static_cast<std::size_t>(n));
      wait = std::chrono::milliseconds(0);
    }
  }

  int master_ = -1;
  int terminal_ = -1;
  pid_t pid_ = -1;
  bool ended_ = false;
  std::string output_;
};

}  // namespace kestrel::test

#endif  // _WIN32
