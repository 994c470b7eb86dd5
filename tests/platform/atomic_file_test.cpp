#include "platform/atomic_file.h"
#include "platform/exception.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/stat.h>

namespace fs = std::filesystem;
using kestrel::AtomicFile;

namespace {

class AtomicFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = fs::temp_directory_path() / ("kestrel_atomic_" + std::to_string(::getpid()) + "_" +
                                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  void TearDown() override { fs::remove_all(dir); }

  static std::string read(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  std::size_t entries() const { return static_cast<std::size_t>(std::distance(fs::directory_iterator(dir), {})); }

  fs::path dir;
};

TEST_F(AtomicFileTest, CommitReplacesTargetWithAllBytes) {
  const fs::path target = dir / "out.bin";
  std::ofstream(target) << "old";
  const std::string content("a\0b\r\n", 5);
  kestrel::write_file_atomically(target, content);
  EXPECT_EQ(read(target), content);
  EXPECT_EQ(entries(), 1u);
}

TEST_F(AtomicFileTest, WithoutCommitTheTargetAndFolderStayAsTheyWere) {
  const fs::path target = dir / "out.bin";
  std::ofstream(target) << "old";
  {
    AtomicFile file(target);
    file.write(std::string_view("new content"));
  }
  EXPECT_EQ(read(target), "old");
  EXPECT_EQ(entries(), 1u);
}

TEST_F(AtomicFileTest, OwnerOnlyFilesAreNotReadableByOthers) {
  const fs::path target = dir / "me.sec";
  kestrel::write_file_atomically(target, "secret", AtomicFile::Access::OwnerOnly);
  struct stat st {};
  ASSERT_EQ(::stat(target.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST_F(AtomicFileTest, MissingFolderIsReportedAsCannotCreate) {
  try {
    kestrel::write_file_atomically(dir / "no" / "such" / "file", "x");
    FAIL() << "expected an error";
  } catch (const kestrel::EInOutError& e) {
    EXPECT_NE(std::string(e.what()).find("Cannot create file"), std::string::npos);
  }
}

}  // namespace
