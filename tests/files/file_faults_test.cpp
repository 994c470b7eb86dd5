// Failures of the file layer (a disk that fills, a source that cannot be read, a rename that
// fails) leave no partial output, never a half-replaced existing file, and keep the source.
#include "files/ekc_file.h"
#include "files/file_batch.h"
#include "files_test_support.h"

#include <gtest/gtest.h>

using namespace kestrel;
using namespace kestrel::test;

namespace {

const std::string kKey = "fault key";

TEST(FileFaults, DiskFullWhileEncryptingKeepsTheOldOutputAndTheSource) {
  ScratchFolder dir;
  write_file(dir / "a", random_bytes(300000, 1));
  write_file(dir / "a.ekc", "old output");
  FaultyFileSystem faulty;
  faulty.disk_room = 100000;
  EXPECT_EQ(error_text([&] { encrypt_file(faulty, dir / "a", kKey, true).commit(); }),
            "Disk full writing " + (dir / "a.ekc").string());
  EXPECT_EQ(dir.names(), (std::vector<std::string>{"a", "a.ekc"}));
  EXPECT_EQ(read_file(dir / "a.ekc"), "old output");
}

TEST(FileFaults, DiskFullWhileDecryptingKeepsTheOldOutputAndTheInput) {
  ScratchFolder dir;
  write_file(dir / "a", random_bytes(300000, 2));
  encrypt_file(LocalFileSystem::instance(), dir / "a", kKey, false).commit();
  write_file(dir / "a", "old output");
  FaultyFileSystem faulty;
  faulty.disk_room = 70000;
  EXPECT_EQ(error_text([&] { decrypt_file(faulty, dir / "a.ekc", kKey, true).commit(); }),
            "Disk full writing " + (dir / "a").string());
  EXPECT_EQ(dir.names(), (std::vector<std::string>{"a", "a.ekc"}));
  EXPECT_EQ(read_file(dir / "a"), "old output");
}

TEST(FileFaults, UnreadableSourcesWriteNothing) {
  for (const uint64_t readable : {0, 70000}) {
    SCOPED_TRACE(readable);
    ScratchFolder dir;
    write_file(dir / "a", random_bytes(200000, 3));
    encrypt_file(LocalFileSystem::instance(), dir / "a", kKey, false).commit();
    fs::rename(dir / "a.ekc", dir / "b.ekc");
    FaultyFileSystem faulty;
    faulty.unreadable = dir / "a";
    faulty.readable_bytes = readable;
    EXPECT_EQ(error_text([&] { encrypt_file(faulty, dir / "a", kKey, true).commit(); }),
              "I/O error reading " + (dir / "a").string());
    faulty.unreadable = dir / "b.ekc";
    EXPECT_EQ(error_text([&] { decrypt_file(faulty, dir / "b.ekc", kKey, true).commit(); }),
              "I/O error reading " + (dir / "b.ekc").string());
    faulty.unopenable = dir / "a";
    EXPECT_EQ(error_text([&] { encrypt_file(faulty, dir / "a", kKey, true).commit(); }),
              "Cannot open file " + (dir / "a").string());
    EXPECT_EQ(dir.names(), (std::vector<std::string>{"a", "b.ekc"}));
  }
}

TEST(FileFaults, FailedRenameKeepsTheSource) {
  ScratchFolder dir;
  write_file(dir / "a", "content");
  FaultyFileSystem faulty;
  faulty.fail_commit = 1;
  EXPECT_EQ(error_text([&] { encrypt_file(faulty, dir / "a", kKey, true).commit(); }),
            "Cannot create file " + (dir / "a.ekc").string());
  EXPECT_EQ(dir.names(), std::vector<std::string>{"a"});
}

// The disk fills during the second of three files: the first is done, the third untouched,
// whichever order the two workers finish in.
TEST(FileFaults, BatchStopsAtTheFileThatFailed) {
  ScratchFolder dir;
  write_file(dir / "f0", sample(1000, 1));
  write_file(dir / "f1", random_bytes(400000, 2));
  write_file(dir / "f2", sample(1000, 3));
  FaultyFileSystem faulty;
  faulty.disk_room = 300000;
  FileBatchOptions options;
  options.delete_source = true;
  options.threads = 2;
  options.file_system = &faulty;
  const FileBatchResult result = run_file_batch({dir / "f0", dir / "f1", dir / "f2"}, kKey, options);
  EXPECT_EQ(result.failed_index, 1u);
  EXPECT_EQ(result.files_done, 1u);
  EXPECT_EQ(result.message, "Disk full writing " + (dir / "f1.ekc").string());
  EXPECT_EQ(dir.names(), (std::vector<std::string>{"f0.ekc", "f1", "f2"}));
}

}  // namespace
