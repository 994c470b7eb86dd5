// The real file layer: only regular files are read, and opening anything else never blocks;
// contents of every size around the buffers go through whole, and only a committed output
// appears.
#include "files/file_system.h"
#include "files_test_support.h"
#include "platform/exception.h"
#include "support/scratch_folder.h"
#include "support/test_fifo.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace fs = std::filesystem;

namespace {

TEST(LocalFileSystem, RefusesFifosAndFoldersWithoutWaiting) {
  const kestrel::test::ScratchFolder dir;
  fs::create_directories(dir / "folder");
  const kestrel::test::TestFifo pipe(dir.path(), "pipe");
  ASSERT_TRUE(pipe.made());

  auto& files = kestrel::LocalFileSystem::instance();
  // Without a writer, a blocking open of the FIFO would wait forever.
  EXPECT_THROW(files.open_input(pipe.path()), kestrel::EInOutError);
  EXPECT_THROW(files.open_input(dir / "folder"), kestrel::EInOutError);
  EXPECT_THROW(files.open_input(dir / "missing"), kestrel::EInOutError);
}

TEST(LocalFileSystem, ContentsAroundTheBufferSizeGoThroughWhole) {
  auto& files = kestrel::LocalFileSystem::instance();
  for (const std::size_t size : {0, 1, 65535, 65536, 65537, 200001}) {
    SCOPED_TRACE(size);
    kestrel::test::ScratchFolder dir;
    const std::string content = kestrel::test::random_bytes(size, static_cast<uint32_t>(size));
    const auto* bytes = reinterpret_cast<const uint8_t*>(content.data());
    {
      auto output = files.create_output(dir / "f");
      // Pieces of both kinds, and a flush in the middle that lets the buffer go.
      for (std::size_t at = 0; at < size;) {
        if (at % 3 == 0) {
          output->put(bytes[at++]);
          continue;
        }
        const std::size_t n = std::min<std::size_t>(1000, size - at);
        output->put(std::span(bytes + at, n));
        at += n;
        if (at > size / 2 && at - n <= size / 2) output->flush();
      }
      EXPECT_FALSE(fs::exists(dir / "f"));
      output->commit();
    }
    EXPECT_TRUE(kestrel::test::read_file(dir / "f") == content);

    auto input = files.open_input(dir / "f");
    EXPECT_EQ(input->size(), size);
    std::string read_back;
    std::vector<uint8_t> piece(777);
    for (std::size_t n; (n = input->read(piece)) != 0;) read_back.append(piece.begin(), piece.begin() + static_cast<std::ptrdiff_t>(n));
    EXPECT_TRUE(read_back == content);
  }
}

TEST(LocalFileSystem, AnUncommittedOutputLeavesNothing) {
  kestrel::test::ScratchFolder dir;
  kestrel::test::write_file(dir / "f", "old");
  {
    auto output = kestrel::LocalFileSystem::instance().create_output(dir / "f");
    const std::string content = kestrel::test::random_bytes(100000, 1);
    output->put(std::span(reinterpret_cast<const uint8_t*>(content.data()), content.size()));
    output->flush();
  }
  EXPECT_EQ(dir.names(), std::vector<std::string>{"f"});
  EXPECT_EQ(kestrel::test::read_file(dir / "f"), "old");
}

}  // namespace
