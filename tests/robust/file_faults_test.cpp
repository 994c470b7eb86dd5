// Faults across the .ekc flows, in both directions and with the source deleted after each
// file: a disk that fills at every single write of a batch, a source that disappears between
// listing and reading, a target folder that takes no new files, and a power cut (the real
// program killed with SIGKILL at random moments of a batch). After each, every file is either
// still there unchanged or has its complete, decryptable counterpart beside it.
#include "../files/files_test_support.h"
#include "case_folder.h"
#include "files/ekc_file.h"
#include "files/file_batch.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <map>
#include <memory>
#include <mutex>
#include <random>
#include <thread>

#ifndef _WIN32
#include <csignal>
#include <unistd.h>
#endif

namespace kestrel::robust {
namespace {

using test::random_bytes;
using test::read_file;

// The .ekc the desktop program wrote for a content, computed once per content.
std::string reference_ekc(const std::string& content, const std::string& key) {
  static std::map<std::pair<std::string, std::string>, std::string> made;
  static std::mutex mutex;
  std::lock_guard lock(mutex);
  auto it = made.find({content, key});
  if (it == made.end()) it = made.emplace(std::pair{content, key}, test::reference_ekc(content, key)).first;
  return it->second;
}
using test::sample;
using test::write_file;

const std::string kKey = "power cut key";

// A batch: names and contents (compressible, random, empty, larger than one buffer).
using Batch = std::map<std::string, std::string>;

Batch small_batch() {
  return {{"a.txt", sample(3000, 1)}, {"b.bin", random_bytes(150000, 2)}, {"c.empty", ""}, {"d.txt", sample(200000, 3)}};
}

// Decrypts an .ekc file with the library into a scratch folder and returns the content.
std::string decrypt_copy(const fs::path& ekc, const std::string& key) {
  const test::ScratchFolder check("robust_check");
  fs::copy_file(ekc, check / "x.ekc");
  try {
    decrypt_file(LocalFileSystem::instance(), check / "x.ekc", key, false).commit();
    return read_file(check / "x");
  } catch (const std::exception& e) {
    return std::string("(refused: ") + e.what() + ")";
  }
}

// Nothing lost: each entry is still there unchanged, or its counterpart is complete; and a
// counterpart under its final name is never partial. Encrypting, the counterpart is the
// .ekc (checked by decrypting it); decrypting, it is the plain file.
void expect_nothing_lost(const fs::path& dir, const Batch& batch, FileDirection direction, const std::string& context) {
  SCOPED_TRACE(context);
  for (const auto& [name, content] : batch) {
    const fs::path plain = dir / name;
    const fs::path ekc = dir / (name + ".ekc");
    if (direction == FileDirection::Encrypt) {
      const bool source_intact = fs::exists(plain) && read_file(plain) == content;
      const bool output_complete = fs::exists(ekc) && decrypt_copy(ekc, kKey) == content;
      EXPECT_TRUE(source_intact || output_complete) << name;
      if (fs::exists(ekc)) {
        EXPECT_TRUE(output_complete) << name << ".ekc is partial";
      }
      if (fs::exists(plain)) {
        EXPECT_TRUE(source_intact) << name << " changed";
      }
    } else {
      const bool input_intact = fs::exists(ekc) && read_file(ekc) == reference_ekc(content, kKey);
      const bool output_complete = fs::exists(plain) && read_file(plain) == content;
      EXPECT_TRUE(input_intact || output_complete) << name;
      if (fs::exists(plain)) {
        EXPECT_TRUE(output_complete) << name << " is partial";
      }
      if (fs::exists(ekc)) {
        EXPECT_TRUE(input_intact) << name << ".ekc changed";
      }
    }
  }
}

std::vector<fs::path> inputs(const fs::path& dir, const Batch& batch, FileDirection direction) {
  std::vector<fs::path> result;
  for (const auto& [file, content] : batch)
    result.push_back(dir / (direction == FileDirection::Encrypt ? file : file + ".ekc"));
  return result;
}

std::size_t leftover_temporaries(const fs::path& dir) {
  std::size_t count = 0;
  for (const auto& entry : fs::directory_iterator(dir))
    if (entry.path().extension() == ".tmp") ++count;
  return count;
}

class FileFaults : public ::testing::TestWithParam<FileDirection> {
 protected:
  FileDirection direction() const { return GetParam(); }

