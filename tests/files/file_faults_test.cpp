// Failures of the file layer (a disk that fills, a source that cannot be read, a rename that
// fails) leave no partial output, never a half-replaced existing file, and keep the source.
#include "files/ekc_file.h"
#include "files/ekc_texts.h"
#include "files/file_batch.h"
#include "files_test_support.h"
#include "../platform/watchdog.h"

#include <gtest/gtest.h>

#include <random>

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

// A job on two threads stopped at a random point on either thread (a read or a cancel on the
// caller's, a write on the coder's when encrypting, on the caller's when decrypting) throws
// that failure's text once, writes nothing, keeps the source and ends: a hang would be caught
// by the watchdog.
TEST(FileFaults, TwoThreadJobsStoppedAtRandomPointsLeaveNothing) {
  const Watchdog watchdog;
  ScratchFolder dir;
  const std::string content = sample(700000, 9);  // several buffers each way
  write_file(dir / "a", content);
  encrypt_file(LocalFileSystem::instance(), dir / "a", kKey, false).commit();
  fs::rename(dir / "a.ekc", dir / "b.ekc");
  const std::string encrypted = read_file(dir / "b.ekc");
  std::mt19937 random(18);
  for (const bool encrypting : {true, false}) {
    const fs::path source = dir / (encrypting ? "a" : "b.ekc");
    const fs::path target = dir / (encrypting ? "a.ekc" : "b");
    const auto job = [&](FileSystem& file_system, const JobControl& control) {
      if (encrypting) return encrypt_file(file_system, source, kKey, true, control, 2);
      return decrypt_file(file_system, source, kKey, true, control, 2);
    };
    // How many writes and stop checks a whole job makes.
    FaultyFileSystem counting;
    uint64_t checks = 0;
    JobControl counted;
    counted.stop_requested = [&] { return ++checks, false; };
    job(counting, counted);  // not committed: nothing is put in place
    ASSERT_EQ(dir.names(), (std::vector<std::string>{"a", "b.ekc"}));
    ASSERT_GT(counting.writes(), 2u);

    for (int round = 0; round < 8; ++round) {
      FaultyFileSystem faulty;
      JobControl control;
      uint64_t stop_at = UINT64_MAX;
      std::string expected;
      switch (round % 3) {
        case 0:
          faulty.unreadable = source;
          faulty.readable_bytes = random() % fs::file_size(source);
          expected = "I/O error reading " + source.string();
          break;
        case 1:
          faulty.fail_write = 1 + random() % counting.writes();
          expected = "Disk full writing " + target.string();
          break;
        case 2:
          stop_at = 1 + random() % checks;
          expected = ekc_text::kCancelled;
          break;
      }
      uint64_t check = 0;
      control.stop_requested = [&] { return ++check >= stop_at; };
      const std::string context = std::string(encrypting ? "encrypt" : "decrypt") + ", round " + std::to_string(round);
      EXPECT_EQ(error_text([&] { job(faulty, control).commit(); }), expected) << context;
      EXPECT_EQ(dir.names(), (std::vector<std::string>{"a", "b.ekc"})) << context;
    }
  }
  EXPECT_TRUE(read_file(dir / "a") == content);
  EXPECT_TRUE(read_file(dir / "b.ekc") == encrypted);
}

}  // namespace
