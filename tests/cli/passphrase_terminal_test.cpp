// The passphrase prompt on a terminal (a pseudo-terminal that the program takes as its
// controlling terminal): echo is off while the passphrase is typed and comes back however the
// prompt ends, by a signal too; a process ended by a signal reports that signal.
#include "message/message_block.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <poll.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <termios.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;
using std::chrono::milliseconds;
using Clock = std::chrono::steady_clock;

const milliseconds kLimit(20000);

// kestrelcode-cli on a fresh pseudo-terminal, started in folder.
class ProgramOnTerminal {
 public:
  ProgramOnTerminal(const fs::path& folder, std::vector<std::string> arguments) {
    master_ = ::posix_openpt(O_RDWR | O_NOCTTY);
    if (master_ < 0 || ::grantpt(master_) != 0 || ::unlockpt(master_) != 0) return;
    ::fcntl(master_, F_SETFD, FD_CLOEXEC);
    const std::string name = ::ptsname(master_);
    // The test's own handle on the terminal, to read its settings.
    terminal_ = ::open(name.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
    arguments.insert(arguments.begin(), KESTREL_CLI_PATH);
    std::vector<char*> argv;
    for (std::string& argument : arguments) argv.push_back(argument.data());
    argv.push_back(nullptr);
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

  ~ProgramOnTerminal() {
    if (pid_ > 0 && !ended_) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, nullptr, 0);
    }
    if (terminal_ >= 0) ::close(terminal_);
    if (master_ >= 0) ::close(master_);
  }

  bool started() const { return pid_ > 0 && terminal_ >= 0; }
  pid_t pid() const { return pid_; }

  bool echo() const {
    termios settings{};
    return ::tcgetattr(terminal_, &settings) == 0 && (settings.c_lflag & ECHO) != 0;
  }

  // True once text has appeared on the terminal.
  bool wait_for_output(const std::string& text) {
    const auto deadline = Clock::now() + kLimit;
    while (output_.find(text) == std::string::npos) {
      if (Clock::now() > deadline) return false;
      read_output(milliseconds(20));
    }
    return true;
  }

  // True once the echo is off: the program is waiting for the passphrase.
  bool wait_for_echo_off() {
    const auto deadline = Clock::now() + kLimit;
    while (echo()) {
      if (Clock::now() > deadline) return false;
      std::this_thread::sleep_for(milliseconds(2));
    }
    return true;
  }

  void type(const std::string& keys) const {
    ASSERT_EQ(::write(master_, keys.data(), keys.size()), static_cast<ssize_t>(keys.size()));
  }

  // The wait status, or -1 when the program did not end in time (it is killed then).
  int wait_for_end() {
    const auto deadline = Clock::now() + kLimit;
    int status = 0;
    while (::waitpid(pid_, &status, WNOHANG) == 0) {
      if (Clock::now() > deadline) return -1;
      read_output(milliseconds(5));
    }
    ended_ = true;
    read_output(milliseconds(0));
    return status;
  }

  const std::string& output() const { return output_; }

 private:
  void read_output(milliseconds wait) {
    pollfd ready{master_, POLLIN, 0};
    while (::poll(&ready, 1, static_cast<int>(wait.count())) > 0 && (ready.revents & POLLIN) != 0) {
      char buffer[4096];
      const ssize_t n = ::read(master_, buffer, sizeof buffer);
      if (n <= 0) break;
      output_.append(buffer, static_cast<std::size_t>(n));
      wait = milliseconds(0);
    }
  }

  int master_ = -1;
  int terminal_ = -1;
  pid_t pid_ = -1;
  bool ended_ = false;
  std::string output_;
};

class PassphraseTerminalTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = fs::temp_directory_path() / ("kestrel_cli_tty_" + std::to_string(::getpid()) + "_" +
                                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  void TearDown() override { fs::remove_all(dir); }

  fs::path dir;
};

TEST_F(PassphraseTerminalTest, EchoComesBackWhenASignalEndsThePrompt) {
  const struct {
    const char* name;
    std::string keys;  // typed at the terminal, or else
    int sent;          // sent with kill
    int signal_number;
  } cases[] = {
      {"Ctrl-C", "\x03", 0, SIGINT},
      {"Ctrl-\\", "\x1c", 0, SIGQUIT},
      {"kill", "", SIGTERM, SIGTERM},
      {"hang-up", "", SIGHUP, SIGHUP},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ProgramOnTerminal program(dir, {"pubkey", "Alice"});
    ASSERT_TRUE(program.started());
    ASSERT_TRUE(program.echo());
    ASSERT_TRUE(program.wait_for_output("PassPhrase for Alice: ")) << program.output();
    ASSERT_TRUE(program.wait_for_echo_off());
    if (c.sent != 0) ASSERT_EQ(::kill(program.pid(), c.sent), 0);
    else program.type(c.keys);
    const int status = program.wait_for_end();
    ASSERT_NE(status, -1) << "still running; output: " << program.output();
    EXPECT_TRUE(WIFSIGNALED(status)) << status;
    EXPECT_EQ(WTERMSIG(status), c.signal_number);
    EXPECT_TRUE(program.echo());
  }
}

TEST_F(PassphraseTerminalTest, TypedPassphraseIsNotEchoedAndEchoComesBack) {
  ProgramOnTerminal program(dir, {"pubkey", "Alice"});
  ASSERT_TRUE(program.started());
  ASSERT_TRUE(program.wait_for_output("PassPhrase for Alice: "));
  ASSERT_TRUE(program.wait_for_echo_off());
  program.type("sesame\n");
  const int status = program.wait_for_end();
  ASSERT_TRUE(WIFEXITED(status)) << status;
  EXPECT_EQ(WEXITSTATUS(status), 0) << program.output();
  EXPECT_EQ(program.output().find("sesame"), std::string::npos) << program.output();
  EXPECT_TRUE(program.echo());
}

// The prompt names the owner a message block names: whatever bytes that line holds, none
// reaches the terminal as a control.
TEST_F(PassphraseTerminalTest, DecryptPromptShowsTheOwnerInert) {
  const std::string owner = "Eve\x1b]0;owned\x07\x1b[2J\rX\x9b" "31m";
  std::ofstream(dir / "block.msg", std::ios::binary)
      << kestrel::kBeginInfoLine << "\r\n" << owner << "\r\nkey\r\nvalue\r\n" << kestrel::kBeginMessageLine << "\r\nAAAA\r\n";
  ProgramOnTerminal program(dir, {"decrypt", "block.msg"});
  ASSERT_TRUE(program.started());
  const std::string prompt =
      "Enter Secret PassPhrase to associated by : Eve\\x1b]0;owned\\x07\\x1b[2J\\x0dX\\x9b31m";
  ASSERT_TRUE(program.wait_for_output("PassPhrase: ")) << program.output();
  EXPECT_NE(program.output().find(prompt), std::string::npos) << program.output();
  for (const char control : {'\x1b', '\x07', '\x9b'})
    EXPECT_EQ(program.output().find(control), std::string::npos) << int(control);
  ASSERT_TRUE(program.wait_for_echo_off());
  program.type("\x03");
  const int status = program.wait_for_end();
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGINT) << status;
  EXPECT_TRUE(program.echo());
}

}  // namespace
