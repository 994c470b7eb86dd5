// Batches: in parallel with the results of a one-at-a-time run, in list order as far as the
// first failure, entries touching the same paths kept in order, progress and cancelling, and
// which files run on two threads.
#include "files/ekc_file.h"
#include "files/ekc_texts.h"
#include "files/file_batch.h"
#include "files_test_support.h"
#include "../platform/watchdog.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <functional>
#ifndef _WIN32
#include <sys/stat.h>
#endif

using namespace kestrel;
using namespace kestrel::test;

namespace {

// Passphrase for every run in this file unless a test passes another. In the wrong-key test, entry
// f2 is encrypted with "another key" so that decrypting it with this one fails.
const std::string kKey = "batch passphrase";

// Builds options from only direction, delete_source and threads, with threads defaulting to 2.
// Progress, cancel, on_file_started and the file system stay at their defaults, so runs made
// through this helper use the real file layer.
FileBatchResult run(const std::vector<fs::path>& files, FileDirection direction, bool delete_source,
                    unsigned threads = 2, const std::string& key = kKey) {
  FileBatchOptions options;
  options.direction = direction;
  options.delete_source = delete_source;
  options.threads = threads;
  return run_file_batch(files, key, options);
}

// Folder one is encrypted on one thread with its sources kept, and folder two on two threads with
// its sources deleted. Equal outputs show that running in parallel changes no byte.
TEST(FileBatch, ParallelRunGivesTheSameFilesAsOneAtATime) {
  ScratchFolder one, two;
  std::vector<fs::path> files_one, files_two;
  uint64_t total = 0;
  for (std::size_t i = 0; i < 6; ++i) {
    // Sizes are 1000, 24000, 47000, 70000, 93000 and 116000 bytes, so total ends as 351000.
    const std::string content = sample(1000 + i * 23000, static_cast<uint32_t>(i));
    total += content.size();
    const std::string name = "f" + std::to_string(i);
    write_file(one / name, content);
    write_file(two / name, content);
    files_one.push_back(one / name);
    files_two.push_back(two / name);
  }
  // One-at-a-time baseline; its sources stay, so folder one later also serves as the reference for
  // decryption.
  ASSERT_TRUE(run(files_one, FileDirection::Encrypt, false, 1).ok());

  FileBatchOptions options;
  options.direction = FileDirection::Encrypt;
  options.delete_source = true;
  options.threads = 2;
  uint64_t last_done = 0, last_total = 0;
  std::vector<std::size_t> started;
  // Progress must never go backwards, even with two workers reporting. Only the last pair is kept,
  // for the checks after the run.
  options.on_progress = [&](uint64_t done, uint64_t of) {
    EXPECT_GE(done, last_done);
    last_done = done;
    last_total = of;
  };
  // Records each index as its file starts; only the count is checked here, not the order.
  options.on_file_started = [&](std::size_t index) { started.push_back(index); };
  const FileBatchResult result = run_file_batch(files_two, kKey, options);
  ASSERT_TRUE(result.ok()) << result.message;
  EXPECT_EQ(result.files_done, 6u);
  // Progress counts source bytes: the final done and total both equal the summed plain sizes, not
  // the sizes of the .ekc files.
  EXPECT_EQ(last_done, total);
  EXPECT_EQ(last_total, total);
  // One start report per entry, none repeated or dropped.
  EXPECT_EQ(started.size(), 6u);

  std::vector<fs::path> encrypted;
  for (std::size_t i = 0; i < 6; ++i) {
    const std::string name = "f" + std::to_string(i) + ".ekc";
    EXPECT_TRUE(read_file(one / name) == read_file(two / name)) << name;
    // delete_source removed each plain file once its output was in place.
    EXPECT_FALSE(fs::exists(two / ("f" + std::to_string(i))));
    encrypted.push_back(two / name);
  }
  // Decrypts folder two's outputs with delete. The results must match folder one's kept originals.
  ASSERT_TRUE(run(encrypted, FileDirection::Decrypt, true).ok());
  for (std::size_t i = 0; i < 6; ++i) {
    const std::string name = "f" + std::to_string(i);
    EXPECT_TRUE(read_file(one / name) == read_file(two / name)) << name;
  }
  // Only the six decrypted files remain, so every .ekc was deleted after decryption.
  EXPECT_EQ(two.names().size(), 6u);
}

// With delete on, entry 0 encrypts and removes a, so entry 2 (a again) cannot open it. The batch
// stops there: files_done counts only entries 0 and 1, and c is left unencrypted.
TEST(FileBatch, FileListedTwiceWithDeleteStopsAtTheSecondEntry) {
  ScratchFolder dir;
  for (const char* name : {"a", "b", "c"}) write_file(dir / name, std::string(3000, *name));
  const FileBatchResult result = run({dir / "a", dir / "b", dir / "a", dir / "c"}, FileDirection::Encrypt, true);
  EXPECT_EQ(result.failed_index, 2u);
  EXPECT_EQ(result.files_done, 2u);
  EXPECT_EQ(result.message, "Cannot open file " + (dir / "a").string());
  // c keeps its plain name because nothing after the first failure is put in place.
  EXPECT_EQ(dir.names(), (std::vector<std::string>{"a.ekc", "b.ekc", "c"}));
}

// Encrypting always appends .ekc, even to a name that already ends in it, and each decryption
// strips exactly one. Two rounds each way give back the original bytes.
TEST(FileBatch, EncryptedTwiceAndBack) {
  ScratchFolder dir;
  const std::string content = sample(20000);
  write_file(dir / "a", content);
  ASSERT_TRUE(run({dir / "a"}, FileDirection::Encrypt, true).ok());
  ASSERT_TRUE(run({dir / "a.ekc"}, FileDirection::Encrypt, true).ok());
  EXPECT_EQ(dir.names(), std::vector<std::string>{"a.ekc.ekc"});
  ASSERT_TRUE(run({dir / "a.ekc.ekc"}, FileDirection::Decrypt, true).ok());
  EXPECT_EQ(dir.names(), std::vector<std::string>{"a.ekc"});
  ASSERT_TRUE(run({dir / "a.ekc"}, FileDirection::Decrypt, true).ok());
  EXPECT_EQ(dir.names(), std::vector<std::string>{"a"});
  EXPECT_TRUE(read_file(dir / "a") == content);
}

// a.ekc is encrypted to a.ekc.ekc before a replaces a.ekc, whichever worker is faster.
TEST(FileBatch, EntriesSharingAPathKeepListOrder) {
  // a.ekc will be both the source of entry 0 and the output of entry 1, so the order of reading
  // and replacing decides the result.
  ScratchFolder dir;
  write_file(dir / "a", "new a");
  // The old file is encrypted and renamed to a.ekc, making it a real .ekc whose bytes differ from
  // what encrypting a produces.
  write_file(dir / "old", std::string(200000, 'o'));
  ASSERT_TRUE(run({dir / "old"}, FileDirection::Encrypt, false).ok());
  fs::rename(dir / "old.ekc", dir / "a.ekc");
  const std::string old_ekc = read_file(dir / "a.ekc");

  // Afterwards a.ekc comes from a, a.ekc.ekc comes from the old a.ekc, and old remains from the
  // earlier run, which kept its source.
  ASSERT_TRUE(run({dir / "a.ekc", dir / "a"}, FileDirection::Encrypt, true).ok());
  EXPECT_EQ(dir.names(), (std::vector<std::string>{"a.ekc", "a.ekc.ekc", "old"}));
  // Decrypting a.ekc.ekc without delete overwrites a.ekc. Equality with old_ekc proves entry 0
  // read the old a.ekc before entry 1 replaced it.
  ASSERT_TRUE(run({dir / "a.ekc.ekc"}, FileDirection::Decrypt, false).ok());
  EXPECT_TRUE(read_file(dir / "a.ekc") == old_ekc);
}

// f2 alone is encrypted under another key. Decrypting all four reports index 2: f0 and f1 are
// decrypted and their .ekc files removed, while f2.ekc and f3.ekc stay as they were. A wrong key
// is a failure, not a cancel.
TEST(FileBatch, WrongKeyIsReportedForTheFirstAffectedFileWithEarlierFilesDone) {
  ScratchFolder dir;
  std::vector<fs::path> inputs;
  for (int i = 0; i < 4; ++i) {
    const std::string name = "f" + std::to_string(i);
    write_file(dir / name, sample(30000, static_cast<uint32_t>(i)));
    // Encrypted one file at a time on one thread with delete, so only the .ekc files are left as
    // inputs.
    ASSERT_TRUE(run({dir / name}, FileDirection::Encrypt, true, 1, i == 2 ? "another key" : kKey).ok());
    inputs.push_back(dir / (name + ".ekc"));
  }
  const FileBatchResult result = run(inputs, FileDirection::Decrypt, true);
  EXPECT_EQ(result.failed_index, 2u);
  EXPECT_EQ(result.files_done, 2u);
  EXPECT_EQ(result.message, "Your decrypt key is wrong!");
  EXPECT_FALSE(result.cancelled);
  EXPECT_EQ(dir.names(), (std::vector<std::string>{"f0", "f1", "f2.ekc", "f3.ekc"}));
}

// Encryption used the 16-byte default key. On decryption a 57-byte key is one byte past the range
// the message names; it is refused at entry 0 and the .ekc is kept.
TEST(FileBatch, KeyLongerThan56OnDecryption) {
  ScratchFolder dir;
  write_file(dir / "f", "text");
  ASSERT_TRUE(run({dir / "f"}, FileDirection::Encrypt, true).ok());
  const FileBatchResult result = run({dir / "f.ekc"}, FileDirection::Decrypt, true, 2, std::string(57, 'k'));
  EXPECT_EQ(result.failed_index, 0u);
  EXPECT_EQ(result.message, "Blowfish: Key must be between 1 and 56 bytes");
  EXPECT_EQ(dir.names(), std::vector<std::string>{"f.ekc"});
}

// Direction and threads are left at their defaults. The three 300000-byte random files give the
// run progress to report before any file finishes.
TEST(FileBatch, CancelLeavesTheFilesInProgressUntouched) {
  ScratchFolder dir;
  std::vector<fs::path> files;
  for (int i = 0; i < 3; ++i) {
    files.push_back(dir / ("f" + std::to_string(i)));
    write_file(files.back(), random_bytes(300000, static_cast<uint32_t>(i)));
  }
  std::atomic<bool> cancel{false};
  FileBatchOptions options;
  options.delete_source = true;
  options.cancel = &cancel;
  // The very first progress report requests the cancel. No file may be finished or have its source
  // deleted, and no output may appear.
  options.on_progress = [&](uint64_t, uint64_t) { cancel = true; };
  const FileBatchResult result = run_file_batch(files, kKey, options);
  EXPECT_TRUE(result.cancelled);
  EXPECT_EQ(result.message, ekc_text::kCancelled);
  EXPECT_EQ(result.files_done, 0u);
  EXPECT_EQ(dir.names(), (std::vector<std::string>{"f0", "f1", "f2"}));
}

// Something else changes a source between its reading and its deletion: the output is in
// place, the source stays with its new content, and the run names it.
TEST(FileBatch, SourceChangedAfterItWasReadIsKept) {
  // Each case pairs a label with an action that runs on the source just before the file system
  // would remove it.
  struct Change {
    const char* what;
    std::function<void(const fs::path&)> apply;  // nullptr: left alone
  };
  const Change changes[] = {
      {"left alone", nullptr},
      {"replaced by a copy", [](const fs::path& path) {
         // Writes a copy and renames it over the source, leaving the bytes identical. The test
         // still expects the source to be reported as changed, so the check cannot rest on content
         // alone.
         const std::string copy = path.string() + ".copy";
         write_file(copy, read_file(path));
         fs::rename(copy, path);
       }},
      {"rewritten in place, same size", [](const fs::path& path) {
         // Keeps the time from before the rewrite so it can be set one second later; the size
         // stays at 20000.
         const auto modified = fs::last_write_time(path);
         std::string content = read_file(path);
         // A bitwise not always changes the byte.
         content[0] = static_cast<char>(~content[0]);
         // in|out opens without truncating, so the same number of bytes overwrite the file in
         // place.
         std::ofstream(path, std::ios::binary | std::ios::in | std::ios::out) << content;
         // The clock may not have moved since the file was read.
         fs::last_write_time(path, modified + std::chrono::seconds(1));
       }},
      {"grown", [](const fs::path& path) { std::ofstream(path, std::ios::binary | std::ios::app) << "more"; }},
  };
  // One folder serves all eight rounds; plain and its .ekc are removed at the end of each round.
  ScratchFolder dir;
  for (const FileDirection direction : {FileDirection::Encrypt, FileDirection::Decrypt}) {
    for (const Change& change : changes) {
      const bool encrypting = direction == FileDirection::Encrypt;
      const std::string label = std::string(encrypting ? "encrypt, " : "decrypt, ") + change.what;
      const std::string content = sample(20000, 7);
      const fs::path plain = dir / "plain";
      write_file(plain, content);
      fs::path source = plain;
      if (!encrypting) {
        // The source is deleted here, so decryption must create plain afresh from plain.ekc.
        encrypt_file(LocalFileSystem::instance(), plain, kKey, true).commit();
        source = encrypted_name(plain);
      }
      std::string changed;
      FaultyFileSystem faulty;
      // The hook sees the path about to be deleted, which is the source. It applies the change and
      // records the bytes the source is left with.
      faulty.before_remove = [&](const fs::path& path) {
        if (!change.apply) return;
        change.apply(path);
        changed = read_file(path);
      };
      FileBatchOptions options;
      options.direction = direction;
      options.delete_source = true;
      options.file_system = &faulty;
      const FileBatchResult result = run_file_batch({source}, kKey, options);

      // A kept source does not make the run fail.
      ASSERT_TRUE(result.ok()) << label << ": " << result.message;
      EXPECT_EQ(result.files_done, 1u) << label;
      // The output still matches what the content read before the change should give.
      if (encrypting)
        EXPECT_TRUE(read_file(encrypted_name(plain)) == reference_ekc(content, kKey)) << label;
      else
        EXPECT_TRUE(read_file(plain) == content) << label;
      if (change.apply) {
        // Each kept source is reported as its path plus this fixed wording.
        EXPECT_EQ(result.kept_sources,
                  std::vector<std::string>{source.string() + " : changed after it was read, so it was kept, not deleted"})
            << label;
        ASSERT_TRUE(fs::exists(source)) << label;
        EXPECT_TRUE(read_file(source) == changed) << label;
      } else {
        EXPECT_TRUE(result.kept_sources.empty()) << label;
        EXPECT_FALSE(fs::exists(source)) << label;
      }
      // remove on a missing path returns false without throwing, so this cleanup suits both
      // directions.
      fs::remove(plain);
      fs::remove(encrypted_name(plain));
    }
  }
}

#ifndef _WIN32
// umask can only be read by setting it, so it is set to 0 and then put straight back.
mode_t current_umask() {
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return mask;
}
#endif

// Workers write their outputs at the same time; each output gets its mode from the umask as
// it is, and nobody changes the umask on the way.
TEST(FileBatch, ParallelOutputsUnderUmask077AreOwnerOnly) {
#ifdef _WIN32
  GTEST_SKIP() << "POSIX umask: Windows has none";
#else
  // Sets 077 for the test and restores the saved mask on scope exit, even when an ASSERT returns
  // early.
  struct RestoreUmask {
    mode_t saved = ::umask(077);
    ~RestoreUmask() { ::umask(saved); }
  } restore;
  ScratchFolder dir;
  std::vector<fs::path> plain, encrypted;
  // Small files: the files are created about as often as the workers can.
  for (int i = 0; i < 16; ++i) {
    plain.push_back(dir / ("f" + std::to_string(i)));
    encrypted.push_back(encrypted_name(plain.back()));
    // Sizes 0 to 15 bytes, including an empty file.
    write_file(plain.back(), sample(static_cast<std::size_t>(i), static_cast<uint32_t>(i)));
  }
  // Under umask 077 only the owner's bits survive, and an exact 0600 also requires the outputs to
  // be created readable and writable without execute.
  const auto expect_owner_only = [](const std::vector<fs::path>& outputs, int round) {
    for (const fs::path& output : outputs) {
      struct stat st {};
      ASSERT_EQ(::stat(output.c_str(), &st), 0) << output;
      EXPECT_EQ(st.st_mode & 0777, 0600u) << output << " in round " << round;
    }
  };
  // Each round encrypts all 16 files on 16 threads and decrypts them back, both with delete, so
  // every round starts again from the plain files.
  for (int round = 0; round < 4; ++round) {
    ASSERT_TRUE(run(plain, FileDirection::Encrypt, true, 16).ok());
    expect_owner_only(encrypted, round);
    EXPECT_EQ(current_umask(), 077u) << "round " << round;
    ASSERT_TRUE(run(encrypted, FileDirection::Decrypt, true, 16).ok());
    expect_owner_only(plain, round);
    EXPECT_EQ(current_umask(), 077u) << "round " << round;
  }
#endif
}

// An empty list succeeds with nothing done.
TEST(FileBatch, EmptyListDoesNothing) {
  const FileBatchResult result = run({}, FileDirection::Encrypt, true);
  EXPECT_TRUE(result.ok());
  EXPECT_EQ(result.files_done, 0u);
}

// Which entries run on two threads (file_batch.h): the tail of a batch, a file with more bytes
// than the other unfinished ones, and never one with a single thread in all.
TEST(FileBatch, TailAndDominantFilesRunOnTwoThreads) {
  struct Case {
    const char* what;
    std::vector<std::size_t> sizes;
    unsigned threads;
    std::vector<unsigned> expected;
  };
  const Case cases[] = {
      {"one file", {100000}, 2, {2}},
      {"one file, one thread", {100000}, 1, {1}},
      {"equal files: the last one is the tail", {30000, 30000, 30000, 30000}, 2, {1, 1, 1, 2}},
      {"equal files, one thread", {30000, 30000, 30000}, 1, {1, 1, 1}},
      {"big file first", {400000, 20000, 20000, 20000}, 2, {2, 1, 1, 2}},
      {"three threads: the last two are the tail", {30000, 30000, 30000, 30000}, 3, {1, 1, 2, 2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScratchFolder dir;
    std::vector<fs::path> files;
    for (std::size_t i = 0; i < c.sizes.size(); ++i) {
      files.push_back(dir / ("f" + std::to_string(i)));
      write_file(files.back(), random_bytes(c.sizes[i], static_cast<uint32_t>(i)));
    }
    const FileBatchResult result = run(files, FileDirection::Encrypt, false, c.threads);
    ASSERT_TRUE(result.ok()) << result.message;
    EXPECT_EQ(result.threads, c.expected);
    // Every output equals the reference .ekc, whichever thread count was used.
    for (const fs::path& file : files) EXPECT_TRUE(read_file(encrypted_name(file)) == reference_ekc(read_file(file), kKey));
  }
}

// A big first file on two threads while the small ones run beside it: outputs are put in
// place and sources deleted strictly in list order, and every file is reported as started.
TEST(FileBatch, BigFileFirstStillFinishesInListOrder) {
  ScratchFolder dir;
  std::vector<fs::path> files;
  std::vector<std::string> contents;
  for (std::size_t i = 0; i < 6; ++i) {
    files.push_back(dir / ("f" + std::to_string(i)));
    // One 600000-byte file followed by five 3000-byte ones.
    contents.push_back(sample(i == 0 ? 600000 : 3000, static_cast<uint32_t>(i)));
    write_file(files.back(), contents.back());
  }
  for (const FileDirection direction : {FileDirection::Encrypt, FileDirection::Decrypt}) {
    const bool encrypting = direction == FileDirection::Encrypt;
    std::vector<fs::path> inputs = files;
    if (!encrypting)
      for (fs::path& input : inputs) input = encrypted_name(input);
    FaultyFileSystem faulty;
    std::vector<fs::path> removed;
    faulty.before_remove = [&](const fs::path& path) { removed.push_back(path); };
    std::vector<std::size_t> started;
    FileBatchOptions options;
    options.direction = direction;
    options.delete_source = true;
    options.threads = 2;
    options.file_system = &faulty;
    options.on_file_started = [&](std::size_t index) { started.push_back(index); };
    const FileBatchResult result = run_file_batch(inputs, kKey, options);
    ASSERT_TRUE(result.ok()) << result.message;
    EXPECT_EQ(result.files_done, 6u);
    EXPECT_EQ(result.threads.front(), 2u);
    // The recorded removals must equal the input list exactly, which proves deletions happened in
    // list order.
    EXPECT_EQ(removed, inputs);
    // Start order is free, so the indices are sorted before checking that each appears exactly
    // once.
    std::sort(started.begin(), started.end());
    EXPECT_EQ(started, (std::vector<std::size_t>{0, 1, 2, 3, 4, 5}));
  }
  // After both passes every plain file is back with its original bytes.
  for (std::size_t i = 0; i < files.size(); ++i) EXPECT_TRUE(read_file(files[i]) == contents[i]) << i;
}

// The first failure in list order is the one reported, whether it happens in a file on two
// threads or beside one; nothing after it is kept.
TEST(FileBatch, FirstFailureIsReportedWithTwoThreadFiles) {
  struct Case {
    const char* what;
    std::vector<std::size_t> sizes;
    std::size_t unreadable;  // this entry fails after 1000 bytes
    std::size_t first_failure;
  };
  const Case cases[] = {
      {"the big first file fails", {500000, 3000, 3000, 3000}, 0, 0},
      {"a small file fails beside the big one", {500000, 3000, 3000, 3000}, 2, 2},
      {"the tail fails", {30000, 30000, 30000}, 2, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A new watchdog for each case catches a run that hangs after the failure.
    const Watchdog watchdog;
    ScratchFolder dir;
    std::vector<fs::path> files;
    for (std::size_t i = 0; i < c.sizes.size(); ++i) {
      files.push_back(dir / ("f" + std::to_string(i)));
      write_file(files.back(), random_bytes(c.sizes[i], static_cast<uint32_t>(i)));
    }
    FaultyFileSystem faulty;
    // Only this path fails; the others read normally.
    faulty.unreadable = files[c.unreadable];
    faulty.readable_bytes = 1000;
    FileBatchOptions options;
    options.delete_source = true;
    options.threads = 2;
    options.file_system = &faulty;
    const FileBatchResult result = run_file_batch(files, kKey, options);
    EXPECT_EQ(result.failed_index, c.first_failure);
    EXPECT_EQ(result.files_done, c.first_failure);
    EXPECT_EQ(result.message, "I/O error reading " + files[c.unreadable].string());
    std::vector<std::string> expected;
    for (std::size_t i = 0; i < files.size(); ++i)
      expected.push_back("f" + std::to_string(i) + (i < c.first_failure ? ".ekc" : ""));
    EXPECT_EQ(dir.names(), expected);
  }
}

}  // namespace
