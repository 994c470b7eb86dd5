// encrypt-files and decrypt-files run as the real program in a fresh folder: a folder of files
// there and back with --delete-source, the first failure ending the run with exit 1 and the
// earlier files done, the passphrase from a file, a descriptor or the terminal (typed twice
// for encryption, never echoed), and the progress bar only on a terminal.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

struct Result {
  int status = -1;
  std::string out;
  std::string err;
};

class FilesCliTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root = fs::temp_directory_path() / ("kestrel_files_cli_" + std::to_string(::getpid()) + "_" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(root);
    fs::create_directories(root / "work");
    dir = root / "work";
    write_outside("key.txt", "falcon passphrase\n");
  }
  void TearDown() override { fs::remove_all(root); }

  // Runs the program in dir without a controlling terminal (setsid).
  Result run(const std::string& arguments, const std::string& redirections = "< /dev/null") const {
    const std::string command = "cd '" + dir.string() + "' && setsid -w " + KESTREL_CLI_PATH + " " + arguments + " " +
                                redirections + " 2> '" + (root / "stderr.txt").string() + "'";
    Result result;
    result.out = capture(command, &result.status);
    result.err = read(root / "stderr.txt");
    return result;
  }

  static std::string capture(const std::string& command, int* status = nullptr) {
    std::string out;
    FILE* pipe = ::popen(command.c_str(), "r");
    if (pipe == nullptr) return out;
    std::array<char, 4096> buffer{};
    std::size_t n;
    while ((n = std::fread(buffer.data(), 1, buffer.size(), pipe)) > 0) out.append(buffer.data(), n);
    const int code = ::pclose(pipe);
    if (status) *status = WIFEXITED(code) ? WEXITSTATUS(code) : -1;
    return out;
  }

  static std::string read(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  void write(const std::string& name, const std::string& content) const {
    std::ofstream(dir / name, std::ios::binary) << content;
  }
  void write_outside(const std::string& name, const std::string& content) const {
    std::ofstream(root / name, std::ios::binary) << content;
  }
  std::string key_file() const { return "--passphrase-file '" + (root / "key.txt").string() + "'"; }

  std::vector<std::string> names() const {
    std::vector<std::string> result;
    for (const auto& entry : fs::directory_iterator(dir)) result.push_back(entry.path().filename().string());
    std::sort(result.begin(), result.end());
    return result;
  }

  fs::path root;
  fs::path dir;
};

std::string content_of(int i) {
  std::string s;
  for (int k = 0; k < 2000 * (i + 1); ++k) s += "row " + std::to_string(k * (i + 3) % 91) + " of file " + std::to_string(i) + "\n";
  return s;
}

TEST_F(FilesCliTest, FolderThereAndBackWithDeleteSource) {
  for (int i = 0; i < 4; ++i) write("doc" + std::to_string(i) + ".txt", content_of(i));
  write("empty", "");
  const Result encrypted = run("encrypt-files --delete-source " + key_file() + " doc0.txt doc1.txt doc2.txt doc3.txt empty");
  ASSERT_EQ(encrypted.status, 0) << encrypted.err;
  EXPECT_EQ(encrypted.out, "File(s) successfully encrypt!\n");
  EXPECT_EQ(encrypted.err, "");  // no progress bar when stderr is not a terminal
  EXPECT_EQ(names(), (std::vector<std::string>{"doc0.txt.ekc", "doc1.txt.ekc", "doc2.txt.ekc", "doc3.txt.ekc", "empty.ekc"}));

  const Result decrypted = run("decrypt-files --delete-source --passphrase-fd 3 *.ekc", "3< '" + (root / "key.txt").string() + "'");
  ASSERT_EQ(decrypted.status, 0) << decrypted.err;
  EXPECT_EQ(decrypted.out, "File(s) successfully decrypt!\n");
  EXPECT_EQ(names(), (std::vector<std::string>{"doc0.txt", "doc1.txt", "doc2.txt", "doc3.txt", "empty"}));
  for (int i = 0; i < 4; ++i) EXPECT_TRUE(read(dir / ("doc" + std::to_string(i) + ".txt")) == content_of(i));
  EXPECT_EQ(read(dir / "empty"), "");
}

