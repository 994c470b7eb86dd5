// The real file layer: only regular files are read, and opening anything else never blocks.
#include "files/file_system.h"
#include "platform/exception.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

TEST(LocalFileSystem, RefusesFifosAndFoldersWithoutWaiting) {
  const fs::path dir = fs::temp_directory_path() / ("kestrel_local_fs_" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir / "folder");
  ASSERT_EQ(::mkfifo((dir / "pipe").c_str(), 0600), 0);

  auto& files = kestrel::LocalFileSystem::instance();
  // Without a writer, a blocking open of the FIFO would wait forever.
  EXPECT_THROW(files.open_input(dir / "pipe"), kestrel::EInOutError);
  EXPECT_THROW(files.open_input(dir / "folder"), kestrel::EInOutError);
  EXPECT_THROW(files.open_input(dir / "missing"), kestrel::EInOutError);
  fs::remove_all(dir);
}

}  // namespace
