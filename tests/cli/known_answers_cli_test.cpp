// The known answers of an independent implementation (tests/vectors) through the real
// program, once each: the public key of owner + passphrase, message blocks decrypted, and
// files encrypted to their .ekc byte for byte and back.
#include "../vectors/known_answers.h"
#include "support/cli_runner.h"
#include "support/scratch_folder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

using kestrel::test::CliOptions;
using kestrel::test::CliResult;
using kestrel::test::read_vector_file;
using kestrel::test::read_vector_table;
using kestrel::test::unhex;
using kestrel::test::VectorRow;

// The program in dir with the passphrase on descriptor 3.
CliResult run_with_passphrase(const kestrel::test::ScratchFolder& dir, const std::vector<std::string>& arguments,
                              const std::string& passphrase) {
  // The descriptor option goes right after the subcommand, so every argument list must start with
  // one.
  std::vector<std::string> with_fd = arguments;
  with_fd.insert(with_fd.begin() + 1, {"--passphrase-fd", "3"});
  // Descriptor 3 is given the unhexed passphrase from the table, and the run happens in dir.
  return kestrel::test::run_cli(with_fd, CliOptions().in(dir.path()).with_descriptor(3, passphrase));
}

TEST(KnownAnswersCli, PubkeyOfOwnerAndPassphrase) {
  const std::vector<VectorRow> rows = read_vector_table("keys.tsv");
  // The row count is pinned, so a table that loses or gains rows fails here rather than testing a
  // different set.
  ASSERT_EQ(rows.size(), 5u);
  const kestrel::test::ScratchFolder dir;
  for (const VectorRow& row : rows) {
    const std::string owner = unhex(row.at("owner_hex"));
    SCOPED_TRACE(owner);
    const CliResult result = run_with_passphrase(dir, {"pubkey", owner}, unhex(row.at("passphrase_hex")));
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.out, row.at("public_key") + "\n");
  }
  // pubkey only prints: after all five owners the folder is still empty.
  EXPECT_TRUE(dir.names().empty());
}

TEST(KnownAnswersCli, MessageBlocksDecrypt) {
  const std::vector<VectorRow> rows = read_vector_table("messages.tsv");
  ASSERT_EQ(rows.size(), 4u);
  const kestrel::test::ScratchFolder dir;
  for (const VectorRow& row : rows) {
    SCOPED_TRACE(row.at("name"));
    dir.write("block.asc", read_vector_file("messages/" + row.at("name") + ".asc"));
    std::string lines = read_vector_file("messages/" + row.at("name") + ".txt");
    // The expected texts use CRLF line ends while the program's output is compared with LF, so
    // each pair is folded to "\n"; the search restarts from the front after every replacement.
    for (std::size_t at; (at = lines.find("\r\n")) != std::string::npos;) lines.replace(at, 2, "\n");
    const CliResult result =
        run_with_passphrase(dir, {"decrypt", "block.asc"}, unhex(row.at("recipient_passphrase_hex")));
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.out, lines);
  }
}

TEST(KnownAnswersCli, FilesEncryptByteForByteAndDecryptBack) {
  const std::vector<VectorRow> rows = read_vector_table("ekc.tsv");
  ASSERT_EQ(rows.size(), 4u);
  const kestrel::test::ScratchFolder dir;
  for (const VectorRow& row : rows) {
    const std::string& name = row.at("name");
    SCOPED_TRACE(name);
    const std::string key = unhex(row.at("passphrase_hex"));
    const std::string plain = read_vector_file("ekc/" + name);
    const std::string ekc = read_vector_file("ekc/" + name + ".ekc");

    dir.write(name, plain);
    const CliResult encrypted = run_with_passphrase(dir, {"encrypt-files", "--delete-source", name}, key);
    ASSERT_EQ(encrypted.status, 0) << encrypted.err;
    // difference is empty only when the bytes match, so our encryption must reproduce the fixture
    // exactly.
    EXPECT_EQ(kestrel::test::difference(dir.read(name + ".ekc"), ekc), "");

    dir.write(name + ".ekc", ekc);  // decrypt the fixture itself, not our own output
    const CliResult decrypted = run_with_passphrase(dir, {"decrypt-files", "--delete-source", name + ".ekc"}, key);
    ASSERT_EQ(decrypted.status, 0) << decrypted.err;
    EXPECT_EQ(kestrel::test::difference(dir.read(name), plain), "");
    // --delete-source removed the .ekc, leaving only the plaintext.
    EXPECT_EQ(dir.names(), std::vector<std::string>{name});
    // Removed so that the next row starts from an empty folder.
    std::filesystem::remove(dir / name);
  }
}

}  // namespace
