// Tlzrw1, the compressor component: the stream header, both codecs through both modes,
// Advise's sampling and threshold, captions, and how failures are reported in stream mode
// (kept, not raised) and in file mode (raised, no output file left).
#include "compress/lzrw1.h"

#include "compress/lzr.h"
#include "support/memory_byte_stream.h"
#include "support/scratch_folder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <thread>
#include <string>
#include <vector>

namespace kestrel {
namespace {

using Bytes = std::vector<uint8_t>;
using test::MemoryStream;

// Deterministic noise from the seed; it gives the block codec nothing to match, so its pieces are
// stored.
Bytes random_data(std::size_t size, uint32_t seed) {
  std::mt19937 random(seed);
  Bytes data(size);
  for (auto& b : data) b = static_cast<uint8_t>(random());
  return data;
}

// Text with repeats, runs and some noise: compressible by both codecs, not trivially.
Bytes text_data(std::size_t size, uint32_t seed) {
  // About one word in ten is preceded by a random byte, which breaks up the repeats.
  std::mt19937 random(seed);
  const std::string words[] = {"kestrel ", "falcon ", "the ", "of ", "wind\r\n", "   ", "2026 "};
  Bytes data;
  while (data.size() < size) {
    if (random() % 10 == 0) data.push_back(static_cast<uint8_t>(random()));
    const std::string& word = words[random() % 7];
    data.insert(data.end(), word.begin(), word.end());
  }
  data.resize(size);
  return data;
}

Bytes concat(Bytes a, const Bytes& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// A memory stream whose operations can be made to fail, and which records its seeks.
class TestStream : public MemoryStream {
 public:
  using MemoryStream::MemoryStream;
  bool fail_size = false;
  bool fail_seek = false;
  int64_t write_budget = -1;  // bytes accepted before writes fail; -1 = unlimited
  // Records every seek except offset 0 from Current, which only asks for the position, so a test
  // sees just the moves the component made.
  std::vector<int64_t> seeks;

  int64_t size() override { return fail_size ? -1 : MemoryStream::size(); }
  int64_t seek(int64_t offset, SeekOrigin origin) override {
    if (fail_seek) return -1;
    if (!(offset == 0 && origin == SeekOrigin::Current)) seeks.push_back(offset);
    return MemoryStream::seek(offset, origin);
  }
  // Accepts at most write_budget bytes in total; once that is spent every write returns 0 without
  // reaching the stream, a short count the component has to notice.
  int64_t write(const void* buffer, int64_t count) override {
    if (write_budget < 0) return MemoryStream::write(buffer, count);
    const int64_t n = std::min(count, write_budget);
    write_budget -= n;
    return n > 0 ? MemoryStream::write(buffer, n) : 0;
  }
};

// result is what Compress or Decompress returned and failure what LastFailure held afterwards;
// stream mode keeps failures there instead of raising them.
struct StreamRun {
  int64_t result;
  Bytes output;
  std::string failure;
};

// A fresh component per call, so no mode, caption or failure carries over from one run to the
// next.
StreamRun compress(const Bytes& input, TCompressMode mode) {
  Tlzrw1 component;
  MemoryStream in(input), out;
  component.UseStream = true;
  component.InputStream = &in;
  component.OutputStream = &out;
  component.CompressMode = mode;
  const int64_t result = component.Compress();
  return {result, out.bytes(), component.LastFailure()};
}

StreamRun decompress(const Bytes& input) {
  Tlzrw1 component;
  MemoryStream in(input), out;
  component.UseStream = true;
  component.InputStream = &in;
  component.OutputStream = &out;
  component.CompressMode = TCompressMode::Fast;  // plays no part: the signature decides
  const int64_t result = component.Decompress();
  return {result, out.bytes(), component.LastFailure()};
}

// Signature, then the size as four little-endian bytes: 70000 = 0x00011170 gives 70 11 01 00, so
// byte 6 of a stream is that 01.
Bytes header(const char* signature, uint32_t size) {
  Bytes h(signature, signature + 4);
  for (int k = 0; k < 4; ++k) h.push_back(static_cast<uint8_t>(size >> (8 * k)));
  return h;
}

// The two texts name the codec, so a test also sees which codec refused the stream.
const std::string kLzrwMismatch = "Lzrw1 (decompression LZRW1/KH) : Original and compressed sizes do not match !";
const std::string kLzhMismatch = "Lzrw1 (LZH decompression) : Original and compressed sizes do not match !";

TEST(Lzrw1Format, KnownStreams) {
  // The empty input in each codec, three letters in LZH, and a full piece in LZRW1/KH,
  // whose body ends in the empty piece 01 00 80.
  const StreamRun empty_fast = compress({}, TCompressMode::Fast);
  // Each Fast piece is a 2-byte little-endian block length and the block; the empty input gives
  // one piece holding the stored empty block 80, 8 + 3 = 11 bytes in all.
  EXPECT_EQ(empty_fast.output, concat(header("WRZL", 0), {0x01, 0x00, 0x80}));
  EXPECT_EQ(empty_fast.result, 11);

  const StreamRun empty_good = compress({}, TCompressMode::Good);
  EXPECT_EQ(empty_good.output, concat(header("!HZL", 0), {0xC6, 0x00}));

  const StreamRun abc_good = compress({'a', 'b', 'c'}, TCompressMode::Good);
  EXPECT_EQ(abc_good.output, concat(header("!HZL", 3), {0xF6, 0xFB, 0xBD, 0xE0}));

  const StreamRun zeros = compress(Bytes(32768, 0), TCompressMode::Fast);
  TLZR codec;
  Bytes block(32768 + TLZR::kCompressSlack);
  const Bytes zeros_input(32768, 0);
  // The block comes from the block codec itself, so this compares the framing around it rather
  // than its bytes.
  block.resize(codec.CompressBlock(zeros_input, block));
  Bytes expected = header("WRZL", 32768);
  // Block length, low byte first.
  expected.push_back(static_cast<uint8_t>(block.size()));
  expected.push_back(static_cast<uint8_t>(block.size() >> 8));
  expected = concat(concat(expected, block), {0x01, 0x00, 0x80});
  EXPECT_EQ(zeros.output, expected);
  EXPECT_EQ(zeros.result, static_cast<int64_t>(expected.size()));

  for (const StreamRun& run : {empty_fast, empty_good}) {
    const StreamRun back = decompress(run.output);
    // Both empty streams decode to nothing; result 0 is the number of bytes written.
    EXPECT_EQ(back.result, 0);
    EXPECT_TRUE(back.output.empty());
    EXPECT_EQ(back.failure, "");
  }
}

TEST(Lzrw1Format, RoundTripsInBothCodecs) {
  const std::vector<Bytes> inputs = {
      {'a'},
      Bytes(32768, 'x'),
      text_data(3 * 32768 + 1000, 1),  // several pieces, a short last one
      concat(text_data(40000, 2), random_data(40000, 3)),
      Bytes(5000, ' '),  // spaces, which the LZH window starts with
  };
  // Auto sends each input through whichever codec Advise picks.
  for (TCompressMode mode : {TCompressMode::Fast, TCompressMode::Good, TCompressMode::Auto}) {
    for (const Bytes& input : inputs) {
      const StreamRun packed = compress(input, mode);
      ASSERT_EQ(packed.failure, "");
      // result counts every byte written, header included.
      ASSERT_EQ(packed.result, static_cast<int64_t>(packed.output.size()));
      const StreamRun back = decompress(packed.output);
      EXPECT_EQ(back.failure, "");
      EXPECT_EQ(back.result, static_cast<int64_t>(input.size()));
      EXPECT_TRUE(back.output == input) << "mode " << static_cast<int>(mode) << " size " << input.size();
    }
  }
}

TEST(Lzrw1Advise, DecisionAtTheThreshold) {
  struct Case {
    int32_t packed, sampled, threshold;
    TCompressMode verdict;
  };
  // The cases expect Fast only when packed is below threshold × sampled div 100: 40 × 100 div 100
  // = 40, so 39 gives Fast and 40 gives Good. Threshold 0 makes that bound 0, which no count is
  // below.
  const Case cases[] = {
      {25559, 65536, 40, TCompressMode::Fast},  // 39 %
      {26213, 65536, 40, TCompressMode::Fast},  // just below 40 * 65536 div 100 = 26214
      {26214, 65536, 40, TCompressMode::Good},  // 40 %
      {39, 100, 40, TCompressMode::Fast},
      {40, 100, 40, TCompressMode::Good},
      {0, 65536, 0, TCompressMode::Good},
      // 32-bit signed products wrap: 40000 * 65536 is negative as a 32-bit number
      {10, 65536, 40000, TCompressMode::Good},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Tlzrw1::AdviseFromSamples(c.packed, c.sampled, c.threshold), c.verdict)
        << c.packed << "/" << c.sampled << " at " << c.threshold;
}

TEST(Lzrw1Advise, SmallInputsAreGoodAndSetTheMode) {
  Tlzrw1 component;
  // 98303 bytes, one under the 98304 that the next test samples, counts as small.
  TestStream in(Bytes(98303, 0));
  // Starting away from 0 lets the test see the position put back.
  in.seek(500, SeekOrigin::Begin);
  component.UseStream = true;
  component.InputStream = &in;
  component.CompressMode = TCompressMode::Auto;
  EXPECT_EQ(component.Advise(), TCompressMode::Good);
  // Unlike sampled advice, the small-input verdict is also stored in CompressMode.
  EXPECT_EQ(component.CompressMode, TCompressMode::Good);
  EXPECT_EQ(component.Caption(), "Lzrw1 recommends GOOD compression :  small file !!");
  EXPECT_EQ(in.position(), 500);
}

TEST(Lzrw1Advise, SamplesTwoPiecesOfLargerInputs) {
  struct Case {
    Bytes input;
    TCompressMode verdict;
    std::string caption;
    std::vector<int64_t> seeks;
  };
  // Expected seeks: the start, a third and two thirds of the size rounded down to a multiple of
  // 32768 (300000 gives 98304 and 196608), then back to 7. Captions round down: two zero pieces
  // pack to 76 of 65536 bytes, 0%, and two stored pieces to 65538, 100%.
  const Case cases[] = {
      // Zeros pack to 38 bytes per piece, random bytes are stored (32769 per piece).
      {Bytes(98304, 0), TCompressMode::Fast, "Lzrw1 recommends FAST compression : 0%.", {0, 32768, 65536, 7}},
      {random_data(98304, 5), TCompressMode::Good, "Lzrw1 recommends GOOD compression : 100%.", {0, 32768, 65536, 7}},
      {Bytes(300000, 0), TCompressMode::Fast, "Lzrw1 recommends FAST compression : 0%.", {0, 98304, 196608, 7}},
  };
  for (const Case& c : cases) {
    Tlzrw1 component;
    TestStream in(c.input);
    // Clearing after this seek leaves only the component's own seeks in the record.
    in.seek(7, SeekOrigin::Begin);
    in.seeks.clear();
    component.UseStream = true;
    component.InputStream = &in;
    component.CompressMode = TCompressMode::Auto;
    EXPECT_EQ(component.Advise(), c.verdict);
    EXPECT_EQ(component.Caption(), c.caption);
    EXPECT_EQ(in.seeks, c.seeks);  // start, both samples, then back to where it was
    // Sampled advice leaves the mode at Auto.
    EXPECT_EQ(component.CompressMode, TCompressMode::Auto);
  }
}

TEST(Lzrw1Advise, AutoCompressUsesTheAdvice) {
  // The first signature byte shows the codec: W for WRZL (Fast), ! for !HZL (Good). 1000 bytes are
  // small, so they get Good whatever they hold.
  EXPECT_EQ(Bytes(compress(Bytes(98304, 0), TCompressMode::Auto).output).at(0), 'W');
  EXPECT_EQ(Bytes(compress(random_data(98304, 6), TCompressMode::Auto).output).at(0), '!');
  EXPECT_EQ(Bytes(compress(Bytes(1000, 0), TCompressMode::Auto).output).at(0), '!');
}

TEST(Lzrw1StreamMode, FailuresInHeaderAndBodyAreKept) {
  // Nothing is raised; the call returns what it wrote and LastFailure says why.
  const StreamRun bad_signature = decompress(concat(header("WRZX", 3), {1, 0, 0x80}));
  // The header is refused before any body byte is written.
  EXPECT_EQ(bad_signature.result, 0);
  EXPECT_TRUE(bad_signature.output.empty());
  EXPECT_EQ(bad_signature.failure, "Lzrw1 decompression : input stream contains no valid header !");

  // Two bytes cannot hold the 8-byte header, which shows as a read failure.
  EXPECT_EQ(decompress({'W', 'R'}).failure, "Lzrw1 : Error reading from input stream !");

  const Bytes input = text_data(70000, 7);
  Bytes fast = compress(input, TCompressMode::Fast).output;
  Bytes good = compress(input, TCompressMode::Good).output;

  // 70000 bytes make two full pieces and one of 4464; losing the last 10 bytes harms only the last
  // piece, so the two full ones are already written.
  Bytes truncated(fast.begin(), fast.end() - 10);
  const StreamRun cut = decompress(truncated);
  EXPECT_EQ(cut.failure, "Lzrw1 : Error reading from input stream !");
  EXPECT_EQ(cut.result, 65536);  // the two whole pieces were written before the failure
  EXPECT_EQ(cut.output.size(), 65536u);

  Bytes wrong_size = fast;
  // Flips the lowest size bit: 70000 becomes 70001, which shows only when the sizes are compared
  // at the end.
  wrong_size[4] ^= 1;
  EXPECT_EQ(decompress(wrong_size).failure, kLzrwMismatch);
  Bytes small_size = fast;
  small_size[6] = 0;  // 70000 -> 4464: refused after the first piece, not at the end
  const StreamRun early = decompress(small_size);
  EXPECT_EQ(early.failure, kLzrwMismatch);
  // The first piece, 32768 bytes, is written before the refusal.
  EXPECT_EQ(early.result, 32768);

  // A cut LZH body is reported as a size mismatch, not as the read failure the cut Fast stream
  // gave.
  EXPECT_EQ(decompress(Bytes(good.begin(), good.end() - 10)).failure, kLzhMismatch);
  // A few bytes claiming 100 MB: refused once a whole piece came from past the end.
  const StreamRun inflated = decompress(concat(header("!HZL", 100000000), {0xF6, 0xFB, 0xBD, 0xE0}));
  EXPECT_EQ(inflated.failure, kLzhMismatch);
  // At most two pieces are written before the refusal.
  EXPECT_LE(inflated.result, 2 * 32768);
  Bytes good_size = good;
  good_size[6] ^= 2;  // 131072 bytes more than the body holds
  EXPECT_EQ(decompress(good_size).failure, kLzhMismatch);

  Tlzrw1 component;
  MemoryStream in(input);
  TestStream out;
  // The first 100 bytes are accepted; Compress returns those 100 and keeps the write failure.
  out.write_budget = 100;
  component.UseStream = true;
  component.InputStream = &in;
  component.OutputStream = &out;
  component.CompressMode = TCompressMode::Fast;
  EXPECT_EQ(component.Compress(), 100);
  EXPECT_EQ(component.LastFailure(), "Lzrw1 : Error writing to output stream !");
}

TEST(Lzrw1StreamMode, DamagedBlocksAreRefused) {
  Bytes stream = header("WRZL", 100);
  // Each entry is a piece, a 2-byte little-endian length and then the block, under a header
  // claiming 100 bytes.
  const Bytes damaged_blocks[] = {
      {5, 0, 0x40, 0x80, 0x00, 0x00, 0x10},       // a copy before the start
      {7, 0, 0x40, 0x80, 0x00, 0x00, 0xFF, 0xFF, 'a'}, // a run past 32768 bytes
      {4, 0, 0x40, 0x80, 0x00, 0x00},             // a copy cut off by the block end
      {0x02, 0x80},                               // a block longer than any block (32770)
  };
  for (const Bytes& block : damaged_blocks) {
    const StreamRun run = decompress(concat(stream, block));
    EXPECT_EQ(run.failure, kLzrwMismatch);
    // Nothing from a refused block reaches the output.
    EXPECT_TRUE(run.output.empty());
  }
}

TEST(Lzrw1StreamMode, FailuresBeforeTheHeaderAreRaised) {
  Tlzrw1 component;
  TestStream in(Bytes(10, 1)), out;
  component.UseStream = true;
  component.InputStream = &in;
  // Without an output stream Compress raises at once; the inner catch checks the text and rethrows
  // so EXPECT_THROW still sees the exception.
  component.OutputStream = nullptr;
  EXPECT_THROW(
      {
        try {
          component.Compress();
        } catch (const ELzrw1Exception& e) {
          EXPECT_STREQ(e.what(), "Lzrw1 (de)compression : Failed to initialize output stream !");
          throw;
        }
      },
      ELzrw1Exception);
  component.OutputStream = &out;
  // A failing size() makes Compress raise before any header is written.
  in.fail_size = true;
  try {
    component.Compress();
    ADD_FAILURE() << "no exception";
  } catch (const ELzrw1Exception& e) {
    EXPECT_STREQ(e.what(), "Lzrw1 compression : Failed to obtain the size of the input stream !");
  }
  in.fail_size = false;
  // With seeks failing, Decompress raises the input-stream setup failure.
  in.fail_seek = true;
  try {
    component.Decompress();
    ADD_FAILURE() << "no exception";
  } catch (const ELzrw1Exception& e) {
    EXPECT_STREQ(e.what(), "Lzrw1 (de)compression : Failed to initialize input stream !");
  }
}

// The header's size field is unsigned 32-bit, as in the .ekc files: every size up to
// 4294967295 is recorded as it is, and only a larger input is refused before anything is written.
TEST(Lzrw1StreamMode, SizesUpToTheLargestUnsigned32BitNumber) {
  // Reports a size it does not hold: the component records it, and the body it compresses is
  // whatever the stream gives (nothing).
  class ClaimedSize : public MemoryStream {
   public:
    explicit ClaimedSize(int64_t claimed) : claimed_(claimed) {}
    int64_t size() override { return claimed_; }

   private:
    int64_t claimed_;
  };
  // The top of signed 32-bit, one past it and the unsigned maximum are each recorded unchanged.
  for (const int64_t claimed : {int64_t{0x7FFFFFFF}, int64_t{0x80000000}, int64_t{0xFFFFFFFF}}) {
    SCOPED_TRACE(claimed);
    for (const TCompressMode mode : {TCompressMode::Good, TCompressMode::Fast}) {
      Tlzrw1 component;
      ClaimedSize in(claimed);
      MemoryStream out;
      component.UseStream = true;
      component.InputStream = &in;
      component.OutputStream = &out;
      component.CompressMode = mode;
      component.Compress();
      EXPECT_EQ(component.LastFailure(), "");
      ASSERT_GE(out.bytes().size(), 8u);
      const Bytes recorded(out.bytes().begin(), out.bytes().begin() + 8);
      // Only the first 8 bytes, the header, are compared.
      EXPECT_EQ(recorded, header(mode == TCompressMode::Good ? "!HZL" : "WRZL", static_cast<uint32_t>(claimed)));
    }
  }
  Tlzrw1 component;
  // 2^32 does not fit the 32-bit field, so Compress raises before writing anything.
  ClaimedSize in(int64_t{1} << 32);
  MemoryStream out;
  component.UseStream = true;
  component.InputStream = &in;
  component.OutputStream = &out;
  try {
    component.Compress();
    ADD_FAILURE() << "no exception";
  } catch (const ELzrw1Exception& e) {
    EXPECT_STREQ(e.what(), "Lzrw1 compression : Failed to obtain the size of the input stream !");
  }
  EXPECT_TRUE(out.bytes().empty());
}

TEST(Lzrw1StreamMode, CaptionsWhenVisibleAndProgressPerPiece) {
  Tlzrw1 component;
  MemoryStream in{Bytes{}}, out;
  component.UseStream = true;
  component.InputStream = &in;
  component.OutputStream = &out;
  component.CompressMode = TCompressMode::Fast;
  component.Compress();
  // Without Visible no caption is set.
  EXPECT_EQ(component.Caption(), "");  // invisible: no caption
  component.Visible = true;
  MemoryStream out2;
  component.OutputStream = &out2;
  // Rewinds the input, which the first run read to its end.
  in.seek(0, SeekOrigin::Begin);
  component.Compress();  // nothing read: the percentage must not divide by zero
  EXPECT_EQ(component.Caption(), "Lzrw1 : inputstream successfully compressed at 0%");

  MemoryStream packed(out2.bytes()), back;
  component.InputStream = &packed;
  component.OutputStream = &back;
  component.Decompress();
  // Decompression's percentage is output over input, 0 × 100 / 11 for the empty Fast stream, so 0
  // as well.
  EXPECT_EQ(component.Caption(), "LZrw1 : inputstream successfully decompressed at 0%");

  // Four full pieces give at least four progress calls.
  const Bytes input = text_data(4 * 32768, 8);
  for (TCompressMode mode : {TCompressMode::Fast, TCompressMode::Good}) {
    MemoryStream big(input), big_out;
    component.InputStream = &big;
    component.OutputStream = &big_out;
    component.CompressMode = mode;
    int calls = 0;
    int64_t last_in = 0;
    component.OnProgress = [&](int64_t bytes_in, int64_t) {
      ++calls;
      last_in = bytes_in;
    };
    const int64_t written = component.Compress();
    EXPECT_GE(calls, 4);
    EXPECT_LE(calls, 20);  // per transfer, not per byte
    // The last call reports the whole input as read.
    EXPECT_EQ(last_in, static_cast<int64_t>(input.size()));
    // Integer percentage: bytes written × 100 div bytes read.
    const std::string p = std::to_string(written * 100 / static_cast<int64_t>(input.size()));
    EXPECT_EQ(component.Caption(), "Lzrw1 : inputstream successfully compressed at " + p + "%");
    // Clears the callback before the locals it captures go out of scope.
    component.OnProgress = nullptr;
  }
}

class Lzrw1FileMode : public ::testing::Test {
 protected:
  // Paths inside the scratch folder, so its names() lists every file a test leaves behind.
  std::string path(const char* name) const { return (dir_ / name).string(); }
  static void write(const std::string& file, const Bytes& bytes) {
    test::write_file(file, std::string(bytes.begin(), bytes.end()));
  }
  static Bytes read(const std::string& file) {
    const std::string bytes = test::read_file(file);
    return Bytes(bytes.begin(), bytes.end());
  }

  test::ScratchFolder dir_;
};

TEST_F(Lzrw1FileMode, RoundTripAndCaptions) {
  const Bytes input = text_data(100000, 9);
  write(path("in"), input);
  for (TCompressMode mode : {TCompressMode::Fast, TCompressMode::Good}) {
    Tlzrw1 component;
    component.Visible = true;
    component.CompressMode = mode;
    component.InputFile = path("in");
    component.OutputFile = path("packed");
    const int64_t written = component.Compress();
    EXPECT_EQ(written, static_cast<int64_t>(std::filesystem::file_size(path("packed"))));
    // Compression's percentage is written × 100 div input size; decompression's below is output ×
    // 100 div input, above 100 for compressed text.
    EXPECT_EQ(component.Caption(), path("in") + " : Lzrw1 : successfully compressed at " +
                                       std::to_string(written * 100 / 100000) + "%");
    component.InputFile = path("packed");
    component.OutputFile = path("out");
    EXPECT_EQ(component.Decompress(), 100000);
    EXPECT_EQ(component.Caption(), path("packed") + " : Lzrw1 : successfully decompressed at " +
                                       std::to_string(100000 * 100 / written) + "%");
    EXPECT_TRUE(read(path("out")) == input);
  }
}

// With Threads 2 the LZH coder writes the file on a second thread: the same file, the same
// result and caption, and OnProgress still called on the calling thread, up to the whole input.
TEST_F(Lzrw1FileMode, TwoThreadsWriteTheSameFile) {
  const Bytes input = text_data(300000, 4);
  write(path("in"), input);
  std::vector<Bytes> packed;
  std::vector<std::string> captions;
  for (const unsigned threads : {1u, 2u}) {
    Tlzrw1 component;
    component.Visible = true;
    // Threads 1, then 2, with the same input and output path, so the two files can be compared
    // byte for byte.
    component.Threads = threads;
    component.InputFile = path("in");
    component.OutputFile = path("packed");
    const std::thread::id caller = std::this_thread::get_id();
    int64_t last_in = 0, last_out = 0;
    component.OnProgress = [&](int64_t bytes_in, int64_t bytes_out) {
      // Each call has to come on the calling thread, even when a second thread writes the file.
      EXPECT_EQ(std::this_thread::get_id(), caller);
      last_in = bytes_in;
      last_out = bytes_out;
    };
    const int64_t written = component.Compress();
    EXPECT_EQ(last_in, static_cast<int64_t>(input.size()));
    // The last call reports the final output size.
    EXPECT_EQ(last_out, written);
    packed.push_back(read(path("packed")));
    EXPECT_EQ(written, static_cast<int64_t>(packed.back().size()));
    captions.push_back(component.Caption());
  }
  EXPECT_TRUE(packed[0] == packed[1]);
  EXPECT_EQ(captions[0], captions[1]);
}

TEST_F(Lzrw1FileMode, FailuresAreRaisedAndLeaveNoOutput) {
  // A wrong signature, and a header claiming 5 bytes over an empty body.
  write(path("bad"), concat(header("WRZX", 0), {1, 0, 0x80}));
  write(path("short"), concat(header("WRZL", 5), {1, 0, 0x80}));
  struct Case {
    std::string input;
    std::string text;
  };
  // The short file fails with the plain Fast mismatch text, without the file name that the header
  // failure carries.
  const Case cases[] = {
      {path("bad"), path("bad") + " : Lzrw1 decompression : this file has no valid header !"},
      {path("short"), kLzrwMismatch},
      {path("missing"), "Lzrw1 (de)compression : Failed to open input file : " + path("missing")},
  };
  for (const Case& c : cases) {
    Tlzrw1 component;
    component.InputFile = c.input;
    component.OutputFile = path("out");
    try {
      component.Decompress();
      ADD_FAILURE() << "no exception for " << c.input;
    } catch (const ELzrw1Exception& e) {
      EXPECT_EQ(e.what(), c.text);
    }
    EXPECT_FALSE(std::filesystem::exists(path("out")));
    // Only bad and short remain: a failed run leaves neither output nor temporary file.
    EXPECT_EQ(dir_.names().size(), 2u) << "no temporary file left behind";
  }

  // A file already at OutputFile stays as it was: the output replaces it only on success.
  write(path("kept"), {'o', 'l', 'd'});
  Tlzrw1 failing;
  failing.InputFile = path("bad");
  failing.OutputFile = path("kept");
  // Fails on the header, so the 3 bytes already at OutputFile stay.
  EXPECT_THROW(failing.Decompress(), ELzrw1Exception);
  EXPECT_EQ(read(path("kept")), (Bytes{'o', 'l', 'd'}));

  Tlzrw1 component;
  component.InputFile = path("missing");
  component.OutputFile = path("out");
  try {
    // A missing input fails with the size message naming its path.
    component.Compress();
    ADD_FAILURE() << "no exception";
  } catch (const ELzrw1Exception& e) {
    EXPECT_EQ(e.what(), "Lzrw1 compression : Failed to obtain the size of : " + path("missing"));
  }
  component.InputFile = path("bad");
  // The input exists but the output folder does not, so opening the output fails.
  component.OutputFile = path("no_such_dir/out");
  try {
    component.Compress();
    ADD_FAILURE() << "no exception";
  } catch (const ELzrw1Exception& e) {
    EXPECT_EQ(e.what(), "Lzrw1 (de)compression : Failed to open output file : " + path("no_such_dir/out"));
  }
}

TEST_F(Lzrw1FileMode, AdviseOnAFile) {
  // 98304 zero bytes are large enough to be sampled, and they pack to 0%.
  write(path("zeros"), Bytes(98304, 0));
  Tlzrw1 component;
  component.InputFile = path("zeros");
  EXPECT_EQ(component.Advise(), TCompressMode::Fast);
  EXPECT_EQ(component.Caption(), "Lzrw1 recommends FAST compression : 0%.");
  // In file mode Advise raises when the size cannot be read.
  component.InputFile = path("missing");
  try {
    component.Advise();
    ADD_FAILURE() << "no exception";
  } catch (const ELzrw1Exception& e) {
    EXPECT_EQ(e.what(), "Lzrw1 advise : can not get the size of : " + path("missing"));
  }
}

}  // namespace
}  // namespace kestrel
