/*
 * Tests write_file_atomically and AtomicFile inside a fresh scratch folder per test. A commit
 * replaces the target with every byte, and dropping an uncommitted AtomicFile leaves the old file
 * and no extra entry behind. On POSIX the resulting mode is checked: new files follow the umask,
 * replaced files keep their permission bits but lose set-id bits, and OwnerOnly files are 0600.
 * Concurrent writers must leave the process umask unchanged. A missing folder surfaces as
 * EInOutError mentioning "Cannot create file".
 */
#include "platform/atomic_file.h"
#include "platform/exception.h"
#include "support/owner_only.h"
#include "support/scratch_folder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <thread>
#include <vector>

#ifndef _WIN32
#include <sys/stat.h>
#endif

namespace fs = std::filesystem;
using kestrel::AtomicFile;

namespace {

class AtomicFileTest : public ::testing::Test {
 protected:
  static std::string read(const fs::path& p) { return kestrel::test::read_file(p); }
  // Counting folder entries shows whether a temporary file was left beside the target.
  std::size_t entries() const { return scratch.names().size(); }

  kestrel::test::ScratchFolder scratch;
  // Members initialise in declaration order, so dir can read scratch only because scratch is
  // declared first.
  const fs::path dir = scratch.path();
};

TEST_F(AtomicFileTest, CommitReplacesTargetWithAllBytes) {
  const fs::path target = dir / "out.bin";
  std::ofstream(target) << "old";
  // The length 5 keeps the embedded NUL, which a plain C string literal would cut off, so binary
  // bytes and CR LF are both checked.
  const std::string content("a\0b\r\n", 5);
  kestrel::write_file_atomically(target, content);
  EXPECT_EQ(read(target), content);
  // One entry means only the target is left, with no leftover temporary.
  EXPECT_EQ(entries(), 1u);
}

TEST_F(AtomicFileTest, WithoutCommitTheTargetAndFolderStayAsTheyWere) {
  const fs::path target = dir / "out.bin";
  std::ofstream(target) << "old";
  {
    // The object goes out of scope without a commit, so what it wrote must be discarded.
    AtomicFile file(target);
    file.write(std::string_view("new content"));
  }
  EXPECT_EQ(read(target), "old");
  EXPECT_EQ(entries(), 1u);
}

TEST_F(AtomicFileTest, OwnerOnlyFilesAreNotReadableByOthers) {
  const fs::path target = dir / "me.sec";
  kestrel::write_file_atomically(target, "secret", AtomicFile::Access::OwnerOnly);
  EXPECT_TRUE(kestrel::test::owner_only(target));
}

#ifndef _WIN32

// Sets the umask for one test and puts the old one back.
class ScopedUmask {
 public:
  explicit ScopedUmask(mode_t mask) : saved_(::umask(mask)) {}
  ~ScopedUmask() { ::umask(saved_); }
  ScopedUmask(const ScopedUmask&) = delete;
  ScopedUmask& operator=(const ScopedUmask&) = delete;