  // A fresh folder in the scratch folder holding the batch as sources of the given direction.
  fs::path lay_out(const std::string& name, const Batch& batch, FileDirection direction) const {
    const fs::path dir = scratch / name;
    fs::remove_all(dir);
    fs::create_directories(dir);
    for (const auto& [file, content] : batch) {
      if (direction == FileDirection::Encrypt) write_file(dir / file, content);
      else write_file(dir / (file + ".ekc"), reference_ekc(content, kKey));
    }
    return dir;
  }

  test::ScratchFolder scratch{"robust_faults"};
};

TEST_P(FileFaults, DiskFullAtEveryWriteAndEveryCommit) {
  const Batch batch = small_batch();
  test::FaultyFileSystem counting;
  {
    const fs::path dir = lay_out("count", batch, direction());
    FileBatchOptions options;
    options.direction = direction();
    options.file_system = &counting;
    ASSERT_TRUE(run_file_batch(inputs(dir, batch, direction()), kKey, options).ok());
  }
  ASSERT_GT(counting.writes(), batch.size());
  for (const unsigned threads : {1u, 2u}) {
    for (uint64_t n = 1; n <= counting.writes() + counting.commits(); ++n) {
      const bool at_commit = n > counting.writes();
      const std::string context = std::to_string(threads) + " threads, fault at " +
                                  (at_commit ? "commit " + std::to_string(n - counting.writes()) : "write " + std::to_string(n));
      const fs::path dir = lay_out("disk_full", batch, direction());
      test::FaultyFileSystem faulty;
      (at_commit ? faulty.fail_commit : faulty.fail_write) = at_commit ? n - counting.writes() : n;
      faulty.commit_failure = "I/O error writing";
      FileBatchOptions options;
      options.direction = direction();
      options.delete_source = true;
      options.threads = threads;
      options.file_system = &faulty;
      const FileBatchResult result = run_file_batch(inputs(dir, batch, direction()), kKey, options);
      EXPECT_FALSE(result.ok()) << context;
      EXPECT_NE(result.message.find(at_commit ? "I/O error writing" : "Disk full writing"), std::string::npos)
          << context << ": " << result.message;
      expect_nothing_lost(dir, batch, direction(), context);
      EXPECT_EQ(leftover_temporaries(dir), 0u) << context;
    }
  }
}

TEST_P(FileFaults, SourceVanishingBetweenListingAndReading) {
  const Batch batch = small_batch();
  for (std::size_t vanish = 0; vanish < batch.size(); ++vanish) {
    const fs::path dir = lay_out("vanish", batch, direction());
    const std::vector<fs::path> files = inputs(dir, batch, direction());
    test::FaultyFileSystem faulty;
    faulty.vanishing = files[vanish];
    FileBatchOptions options;
    options.direction = direction();
    options.delete_source = true;
    options.file_system = &faulty;
    const FileBatchResult result = run_file_batch(files, kKey, options);
    EXPECT_EQ(result.failed_index, vanish);
    EXPECT_EQ(result.files_done, vanish);
    EXPECT_EQ(result.message, "Cannot open file " + files[vanish].string());
    Batch kept = batch;
    kept.erase(std::next(kept.begin(), static_cast<std::ptrdiff_t>(vanish)));  // gone by another hand
    expect_nothing_lost(dir, kept, direction(), "vanished " + files[vanish].string());
  }
}

TEST_P(FileFaults, ReadOnlyTargetFolder) {
  const Batch batch = small_batch();
  const fs::path dir = lay_out("read_only", batch, direction());
  const std::vector<fs::path> files = inputs(dir, batch, direction());
  test::FaultyFileSystem faulty;
  faulty.read_only_folder = dir;
  FileBatchOptions options;
  options.direction = direction();
  options.delete_source = true;
  options.file_system = &faulty;
  const FileBatchResult result = run_file_batch(files, kKey, options);
  EXPECT_EQ(result.failed_index, 0u);
  EXPECT_EQ(result.files_done, 0u);
  expect_nothing_lost(dir, batch, direction(), "read-only folder");
  for (const fs::path& file : files) EXPECT_TRUE(fs::exists(file)) << file;

  // Without root rights a real read-only folder does the same through the program. (Windows
  // has no read-only folders: its read-only flag on a folder does not stop new files.)
#ifndef _WIN32
  if (::geteuid() != 0) {
    fs::permissions(dir, fs::perms::owner_read | fs::perms::owner_exec);
    std::vector<std::string> arguments{direction() == FileDirection::Encrypt ? "encrypt-files" : "decrypt-files",
                                       "--delete-source", "--passphrase-fd", "0"};
    for (const fs::path& file : files) arguments.push_back(file.string());
    const fs::path pass = dir.parent_path() / "pass";
    write_file(pass, kKey + "\n");
    const CliResult run = test::run_cli(
        arguments, CliOptions().in(dir.parent_path()).with_input_file(pass).with_time_limit(default_limit()));
    EXPECT_EQ(run.status, 1) << run.describe();
    fs::permissions(dir, fs::perms::owner_all);
    expect_nothing_lost(dir, batch, direction(), "read-only folder, real");
  }
#endif
}

// The real program with --delete-source, killed at a random moment of its run: a power cut
// for everything the program itself does. Leftover temporary files are allowed; lost or
// partial files are not.
TEST_P(FileFaults, PowerCutAtRandomPointsOfABatch) {
#ifdef _WIN32
  GTEST_SKIP() << "SIGKILL trials: POSIX only";
#else
  Batch batch;
  const std::size_t scale = under_sanitizer() ? 8 : 1;
  for (int i = 0; i < 6; ++i)
    batch["file" + std::to_string(i)] = i % 2 ? random_bytes(300000 / scale, 10 + i) : sample(600000 / scale, 20 + i);
  const fs::path pass = scratch / "pass";
  write_file(pass, kKey + "\n");
  auto start = [&](const fs::path& dir) {
    std::vector<std::string> arguments{direction() == FileDirection::Encrypt ? "encrypt-files" : "decrypt-files",
                                       "--delete-source", "--passphrase-file", pass.string()};
    for (const fs::path& file : inputs(dir, batch, direction())) arguments.push_back(file.filename().string());
    return std::make_unique<CliProcess>(arguments, CliOptions().in(dir).with_time_limit(default_limit()));
  };

  // How long a whole run takes, to spread the cuts over it.
  const fs::path full_dir = lay_out("power_full", batch, direction());
  const auto begin = std::chrono::steady_clock::now();
  const CliResult full = start(full_dir)->wait();
  ASSERT_EQ(full.status, 0) << full.describe();
  const auto whole = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - begin);

