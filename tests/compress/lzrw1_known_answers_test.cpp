// Compressed streams made by an independent implementation (tests/vectors/streams.tsv): every
// input compresses to its mode Good (LZH) and mode Fast (LZRW1/KH) stream byte for byte, in
// stream mode and in file mode, and each stream decompresses back to the input.
#include "../vectors/known_answers.h"
#include "compress/lzrw1.h"
#include "support/digest_oracle.h"
#include "support/memory_byte_stream.h"
#include "support/scratch_folder.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace kestrel {
namespace {

std::string sha256_hex(const std::string& bytes) {
  const std::array<uint8_t, 32> digest = test::oracle_sha256(bytes);
  std::string hex;
  char pair[3];
  for (const unsigned char byte : digest) {
    std::snprintf(pair, sizeof pair, "%02x", byte);
    hex += pair;
  }
  return hex;
}

// One call in stream mode; the output stream's bytes.
std::string through_streams(const std::string& input, TCompressMode mode, bool compress) {
  test::MemoryStream in(std::vector<uint8_t>(input.begin(), input.end())), out;
  Tlzrw1 component;
  component.UseStream = true;
  component.InputStream = &in;
  component.OutputStream = &out;
  component.CompressMode = mode;
  const int64_t written = compress ? component.Compress() : component.Decompress();
  EXPECT_EQ(component.LastFailure(), "");
  EXPECT_EQ(written, static_cast<int64_t>(out.bytes().size()));
  return std::string(out.bytes().begin(), out.bytes().end());
}

// One call in file mode, from a file holding input; the output file's bytes.
std::string through_files(const test::ScratchFolder& dir, const std::string& input, TCompressMode mode, bool compress) {
  dir.write("input", input);
  Tlzrw1 component;
  component.InputFile = (dir / "input").string();
  component.OutputFile = (dir / "output").string();
  component.CompressMode = mode;
  const int64_t written = compress ? component.Compress() : component.Decompress();
  const std::string output = dir.read("output");
  EXPECT_EQ(written, static_cast<int64_t>(output.size()));
  return output;
}

TEST(Lzrw1KnownAnswers, StreamsOfBothModesByteForByteAndBack) {
  const std::vector<test::VectorRow> rows = test::read_vector_table("streams.tsv");
  ASSERT_EQ(rows.size(), 6u);
  const test::ScratchFolder dir;
  for (const test::VectorRow& row : rows) {
    const std::string input = test::read_vector_file("streams/" + row.at("name") + ".bin");
    ASSERT_EQ(input.size(), std::stoul(row.at("size"))) << row.at("name");
    ASSERT_EQ(sha256_hex(input), row.at("sha256")) << row.at("name") << ".bin is not the file of the table";
    for (const auto& [mode, suffix] :
         {std::pair{TCompressMode::Good, ".good"}, std::pair{TCompressMode::Fast, ".fast"}}) {
      SCOPED_TRACE(row.at("name") + suffix);
      const std::string expected = test::read_vector_file("streams/" + row.at("name") + suffix);
      ASSERT_GE(expected.size(), 8u);
      EXPECT_EQ(test::difference(through_streams(input, mode, true), expected), "");
      EXPECT_EQ(test::difference(through_files(dir, input, mode, true), expected), "");
      // The signature picks the codec; the mode set plays no part in decompressing.
      const TCompressMode other = mode == TCompressMode::Good ? TCompressMode::Fast : TCompressMode::Good;
      EXPECT_EQ(test::difference(through_streams(expected, other, false), input), "");
      EXPECT_EQ(test::difference(through_files(dir, expected, other, false), input), "");
    }
  }
}

}  // namespace
}  // namespace kestrel
