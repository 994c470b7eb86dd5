// The passphrase prompt on a terminal (a pseudo-terminal that the program takes as its
// controlling terminal): echo is off while the passphrase is typed and comes back however the
// prompt ends, by a signal too; a process ended by a signal reports that signal.
#include "message/message_block.h"
#include "support/cli_runner.h"
#include "support/scratch_folder.h"

#include <gtest/gtest.h>

#include <string>

#ifndef _WIN32
#include <csignal>
#endif

namespace {

#ifndef _WIN32
using kestrel::test::CliOnTerminal;
#endif
using kestrel::test::CliResult;

class PassphraseTerminalTest : public ::testing::Test {
 protected:
  kestrel::test::ScratchFolder dir;
};

TEST_F(PassphraseTerminalTest, EchoComesBackWhenASignalEndsThePrompt) {
#ifdef _WIN32
  GTEST_SKIP() << "a pseudo-terminal to type at, and signals: POSIX only (the Windows console: WindowsConsole)";
#else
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
    CliOnTerminal program(dir.path(), {"pubkey", "Alice"});
    ASSERT_TRUE(program.started());
    ASSERT_TRUE(program.echo());
    ASSERT_TRUE(program.wait_for_output("PassPhrase for Alice: ")) << program.output();
    ASSERT_TRUE(program.wait_for_echo_off());
    if (c.sent != 0) ASSERT_EQ(::kill(program.pid(), c.sent), 0);
    else ASSERT_TRUE(program.type(c.keys));
    const CliResult ended = program.wait_for_end();
    ASSERT_FALSE(ended.timed_out) << "still running; output: " << ended.out;
    EXPECT_FALSE(ended.exited()) << ended.describe();
    EXPECT_EQ(ended.signal, c.signal_number);
    EXPECT_TRUE(program.echo());
  }
#endif
}

TEST_F(PassphraseTerminalTest, TypedPassphraseIsNotEchoedAndEchoComesBack) {
#ifdef _WIN32
  GTEST_SKIP() << "a pseudo-terminal to type at, and signals: POSIX only (the Windows console: WindowsConsole)";
#else
  CliOnTerminal program(dir.path(), {"pubkey", "Alice"});
  ASSERT_TRUE(program.started());
  ASSERT_TRUE(program.answer("PassPhrase for Alice: ", "sesame"));
  const CliResult ended = program.wait_for_end();
  ASSERT_TRUE(ended.exited()) << ended.describe();
  EXPECT_EQ(ended.status, 0) << ended.out;
  EXPECT_EQ(ended.out.find("sesame"), std::string::npos) << ended.out;
  EXPECT_TRUE(program.echo());
#endif
}

// The prompt names the owner a message block names: whatever bytes that line holds, none
// reaches the terminal as a control.
TEST_F(PassphraseTerminalTest, DecryptPromptShowsTheOwnerInert) {
#ifdef _WIN32
  GTEST_SKIP() << "a pseudo-terminal to type at, and signals: POSIX only (the Windows console: WindowsConsole)";
#else
  const std::string owner = "Eve\x1b]0;owned\x07\x1b[2J\rX\x9b" "31m";
  dir.write("block.msg", std::string(kestrel::kBeginInfoLine) + "\r\n" + owner + "\r\nkey\r\nvalue\r\n" +
                             std::string(kestrel::kBeginMessageLine) + "\r\nAAAA\r\n");
  CliOnTerminal program(dir.path(), {"decrypt", "block.msg"});
  ASSERT_TRUE(program.started());
  const std::string prompt =
      "Enter Secret PassPhrase to associated by : Eve\\x1b]0;owned\\x07\\x1b[2J\\x0dX\\x9b31m";
  ASSERT_TRUE(program.wait_for_output("PassPhrase: ")) << program.output();
  EXPECT_NE(program.output().find(prompt), std::string::npos) << program.output();
  for (const char control : {'\x1b', '\x07', '\x9b'})
    EXPECT_EQ(program.output().find(control), std::string::npos) << int(control);
  ASSERT_TRUE(program.wait_for_echo_off());
  ASSERT_TRUE(program.type("\x03"));
  const CliResult ended = program.wait_for_end();
  EXPECT_TRUE(!ended.exited() && ended.signal == SIGINT) << ended.describe();
  EXPECT_TRUE(program.echo());
#endif
}

}  // namespace
