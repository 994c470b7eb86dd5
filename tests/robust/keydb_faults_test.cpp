// The key database under a power cut: "keys add" and "keys delete" on a large PublicKeys.db,
// the real program killed with SIGKILL at random moments. Afterwards the database is exactly
// the old one or exactly the new one: no line lost, cut or doubled. The same operations on a
// disk that fills up part way through the new database fail with a clear text and change nothing.
#include "case_folder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <random>
#include <thread>

namespace kestrel::robust {
namespace {

// (Both tests are POSIX only, so on Windows nothing uses these.)
[[maybe_unused]] std::string key_line(std::size_t i) {
  std::string key(44, '+');
  std::size_t v = i * 2654435761u;
  for (char& c : key) c = "+-0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"[(v = v * 6364136223846793005u + 1442695040888963407u) >> 58];
  return "Owner " + std::to_string(i) + ";" + key + ";";
}

// A line that "keys add" takes: its key must be a point of the prime-order group (a real key,
// from tests/vectors/keys.tsv).
[[maybe_unused]] std::string importable_key_line(std::size_t i) {
  return "Owner " + std::to_string(i) + ";MnO0Up941qOZTCJd1rV6H4RtDc9mPBfU0egrqBliJdo+;";
}

TEST(KeyDatabaseFaults, KilledDuringAddOrDeleteKeepsEveryOtherLine) {
#ifdef _WIN32
  GTEST_SKIP() << "SIGKILL trials: POSIX only";
#else
  CaseFolder folder("keydb_power_cut");
  const std::size_t lines = under_sanitizer() ? 20000 : 100000;
  std::string database;
  for (std::size_t i = 0; i < lines; ++i) database += key_line(i) + "\r\n";
  const std::string added_line = importable_key_line(lines + 1);
  write_file(folder.work() / "new.key", added_line);

  struct Operation {
    std::vector<std::string> arguments;
    std::string after;  // the database when the operation is complete
  };
  const std::size_t deleted = lines / 2;  // 1-based line number
  std::string without;
  for (std::size_t i = 0; i < lines; ++i)
    if (i + 1 != deleted) without += key_line(i) + "\r\n";
  const std::vector<Operation> operations = {
      {{"keys", "add", "new.key"}, database + added_line + "\r\n"},
      {{"keys", "delete", std::to_string(deleted)}, without},
  };

  std::mt19937 random(99);
  const int cuts = under_sanitizer() ? 8 : 16;
  for (const Operation& operation : operations) {
    SCOPED_TRACE(operation.arguments[1]);
    write_file(folder.work() / "PublicKeys.db", database);
    const auto begin = std::chrono::steady_clock::now();
    const CliResult full = folder.run(operation.arguments);
    const auto whole = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - begin);
    ASSERT_EQ(full.status, 0) << full.describe();
    ASSERT_EQ(read_file(folder.work() / "PublicKeys.db"), operation.after);

    int completed = 0;
    for (int cut = 0; cut < cuts; ++cut) {
      write_file(folder.work() / "PublicKeys.db", database);
      const auto delay = std::chrono::microseconds(random() % static_cast<uint64_t>(whole.count() + 1));
      CliProcess program(operation.arguments, CliOptions().in(folder.work()).with_time_limit(default_limit()));
      std::this_thread::sleep_for(delay);
      program.kill(SIGKILL);
      const CliResult result = program.wait();
      EXPECT_TRUE(result.signal == SIGKILL || result.status == 0) << result.describe();
      const std::string now = read_file(folder.work() / "PublicKeys.db");
      EXPECT_TRUE(now == database || now == operation.after)
          << "killed after " << delay.count() << " us: " << now.size() << " bytes";
      completed += now == operation.after ? 1 : 0;
      // A cut may leave a hidden temporary file behind; it never holds the only copy.
      for (const auto& entry : fs::directory_iterator(folder.work()))
        if (entry.path().extension() == ".tmp") fs::remove(entry.path());
    }
    std::printf("%s: %d of %d cuts came after the new database was in place\n", operation.arguments[1].c_str(),
                completed, cuts);
  }
#endif
}

TEST(KeyDatabaseFaults, DiskFullDuringAddOrDeleteChangesNothing) {
#ifdef _WIN32
  GTEST_SKIP() << "a file size limit for a program (setrlimit): POSIX only";
#else
  CaseFolder folder("keydb_disk_full");
  std::string database;
  for (std::size_t i = 0; i < 40; ++i) database += key_line(i) + "\r\n";
  write_file(folder.work() / "new.key", importable_key_line(99));
  const std::vector<std::vector<std::string>> operations = {{"keys", "add", "new.key"}, {"keys", "delete", "7"}};

  for (const auto& arguments : operations) {
    SCOPED_TRACE(arguments[1]);
    // The limit is where the disk fills: from the first bytes of the new database to its last.
    for (std::uintmax_t room = 200; room < database.size(); room += 211) {
      write_file(folder.work() / "PublicKeys.db", database);
      const CliResult result = test::run_cli(
          arguments, CliOptions().in(folder.work()).with_time_limit(default_limit()).with_file_size_limit(room));
      EXPECT_EQ(result.status, 1) << "room " << room << ": " << result.describe();
      EXPECT_NE(result.err.find("error writing"), std::string::npos) << result.err;
      EXPECT_EQ(read_file(folder.work() / "PublicKeys.db"), database) << "room " << room;
      for (const auto& entry : fs::directory_iterator(folder.work()))
        EXPECT_NE(entry.path().extension(), ".tmp") << "left behind: " << entry.path();
    }
  }
#endif
}

}  // namespace
}  // namespace kestrel::robust
