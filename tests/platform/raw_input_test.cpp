// Raw input takes what the caller asks for and nothing more from a descriptor that others
// share; a file that cannot be opened is refused in the usual words.
#include "platform/exception.h"
#include "platform/raw_input.h"

#include <gtest/gtest.h>

#include <string>
#include <unistd.h>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#endif

namespace kestrel {
namespace {

TEST(RawInput, LeavesWhatFollowsForTheNextReader) {
  int pipe_ends[2];
#ifdef _WIN32
  ASSERT_EQ(::_pipe(pipe_ends, 4096, _O_BINARY), 0);
#else
  ASSERT_EQ(::pipe(pipe_ends), 0);
#endif
  const std::string sent = "first line\nwhat the next reader gets";
  ASSERT_EQ(::write(pipe_ends[1], sent.data(), sent.size()), static_cast<ssize_t>(sent.size()));
  ::close(pipe_ends[1]);
  {
    RawInput input(pipe_ends[0]);
    std::string line;
    for (uint8_t byte = 0; input.get(byte) && byte != '\n';) line += static_cast<char>(byte);
    EXPECT_EQ(line, "first line");
  }
  char rest[64] = {};
  const ssize_t n = ::read(pipe_ends[0], rest, sizeof rest);  // still open: borrowed, not closed
  ::close(pipe_ends[0]);
  EXPECT_EQ(std::string(rest, n > 0 ? static_cast<std::size_t>(n) : 0), "what the next reader gets");
}

TEST(RawInput, AFileThatCannotBeOpened) {
  try {
    RawInput input(std::filesystem::path("/nonexistent/kestrel/passphrase"));
    ADD_FAILURE() << "opened";
  } catch (const EInOutError& e) {
    EXPECT_STREQ(e.what(), "Cannot open file /nonexistent/kestrel/passphrase");
  }
}

}  // namespace
}  // namespace kestrel
