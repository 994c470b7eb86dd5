// Passphrases from a file and from a descriptor: the first line, its line end removed, in a
// buffer sized once for the longest passphrase.
#include "cli/passphrase_input.h"
#include "platform/exception.h"
#include "support/scratch_folder.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace kestrel::cli {
namespace {

namespace fs = std::filesystem;

using namespace std::string_literals;

constexpr std::size_t kMaxPassphrase = 64 * 1024;

std::string read_with(const std::vector<std::string>& arguments) {
  CLI::App app;
  PassphraseInput input;
  input.add_options(app);
  std::vector<std::string> reversed(arguments.rbegin(), arguments.rend());
  app.parse(reversed);
  return input.read("unused prompt: ");
}

TEST(PassphraseSources, FirstLineOfAFileOrDescriptorInABufferSizedOnce) {
  const test::ScratchFolder dir;
  const fs::path file = dir / "passphrase";
  const struct {
    std::string bytes, passphrase;
  } cases[] = {
      {"sesame\n", "sesame"},
      {"sesame\r\nsecond line\n", "sesame"},
      {"sesame", "sesame"},
      {"sesame\r", "sesame\r"},  // only LF or CR LF ends a line
      {"", ""},
      {"\n", ""},
      {"a\0b\n"s, "a\0b"s},
      {std::string(kMaxPassphrase, 'p') + "\r\n", std::string(kMaxPassphrase, 'p')},
  };
  for (const auto& c : cases) {
    test::write_file(file, c.bytes);
    const std::string from_file = read_with({"--passphrase-file", file.string()});
    EXPECT_EQ(from_file, c.passphrase);
    // The buffer had room for the longest passphrase from the start, so it never moved and
    // left no shorter copy behind.
    EXPECT_GE(from_file.capacity(), kMaxPassphrase);

    const int fd = ::open(file.string().c_str(), O_RDONLY);
    ASSERT_GE(fd, 0);
    const std::string from_fd = read_with({"--passphrase-fd", std::to_string(fd)});
    ::close(fd);
    EXPECT_EQ(from_fd, c.passphrase);
    EXPECT_GE(from_fd.capacity(), kMaxPassphrase);
  }

  test::write_file(file, std::string(kMaxPassphrase + 1, 'p') + '\n');
  EXPECT_THROW(read_with({"--passphrase-file", file.string()}), Exception);
  fs::remove(file);
  EXPECT_THROW(read_with({"--passphrase-file", file.string()}), EInOutError);
}

}  // namespace
}  // namespace kestrel::cli
