// encrypt-files and decrypt-files run as the real program in a fresh folder: a folder of files
// there and back with --delete-source, the first failure ending the run with exit 1 and the
// earlier files done, the passphrase from a file, a descriptor or the terminal (typed twice
// for encryption, never echoed), the progress bar only on a terminal, and --threads.
#include "support/cli_runner.h"
#include "support/scratch_folder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace fs = std::filesystem;

namespace {

#ifndef _WIN32
using kestrel::test::CliOnTerminal;
#endif
using kestrel::test::CliOptions;
using kestrel::test::CliResult;
using kestrel::test::read_file;

// Each test works in root / "work", a folder holding only the files it writes, while passphrase
// files stay in root so that names() lists just the work files.
class FilesCliTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The work folder is only a path under root, and every run starts in it, so it has to exist
    // before the first run.
    fs::create_directories(dir);
    // The line end is part of the bytes the descriptor test later sends as well, so the file and
    // the descriptor must turn them into the same key for the folder round trip to pass.
    write_outside("key.txt", "falcon passphrase\n");
  }

  // Runs the program in dir without a controlling terminal.
  CliResult run(const std::vector<std::string>& arguments, CliOptions options = {}) const {
    // options is taken by value, so setting the folder here leaves the caller's copy unchanged.
    return kestrel::test::run_cli(arguments, options.in(dir));
  }
  // arguments with the passphrase file outside dir.
  static std::vector<std::string> with_key_file(std::vector<std::string> arguments, const fs::path& file) {
    // The option goes right after the subcommand at index 0, e.g. {"encrypt-files", "f"} becomes
    // {"encrypt-files", "--passphrase-file", path, "f"}; the list must hold at least the
    // subcommand.
    arguments.insert(arguments.begin() + 1, {"--passphrase-file", file.string()});
    return arguments;
  }
  std::vector<std::string> with_key_file(std::vector<std::string> arguments) const {
    // By default the shared key.txt in root, one passphrase for every run.
    return with_key_file(std::move(arguments), root / "key.txt");
  }

  void write(const std::string& name, const std::string& content) const {
    kestrel::test::write_file(dir / name, content);
  }
  void write_outside(const std::string& name, const std::string& content) const { root.write(name, content); }

  std::vector<std::string> names() const {
    std::vector<std::string> result;
    for (const auto& entry : fs::directory_iterator(dir)) result.push_back(entry.path().filename().string());
    // Sorted so that comparisons do not depend on the order in which directory_iterator returns
    // entries.
    std::sort(result.begin(), result.end());
    return result;
  }

  kestrel::test::ScratchFolder root;
  // Declared after root, and members are initialised in declaration order, so root is built before
  // dir is computed from it; swapping the two would read an unconstructed root.
  const fs::path dir = root / "work";
};

std::string content_of(int i) {
  std::string s;
  // File i holds 2000 * (i + 1) lines, so the files differ in size and content: file 0 has 2000
  // lines, file 3 has 8000.
  for (int k = 0; k < 2000 * (i + 1); ++k) s += "row " + std::to_string(k * (i + 3) % 91) + " of file " + std::to_string(i) + "\n";
  return s;
}

TEST_F(FilesCliTest, FolderThereAndBackWithDeleteSource) {
  for (int i = 0; i < 4; ++i) write("doc" + std::to_string(i) + ".txt", content_of(i));
  // A zero-length file must go through too and come back empty.
  write("empty", "");
  const CliResult encrypted = run(with_key_file(
      {"encrypt-files", "--delete-source", "doc0.txt", "doc1.txt", "doc2.txt", "doc3.txt", "empty"}));
  ASSERT_EQ(encrypted.status, 0) << encrypted.err;
  EXPECT_EQ(encrypted.out, "File(s) successfully encrypt!\n");
  EXPECT_EQ(encrypted.err, "");  // no progress bar when stderr is not a terminal
  EXPECT_EQ(names(), (std::vector<std::string>{"doc0.txt.ekc", "doc1.txt.ekc", "doc2.txt.ekc", "doc3.txt.ekc", "empty.ekc"}));

  // This time the passphrase arrives on descriptor 3, with the same bytes as key.txt.
  std::vector<std::string> decrypt{"decrypt-files", "--delete-source", "--passphrase-fd", "3"};
  for (const std::string& name : names()) decrypt.push_back(name);  // all .ekc now
  const CliResult decrypted = run(decrypt, CliOptions().with_descriptor(3, root.read("key.txt")));
  ASSERT_EQ(decrypted.status, 0) << decrypted.err;
  EXPECT_EQ(decrypted.out, "File(s) successfully decrypt!\n");
  EXPECT_EQ(names(), (std::vector<std::string>{"doc0.txt", "doc1.txt", "doc2.txt", "doc3.txt", "empty"}));
  for (int i = 0; i < 4; ++i) EXPECT_TRUE(read_file(dir / ("doc" + std::to_string(i) + ".txt")) == content_of(i));
  EXPECT_EQ(read_file(dir / "empty"), "");
}