TEST_F(FilesCliTest, FirstFailureEndsTheRunWithEarlierFilesDone) {
  for (int i = 0; i < 3; ++i) write("f" + std::to_string(i), content_of(i));
  ASSERT_EQ(run("encrypt-files --delete-source " + key_file() + " f0 f2").status, 0);
  write_outside("other.txt", "another passphrase");
  ASSERT_EQ(run("encrypt-files --delete-source --passphrase-file '" + (root / "other.txt").string() + "' f1").status, 0);

  const Result result = run("decrypt-files --delete-source " + key_file() + " f0.ekc f1.ekc f2.ekc");
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.err, "Your decrypt key is wrong!\n");
  EXPECT_EQ(result.out, "");
  EXPECT_EQ(names(), (std::vector<std::string>{"f0", "f1.ekc", "f2.ekc"}));

  write("plain", "x");
  const struct {
    std::string arguments;
    std::string text;
  } refusals[] = {
      {"decrypt-files " + key_file() + " plain", "plain : not decrypted, the name does not end in \".ekc\"\n"},
      {"encrypt-files " + key_file() + " missing", "Cannot open file missing\n"},
  };
  for (const auto& refusal : refusals) {
    const Result refused = run(refusal.arguments);
    EXPECT_EQ(refused.status, 1) << refusal.arguments;
    EXPECT_EQ(refused.err, refusal.text);
  }
  write_outside("long.txt", std::string(57, 'k'));
  const Result long_key = run("decrypt-files --passphrase-file '" + (root / "long.txt").string() + "' f2.ekc");
  EXPECT_EQ(long_key.status, 1);
  EXPECT_EQ(long_key.err, "Blowfish: Key must be between 1 and 56 bytes\n");
  write_outside("none.txt", "");
  EXPECT_EQ(run("encrypt-files --passphrase-file '" + (root / "none.txt").string() + "' plain").err,
            "Missing encrypt key!\n");
  EXPECT_EQ(names(), (std::vector<std::string>{"f0", "f1.ekc", "f2.ekc", "plain"}));
}

TEST_F(FilesCliTest, BadUsage) {
  write("f", "x");
  EXPECT_EQ(run("encrypt-files " + key_file()).status, 2);
  EXPECT_EQ(run("encrypt-files --passphrase secret f").status, 2);
  EXPECT_EQ(run("decrypt-files --passphrase-fd 0 --passphrase-file x f.ekc").status, 2);
  EXPECT_EQ(names(), std::vector<std::string>{"f"});
}

// On a pseudo-terminal made by script(1): the key is asked twice for encryption, nothing typed
// is echoed, and the progress bar is drawn.
TEST_F(FilesCliTest, OnATerminalTheKeyIsTypedTwiceAndProgressShown) {
  write("f", content_of(5));
  const auto typed = [&](const std::string& arguments, const std::string& first, const std::string& second) {
    const std::string program = std::string(KESTREL_CLI_PATH) + " " + arguments;
    return capture("cd '" + dir.string() + "' && (sleep 0.3; printf '" + first + "\\n'; sleep 0.3; printf '" + second +
                   "\\n'; sleep 0.5) | script -qec '" + program + "' /dev/null");
  };
  const std::string mismatch = typed("encrypt-files f", "sesame1", "sesame2");
  EXPECT_NE(mismatch.find("Encrypt key: "), std::string::npos) << mismatch;
  EXPECT_NE(mismatch.find("Confirm encrypt key: "), std::string::npos);
  EXPECT_NE(mismatch.find("Invalid confirm encryption key!"), std::string::npos);
  EXPECT_EQ(mismatch.find("sesame"), std::string::npos);
  EXPECT_EQ(names(), std::vector<std::string>{"f"});

  const std::string matched = typed("encrypt-files --delete-source f", "sesame1", "sesame1");
  EXPECT_NE(matched.find("100 %"), std::string::npos) << matched;
  EXPECT_NE(matched.find("File(s) successfully encrypt!"), std::string::npos);
  EXPECT_EQ(matched.find("sesame"), std::string::npos);
  EXPECT_EQ(names(), std::vector<std::string>{"f.ekc"});

  const std::string decrypted = typed("decrypt-files f.ekc", "sesame1", "");
  EXPECT_NE(decrypted.find("Decrypt key: "), std::string::npos);
  EXPECT_EQ(decrypted.find("Confirm"), std::string::npos);
  EXPECT_TRUE(read(dir / "f") == content_of(5));
}

}  // namespace
