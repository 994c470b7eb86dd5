// The real file layer: only regular files are read, and opening anything else never blocks.
#include "files/file_system.h"
#include "platform/exception.h"
#include "support/scratch_folder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sys/stat.h>

namespace fs = std::filesystem;

namespace {

TEST(LocalFileSystem, RefusesFifosAndFoldersWithoutWaiting) {
  const kestrel::test::ScratchFolder dir;
  fs::create_directories(dir / "folder");
  ASSERT_EQ(::mkfifo((dir / "pipe").c_str(), 0600), 0);

  auto& files = kestrel::LocalFileSystem::instance();
  // Without a writer, a blocking open of the FIFO would wait forever.
  EXPECT_THROW(files.open_input(dir / "pipe"), kestrel::EInOutError);
  EXPECT_THROW(files.open_input(dir / "folder"), kestrel::EInOutError);
  EXPECT_THROW(files.open_input(dir / "missing"), kestrel::EInOutError);
}

}  // namespace
