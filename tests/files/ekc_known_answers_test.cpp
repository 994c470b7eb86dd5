// .ekc files made by an independent implementation (tests/vectors/ekc.tsv): each file encrypts
// to its .ekc byte for byte, and that .ekc decrypts back to the file, on one thread and on two.
#include "../vectors/known_answers.h"
#include "files/ekc_file.h"
#include "files/file_system.h"
#include "support/scratch_folder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace kestrel {
namespace {

TEST(EkcKnownAnswers, FilesEncryptByteForByteAndDecryptBack) {
  const std::vector<test::VectorRow> rows = test::read_vector_table("ekc.tsv");
  ASSERT_EQ(rows.size(), 4u);
  for (const unsigned threads : {1u, 2u}) {
    for (const test::VectorRow& row : rows) {
      const std::string& name = row.at("name");
      SCOPED_TRACE(name + ", threads " + std::to_string(threads));
      const std::string key = test::unhex(row.at("passphrase_hex"));
      const std::string plain = test::read_vector_file("ekc/" + name);
      const std::string ekc = test::read_vector_file("ekc/" + name + ".ekc");
      ASSERT_FALSE(ekc.empty());
      const test::ScratchFolder dir;

      dir.write(name, plain);
      encrypt_file(LocalFileSystem::instance(), dir / name, key, true, {}, threads).commit();
      EXPECT_EQ(test::difference(dir.read(name + ".ekc"), ekc), "");
      EXPECT_EQ(dir.names(), std::vector<std::string>{name + ".ekc"});

      dir.write(name + ".ekc", ekc);  // decrypt the fixture itself, not our own output
      decrypt_file(LocalFileSystem::instance(), dir / (name + ".ekc"), key, true, {}, threads).commit();
      EXPECT_EQ(test::difference(dir.read(name), plain), "");
      EXPECT_EQ(dir.names(), std::vector<std::string>{name});
    }
  }
}

}  // namespace
}  // namespace kestrel