TEST_F(FilesCliTest, FirstFailureEndsTheRunWithEarlierFilesDone) {
  for (int i = 0; i < 3; ++i) write("f" + std::to_string(i), content_of(i));
  // f0 and f2 are encrypted under key.txt and f1 under another passphrase, so a later decrypt with
  // key.txt succeeds on f0 and fails on f1.
  ASSERT_EQ(run(with_key_file({"encrypt-files", "--delete-source", "f0", "f2"})).status, 0);
  write_outside("other.txt", "another passphrase");
  ASSERT_EQ(run(with_key_file({"encrypt-files", "--delete-source", "f1"}, root / "other.txt")).status, 0);

  // Files are handled in argument order: f0 is decrypted and its .ekc deleted, f1 stops the run
  // with exit 1 and no success line, and f2 is never touched, as the listing below checks.
  const CliResult result = run(with_key_file({"decrypt-files", "--delete-source", "f0.ekc", "f1.ekc", "f2.ekc"}));
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.err, "Your decrypt key is wrong!\n");
  EXPECT_EQ(result.out, "");
  EXPECT_EQ(names(), (std::vector<std::string>{"f0", "f1.ekc", "f2.ekc"}));

  write("plain", "x");
  const struct {
    std::vector<std::string> arguments;
    std::string text;
  } refusals[] = {
      {{"decrypt-files", "plain"}, "plain : not decrypted, the name does not end in \".ekc\"\n"},
      {{"encrypt-files", "missing"}, "Cannot open file missing\n"},
  };
  // Each refusal exits 1 with only its own text on stderr.
  for (const auto& refusal : refusals) {
    const CliResult refused = run(with_key_file(refusal.arguments));
    EXPECT_EQ(refused.status, 1) << refusal.arguments[0];
    EXPECT_EQ(refused.err, refusal.text);
  }
  // 57 bytes is one past the Blowfish limit of 56 and gets the cipher's own refusal text.
  write_outside("long.txt", std::string(57, 'k'));
  const CliResult long_key = run(with_key_file({"decrypt-files", "f2.ekc"}, root / "long.txt"));
  EXPECT_EQ(long_key.status, 1);
  EXPECT_EQ(long_key.err, "Blowfish: Key must be between 1 and 56 bytes\n");
  // An empty passphrase file counts as no key at all.
  write_outside("none.txt", "");
  EXPECT_EQ(run(with_key_file({"encrypt-files", "plain"}, root / "none.txt")).err,
            "Missing encrypt key!\n");
  // None of the refusals created, removed or renamed a file.
  EXPECT_EQ(names(), (std::vector<std::string>{"f0", "f1.ekc", "f2.ekc", "plain"}));
}

// --threads 1 (one file after another on one thread) and 2 (the tail on two threads) write
// the same files.
TEST_F(FilesCliTest, ThreadCountsGiveTheSameFiles) {
  const std::vector<std::string> files{"doc0.txt", "doc1.txt", "doc2.txt"};
  // content_of(0), (20) and (40) give 2000, 42000 and 82000 lines, files of very different sizes.
  for (int i = 0; i < 3; ++i) write(files[i], content_of(i * 20));
  std::vector<std::string> one_thread;
  // The one-thread pass records each .ekc; the two-thread pass overwrites them and must produce
  // the same bytes, so the output cannot vary with the thread count.
  for (const char* threads : {"1", "2"}) {
    std::vector<std::string> arguments{"encrypt-files", "--threads", threads};
    arguments.insert(arguments.end(), files.begin(), files.end());
    const CliResult encrypted = run(with_key_file(arguments));
    ASSERT_EQ(encrypted.status, 0) << threads << ": " << encrypted.err;
    for (std::size_t i = 0; i < files.size(); ++i) {
      const std::string ekc = read_file(dir / (files[i] + ".ekc"));
      // one_thread fills only during the first pass; once it holds one entry per file, later
      // passes compare against it.
      if (one_thread.size() < files.size())
        one_thread.push_back(ekc);
      else
        EXPECT_TRUE(ekc == one_thread[i]) << files[i];
    }
  }
  // The two-thread output, decrypted on two threads, must restore the originals.
  const CliResult decrypted = run(
      with_key_file({"decrypt-files", "--threads", "2", "--delete-source", "doc0.txt.ekc", "doc1.txt.ekc", "doc2.txt.ekc"}));
  ASSERT_EQ(decrypted.status, 0) << decrypted.err;
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(read_file(dir / files[i]) == content_of(i * 20)) << files[i];
}