  std::mt19937 random(direction() == FileDirection::Encrypt ? 1234 : 4321);
  const int cuts = under_sanitizer() ? 6 : 16;
  int mid_batch = 0;  // cuts that left some files done and some not
  for (int cut = 0; cut < cuts; ++cut) {
    const fs::path dir = lay_out("power_cut", batch, direction());
    const auto delay = std::chrono::microseconds(random() % static_cast<uint64_t>(whole.count() + 1));
    const auto program = start(dir);
    std::this_thread::sleep_for(delay);
    program->kill(SIGKILL);
    const CliResult result = program->wait();
    EXPECT_TRUE(result.signal == SIGKILL || result.status == 0) << result.describe();
    expect_nothing_lost(dir, batch, direction(), "killed after " + std::to_string(delay.count()) + " us");
    std::size_t inputs_left = 0;
    for (const fs::path& file : inputs(dir, batch, direction())) inputs_left += fs::exists(file) ? 1 : 0;
    if (inputs_left > 0 && inputs_left < batch.size()) ++mid_batch;
  }
  std::printf("%d of %d cuts fell between the first and the last file of the batch\n", mid_batch, cuts);
#endif
}

INSTANTIATE_TEST_SUITE_P(BothDirections, FileFaults,
                         ::testing::Values(FileDirection::Encrypt, FileDirection::Decrypt),
                         [](const auto& info) { return info.param == FileDirection::Encrypt ? "Encrypt" : "Decrypt"; });

}  // namespace
}  // namespace kestrel::robust