 private:
  mode_t saved_;
};

mode_t current_umask() {
  // The umask can only be read by setting it, so it is set to 0 and put back right away.
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return mask;
}

mode_t mode_of(const fs::path& path) {
  struct stat st {};
  EXPECT_EQ(::stat(path.c_str(), &st), 0) << path;
  // The 07777 mask keeps the permission, set-id and sticky bits and drops the file-type bits.
  return st.st_mode & 07777;
}

#endif

// New files follow the umask, a replaced file keeps its own mode whatever the umask, and a
// secret file is 0600 even when it replaces a file others could read.
TEST_F(AtomicFileTest, ModesOfNewReplacedAndOwnerOnlyFiles) {
#ifdef _WIN32
  GTEST_SKIP() << "POSIX modes and umask; Windows keeps a replaced file's attributes (WindowsFiles)";
#else
  struct Case {
    const char* name;
    int existing_mode;  // -1: no file there
    AtomicFile::Access access;
    mode_t umask;
    mode_t expected;
  };
  // New files expect 0666 with the umask bits cleared, e.g. 0666 & ~027 = 0640. Replaced files
  // keep their old mode under any umask, and OwnerOnly gives 0600 either way.
  const Case cases[] = {
      {"new under 022", -1, AtomicFile::Access::Normal, 022, 0644},
      {"new under 077", -1, AtomicFile::Access::Normal, 077, 0600},
      {"new under 027", -1, AtomicFile::Access::Normal, 027, 0640},
      {"replaces 0640 under 022", 0640, AtomicFile::Access::Normal, 022, 0640},
      {"replaces 0644 under 077", 0644, AtomicFile::Access::Normal, 077, 0644},
      {"replaces 0600 under 0", 0600, AtomicFile::Access::Normal, 0, 0600},
      {"replaces 0444 under 022", 0444, AtomicFile::Access::Normal, 022, 0444},
      {"secret, new under 0", -1, AtomicFile::Access::OwnerOnly, 0, 0600},
      {"secret replaces 0644", 0644, AtomicFile::Access::OwnerOnly, 022, 0600},
  };
  for (const Case& c : cases) {
    const fs::path target = dir / c.name;
    if (c.existing_mode >= 0) {
      std::ofstream(target) << "old";
      ASSERT_EQ(::chmod(target.c_str(), static_cast<mode_t>(c.existing_mode)), 0);
    }
    {
      ScopedUmask mask(c.umask);
      kestrel::write_file_atomically(target, "new", c.access);
      // The write itself must not leave the umask changed.
      EXPECT_EQ(current_umask(), c.umask) << c.name;
    }
    EXPECT_EQ(mode_of(target), c.expected) << c.name;
    EXPECT_EQ(read(target), "new") << c.name;
  }
#endif
}

// Threads write files at the same time under umask 077: each new file is 0600, and the umask
// is the same afterwards.
TEST_F(AtomicFileTest, FilesWrittenFromManyThreadsFollowTheUmask) {
#ifdef _WIN32
  GTEST_SKIP() << "POSIX umask: Windows has none";
#else
  ScopedUmask mask(077);
  constexpr int kThreads = 4, kFiles = 150;
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t)
    threads.emplace_back([this, t] {
      for (int i = 0; i < kFiles; ++i)
        kestrel::write_file_atomically(dir / ("t" + std::to_string(t) + "_" + std::to_string(i)), "x");
    });
  for (std::thread& thread : threads) thread.join();
  EXPECT_EQ(current_umask(), 077u);
  int wrong = 0;
  // Under umask 077 each new file should be 0666 & ~077 = 0600, so any other mode counts as wrong.
  for (const auto& entry : fs::directory_iterator(dir)) wrong += mode_of(entry.path()) != 0600;
  EXPECT_EQ(wrong, 0);
  // 4 × 150 = 600 entries means every write landed and no temporary was left.
  EXPECT_EQ(entries(), std::size_t{kThreads * kFiles});
#endif
}

// Only the permission bits of a replaced file are carried over, never its set-id bits.
TEST_F(AtomicFileTest, SetIdBitsOfAReplacedFileAreDropped) {
#ifdef _WIN32
  GTEST_SKIP() << "POSIX set-id bits: Windows has none";
#else
  const fs::path target = dir / "tool";
  std::ofstream(target) << "old";
  ASSERT_EQ(::chmod(target.c_str(), 04755), 0);
  kestrel::write_file_atomically(target, "new");
  // 04755 loses its set-user-id bit and keeps 0755.
  EXPECT_EQ(mode_of(target), 0755u);
#endif
}

TEST_F(AtomicFileTest, MissingFolderIsReportedAsCannotCreate) {
  try {
    kestrel::write_file_atomically(dir / "no" / "such" / "file", "x");
    // Reached only if the write returned instead of throwing.
    FAIL() << "expected an error";
  } catch (const kestrel::EInOutError& e) {
    EXPECT_NE(std::string(e.what()).find("Cannot create file"), std::string::npos);
  }
}

}  // namespace