// Usage errors exit 2 before any file is touched, as the final listing checks.
TEST_F(FilesCliTest, BadUsage) {
  write("f", "x");
  EXPECT_EQ(run(with_key_file({"encrypt-files"})).status, 2);
  EXPECT_EQ(run(with_key_file({"encrypt-files", "--threads", "0", "f"})).status, 2);
  EXPECT_EQ(run(with_key_file({"decrypt-files", "--threads", "two", "f.ekc"})).status, 2);
  // A passphrase on the argument list is rejected outright, as is naming two passphrase sources at
  // once.
  EXPECT_EQ(run({"encrypt-files", "--passphrase", "secret", "f"}).status, 2);
  EXPECT_EQ(run({"decrypt-files", "--passphrase-fd", "0", "--passphrase-file", "x", "f.ekc"}).status, 2);
  EXPECT_EQ(names(), std::vector<std::string>{"f"});
}

// On a terminal: the key is asked twice for encryption, nothing typed is echoed, and the
// progress bar is drawn.
TEST_F(FilesCliTest, OnATerminalTheKeyIsTypedTwiceAndProgressShown) {
#ifdef _WIN32
  GTEST_SKIP() << "a pseudo-terminal to type at: POSIX only (the Windows console: WindowsConsole)";
#else
  write("f", content_of(5));
  // Each prompt in turn gets its answer once the echo is off.
  using Answers = std::vector<std::pair<std::string, std::string>>;
  // Runs the program on a pseudo-terminal in dir, answers each prompt in turn, and returns the
  // result once the program has ended.
  const auto typed = [&](const std::vector<std::string>& arguments, const Answers& answers) {
    CliOnTerminal program(dir, arguments);
    EXPECT_TRUE(program.started());
    for (const auto& [prompt, answer] : answers) EXPECT_TRUE(program.answer(prompt, answer)) << program.output();
    return program.wait_for_end();
  };
  // Two different answers: exit 1, and the listing shows no .ekc was written.
  const CliResult mismatch =
      typed({"encrypt-files", "f"}, {{"Encrypt key: ", "sesame1"}, {"Confirm encrypt key: ", "sesame2"}});
  EXPECT_EQ(mismatch.status, 1) << mismatch.describe();
  EXPECT_NE(mismatch.out.find("Encrypt key: "), std::string::npos) << mismatch.out;
  EXPECT_NE(mismatch.out.find("Confirm encrypt key: "), std::string::npos);
  EXPECT_NE(mismatch.out.find("Invalid confirm encryption key!"), std::string::npos);
  // Both answers contain "sesame", so its absence from the terminal output shows nothing typed was
  // echoed.
  EXPECT_EQ(mismatch.out.find("sesame"), std::string::npos);
  EXPECT_EQ(names(), std::vector<std::string>{"f"});

  const CliResult matched = typed({"encrypt-files", "--delete-source", "f"},
                                  {{"Encrypt key: ", "sesame1"}, {"Confirm encrypt key: ", "sesame1"}});
  EXPECT_EQ(matched.status, 0) << matched.describe();
  // "100 %" comes from the progress bar, which appears here because the output is a terminal.
  EXPECT_NE(matched.out.find("100 %"), std::string::npos) << matched.out;
  EXPECT_NE(matched.out.find("File(s) successfully encrypt!"), std::string::npos);
  EXPECT_EQ(matched.out.find("sesame"), std::string::npos);
  EXPECT_EQ(names(), std::vector<std::string>{"f.ekc"});

  const CliResult decrypted = typed({"decrypt-files", "f.ekc"}, {{"Decrypt key: ", "sesame1"}});
  EXPECT_EQ(decrypted.status, 0) << decrypted.describe();
  EXPECT_NE(decrypted.out.find("Decrypt key: "), std::string::npos);
  // Decryption asks once; there is no confirmation prompt.
  EXPECT_EQ(decrypted.out.find("Confirm"), std::string::npos);
  EXPECT_TRUE(read_file(dir / "f") == content_of(5));
#endif
}

}  // namespace
