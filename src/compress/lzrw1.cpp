#include "compress/lzrw1.h"

#include "compress/compressed_stream.h"
#include "compress/lzh.h"
#include "compress/lzr.h"
#include "platform/byte_stream.h"
#include "platform/file_io.h"
#include "platform/path_text.h"
#include "platform/regular_file.h"
#include "platform/secure_memory.h"

#include <array>
#include <atomic>
#include <filesystem>
#include <new>
#include <optional>
#include <span>
#include <system_error>

namespace kestrel {

namespace {

constexpr int64_t kPiece = 32768;
constexpr std::size_t kBufferSize = kPiece + 16;  // room for the block codec's slack
constexpr int64_t kSmallInput = 98303;            // below three pieces Advise does not sample

const char kBuffersText[] = "Lzrw1 (de)compression : Failed to get memory for I/O buffers !";
const char kLzrwMismatchText[] = "Lzrw1 (decompression LZRW1/KH) : Original and compressed sizes do not match !";
const char kLzhMismatchText[] = "Lzrw1 (LZH decompression) : Original and compressed sizes do not match !";

int64_t percent(int64_t out, int64_t in) { return in == 0 ? 0 : out * 100 / in; }

// An I/O buffer holds plain text on one side of the codec or the other: it is wiped when it
// is released.
struct WipeBuffer {
  void operator()(uint8_t* buffer) const noexcept {
    secure_wipe(buffer, kBufferSize);
    delete[] buffer;
  }
};
using Buffer = std::unique_ptr<uint8_t[], WipeBuffer>;

Buffer buffer_or_throw(const char* text) {
  Buffer buffer(new (std::nothrow) uint8_t[kBufferSize]);
  if (!buffer) throw ELzrw1Exception(text);
  return buffer;
}

// File mode opens its input here. Anything but a regular file is refused at once, in the
// platform's words (a FIFO would block, a device never end); a file that cannot be opened
// leaves the stream closed, for the caller's own text.
void open_file_stream(std::optional<FileStream>& file, const std::string& path) {
  try {
    file.emplace(path_of_text(path));
  } catch (const ENotRegularFile& refusal) {
    throw ELzrw1Exception(refusal.what());
  }
}

}  // namespace

// State of one Compress or Decompress call: its two ends, buffers and counts.
struct Tlzrw1::Job {
  Stream* in = nullptr;
  Stream* out = nullptr;
  Buffer in_buffer;
  Buffer out_buffer;
  int64_t bytes_in = 0;
  // Written by the LZH coder's thread when the encoder runs on two, read by the caller's.
  std::atomic<int64_t> bytes_out{0};
  int64_t original_size = 0;
  // File mode: the input, and the output in a temporary file beside the target that takes
  // its place on commit.
  std::optional<FileStream> in_file;
  std::unique_ptr<kestrel::OutputFile> out_file;
  std::optional<SinkStream> out_stream;
};

// Serves the LZH codec one byte at a time from the input buffer, refilled 32768 bytes at a
// time. Once a refill brings nothing, every later request reports the end without reading.
class Tlzrw1::PieceSource : public ByteSource {
 public:
  PieceSource(Tlzrw1& owner, Job& job) : owner_(owner), job_(job) {}

 protected:
  bool refill() override {
    const int64_t n = job_.in->read(job_.in_buffer.get(), kPiece);
    if (n < 0)
      throw ELzrw1Exception(owner_.UseStream ? std::string("Lzrw1 : Error reading from input stream ! (LZH)")
                                             : "Lzrw1 : Error reading from input file : " + owner_.InputFile + " (LZH)");
    job_.bytes_in += n;
    owner_.Transferred(job_);
    owner_.ShowCounts(job_, "(LZH)");
    if (n == 0) return false;
    pos_ = job_.in_buffer.get();
    end_ = pos_ + n;
    return true;
  }

 private:
  Tlzrw1& owner_;
  Job& job_;
};

// Collects the LZH codec's bytes in the output buffer and writes them 32768 at a time.
// Unless it reports, it only writes and counts: on the coder's thread the progress and the
// caption are left to the caller's thread.
class Tlzrw1::PieceSink : public ByteSink {
 public:
  PieceSink(Tlzrw1& owner, Job& job, bool reports) : owner_(owner), job_(job), reports_(reports) {
    pos_ = job_.out_buffer.get();
    end_ = pos_ + kPiece;
  }

  void flush() override {
    uint8_t* start = job_.out_buffer.get();
    const int64_t count = pos_ - start;
    pos_ = start;
    if (count == 0) return;
    owner_.WriteAll(job_, start, count, reports_);
    if (reports_) owner_.ShowCounts(job_, "(LZH)");
  }

 protected:
  void drain() override { flush(); }

 private:
  Tlzrw1& owner_;
  Job& job_;
  const bool reports_;
};

Tlzrw1::Tlzrw1() : lzh_(std::make_unique<TLZH>()), lzr_(std::make_unique<TLZR>()) {}

Tlzrw1::~Tlzrw1() = default;

TCompressMode Tlzrw1::AdviseFromSamples(int32_t packed_total, int32_t sampled_total, int32_t threshold) {
  const auto product = static_cast<int32_t>(static_cast<uint32_t>(threshold) * static_cast<uint32_t>(sampled_total));
  return packed_total < product / 100 ? TCompressMode::Fast : TCompressMode::Good;
}

std::string Tlzrw1::ReadErrorText() const {
  return UseStream ? std::string("Lzrw1 : Error reading from input stream !")
                   : "Lzrw1 : Error reading from input file : " + InputFile;
}

std::string Tlzrw1::WriteErrorText() const {
  return UseStream ? std::string("Lzrw1 : Error writing to output stream !")
                   : "Lzrw1 : Error writing to output file : " + OutputFile;
}

void Tlzrw1::Transferred(const Job& job) {
  if (OnProgress) OnProgress(job.bytes_in, job.bytes_out);
}

void Tlzrw1::ShowCounts(const Job& job, const char* codec) {
  if (!Visible) return;
  caption_ = std::string(codec) + " Bytes in : " + std::to_string(job.bytes_in) +
             " Bytes out : " + std::to_string(job.bytes_out);
}

void Tlzrw1::ShowResult(const Job& job, const char* stream_text, const char* file_text) {
  if (!Visible) return;
  const std::string ratio = std::to_string(percent(job.bytes_out, job.bytes_in)) + "%";
  caption_ = UseStream ? stream_text + ratio : InputFile + file_text + ratio;
}

void Tlzrw1::ReadExact(Job& job, uint8_t* buffer, int64_t count) {
  if (job.in->read(buffer, count) != count) throw ELzrw1Exception(ReadErrorText());
  Transferred(job);
}

void Tlzrw1::WriteAll(Job& job, const uint8_t* buffer, int64_t count, bool report) {
  const int64_t written = job.out->write(buffer, count);
  if (written > 0) job.bytes_out += written;
  if (written != count) throw ELzrw1Exception(WriteErrorText());
  if (report) Transferred(job);
}

// Checks or opens both ends. Failures here are always passed on.
void Tlzrw1::OpenChannels(Job& job) {
  if (UseStream) {
    if (InputStream == nullptr || InputStream->seek(0, SeekOrigin::Current) < 0)
      throw ELzrw1Exception("Lzrw1 (de)compression : Failed to initialize input stream !");
    if (OutputStream == nullptr || OutputStream->seek(0, SeekOrigin::Current) < 0)
      throw ELzrw1Exception("Lzrw1 (de)compression : Failed to initialize output stream !");
    job.in = InputStream;
    job.out = OutputStream;
    return;
  }
  if (!job.in_file) open_file_stream(job.in_file, InputFile);
  if (!job.in_file->is_open())
    throw ELzrw1Exception("Lzrw1 (de)compression : Failed to open input file : " + InputFile);
  try {
    job.out_file = create_output_file(path_of_text(OutputFile));
  } catch (const EInOutError&) {
    throw ELzrw1Exception("Lzrw1 (de)compression : Failed to open output file : " + OutputFile);
  }
  job.in = &*job.in_file;
  job.out = &job.out_stream.emplace(*job.out_file);
}

// Runs the header-and-body phase. Stream mode keeps a failure to LastFailure() and returns
// false; file mode passes it on, and the temporary output file is removed on the way out.
template <class Body>
bool Tlzrw1::RunGuarded(Job& job, Body body) {
  try {
    body();
    if (job.out_file) {
      job.in_file->close();
      try {
        job.out_file->commit();
      } catch (const EInOutError&) {
        throw ELzrw1Exception(WriteErrorText());
      }
    }
    return true;
  } catch (const Exception& failure) {
    if (!UseStream) throw;
    last_failure_ = failure.what();
    return false;
  }
}

int64_t Tlzrw1::Compress() {
  last_failure_.clear();
  const TCompressMode mode = CompressMode == TCompressMode::Auto ? Advise() : CompressMode;
  Job job;
  job.in_buffer = buffer_or_throw(kBuffersText);
  job.out_buffer = buffer_or_throw(kBuffersText);
  const StreamSignature& signature = mode == TCompressMode::Fast ? kLzrwSignature : kLzhSignature;

  // A larger input cannot be stored: the header's size field has 32 bits.
  constexpr auto kLargest = static_cast<int64_t>(kMaxOriginalSize);
  if (UseStream) {
    const int64_t size = InputStream == nullptr ? -1 : InputStream->size();
    if (size < 0 || size > kLargest)
      throw ELzrw1Exception("Lzrw1 compression : Failed to obtain the size of the input stream !");
    job.original_size = size;
  } else {
    open_file_stream(job.in_file, InputFile);
    // An existing file that cannot be opened is reported by OpenChannels.
    std::error_code error;
    const int64_t size = job.in_file->is_open() ? job.in_file->size()
                                                    : static_cast<int64_t>(std::filesystem::file_size(path_of_text(InputFile), error));
    if (error || size < 0 || size > kLargest)
      throw ELzrw1Exception("Lzrw1 compression : Failed to obtain the size of : " + InputFile);
    job.original_size = size;
  }
  OpenChannels(job);

  const bool done = RunGuarded(job, [&] {
    WriteAll(job, signature.data(), kSignatureBytes);
    job.bytes_in = 0;
    const auto size_bytes = size_field(static_cast<uint32_t>(job.original_size));
    WriteAll(job, size_bytes.data(), kSizeFieldBytes);
    if (mode == TCompressMode::Fast)
      CompressLzrwBody(job);
    else
      CompressLzhBody(job);
  });
  if (done) ShowResult(job, "Lzrw1 : inputstream successfully compressed at ", " : Lzrw1 : successfully compressed at ");
  return job.bytes_out;
}

void Tlzrw1::CompressLzrwBody(Job& job) {
  job.bytes_in = 0;
  uint8_t* in = job.in_buffer.get();
  uint8_t* out = job.out_buffer.get();
  int64_t n = 0;
  do {
    n = job.in->read(in, kPiece);
    if (n < 0)
      throw ELzrw1Exception(UseStream ? std::string("Lzrw1 : Error reading from input stream ! (LZRW1/KH)")
                                      : "Lzrw1 : Error reading from input file : " + InputFile + " (LZRW1/KH)");
    job.bytes_in += n;
    Transferred(job);
    const uint32_t length = lzr_->CompressBlock(std::span<const uint8_t>(in, static_cast<std::size_t>(n)),
                                                std::span<uint8_t>(out, kBufferSize));
    const uint8_t length_bytes[2] = {static_cast<uint8_t>(length), static_cast<uint8_t>(length >> 8)};
    WriteAll(job, length_bytes, 2);
    WriteAll(job, out, length);
    ShowCounts(job, "(LZRW1/KH)");
  } while (n == kPiece);
}

void Tlzrw1::CompressLzhBody(Job& job) {
  // A caller's stream may not be written from another thread; a file of ours may.
  const unsigned threads = UseStream ? 1 : Threads;
  PieceSource source(*this, job);
  PieceSink sink(*this, job, threads < 2);
  lzh_->Encode(source, sink, threads);
  sink.flush();
  if (threads < 2) return;
  // The coder's writes were not reported; their final count is.
  Transferred(job);
  ShowCounts(job, "(LZH)");
}

int64_t Tlzrw1::Decompress() {
  last_failure_.clear();
  Job job;
  job.in_buffer = buffer_or_throw(kBuffersText);
  job.out_buffer = buffer_or_throw(kBuffersText);
  OpenChannels(job);

  const bool done = RunGuarded(job, [&] {
    StreamSignature signature;
    ReadExact(job, signature.data(), kSignatureBytes);
    const StreamBody body = body_of(signature);
    if (body == StreamBody::Unknown)
      throw ELzrw1Exception(UseStream ? std::string("Lzrw1 decompression : input stream contains no valid header !")
                                      : InputFile + " : Lzrw1 decompression : this file has no valid header !");
    job.bytes_in = kSignatureBytes;
    job.bytes_out = 0;
    ReadOriginalSize(job);
    if (body == StreamBody::Lzrw1kh)
      DecompressLzrwBody(job);
    else
      DecompressLzhBody(job);
  });
  if (done)
    ShowResult(job, "LZrw1 : inputstream successfully decompressed at ", " : Lzrw1 : successfully decompressed at ");
  return job.bytes_out;
}

void Tlzrw1::ReadOriginalSize(Job& job) {
  std::array<uint8_t, kSizeFieldBytes> field;
  ReadExact(job, field.data(), kSizeFieldBytes);
  job.original_size = read_size_field(field);
  job.bytes_in += kSizeFieldBytes;
}

void Tlzrw1::DecompressLzrwBody(Job& job) {
  uint8_t* in = job.in_buffer.get();
  uint8_t* out = job.out_buffer.get();
  int64_t produced = kPiece;
  while (produced == kPiece) {
    ReadExact(job, in, 2);
    const uint32_t length = static_cast<uint32_t>(in[0]) | static_cast<uint32_t>(in[1]) << 8;
    // No block of ours is longer, and a longer one would not fit the input buffer.
    if (length > TLZR::kMaxBlockLength) throw ELzrw1Exception(kLzrwMismatchText);
    ReadExact(job, in, length);
    job.bytes_in += length + 2;
    const auto result = TLZR::DecompressBlock(std::span<const uint8_t>(in, length),
                                              std::span<uint8_t>(out, static_cast<std::size_t>(kPiece)));
    if (!result) throw ELzrw1Exception(kLzrwMismatchText);
    produced = *result;
    WriteAll(job, out, produced);
    ShowCounts(job, "(LZRW1/KH)");
    // Past the original size the result can only be refused; stop before writing more.
    if (job.bytes_out > job.original_size) throw ELzrw1Exception(kLzrwMismatchText);
  }
  if (job.bytes_out != job.original_size) throw ELzrw1Exception(kLzrwMismatchText);
}

void Tlzrw1::DecompressLzhBody(Job& job) {
  const auto size = static_cast<uint32_t>(job.original_size);
  PieceSource source(*this, job);
  PieceSink sink(*this, job, true);
  const LzhDecodeStats stats = lzh_->Decode(size, source, sink);
  sink.flush();
  // The stream may go on after the body: only a body cut short or of the wrong size fails.
  if (job.bytes_out != job.original_size || lzh_body_fault(stats, size, std::nullopt) != LzhBodyFault::None)
    throw ELzrw1Exception(kLzhMismatchText);
}

TCompressMode Tlzrw1::Advise() {
  Stream* const stream = InputStream;
  int64_t remembered = -1;
  if (UseStream) {
    caption_ = "Guessing the best compression mode for the inputstream";
    if (stream != nullptr) remembered = stream->position();
  } else {
    caption_ = "Guessing the best compression mode for : " + InputFile;
  }
  // Puts the stream back on every path; a file opened below closes with its FileStream.
  struct RestorePosition {
    Stream* stream;
    int64_t position;
    ~RestorePosition() {
      if (stream != nullptr && position >= 0) stream->seek(position, SeekOrigin::Begin);
    }
  } restore{UseStream ? stream : nullptr, remembered};

  const char* buffers_text = "Lzrw1 advise : Error getting I/O buffers";
  auto in_buffer = buffer_or_throw(buffers_text);
  auto out_buffer = buffer_or_throw(buffers_text);

  std::optional<FileStream> file;
  int64_t size = -1;
  if (UseStream) {
    if (stream != nullptr) size = stream->size();
    if (size < 0) throw ELzrw1Exception("Lzrw1 advise : can not get size of inputstream !");
  } else {
    open_file_stream(file, InputFile);
    // An existing file that cannot be opened is reported just below.
    std::error_code error;
    size = file->is_open() ? file->size() : static_cast<int64_t>(std::filesystem::file_size(path_of_text(InputFile), error));
    if (error || size < 0) throw ELzrw1Exception("Lzrw1 advise : can not get the size of : " + InputFile);
  }

  Stream* in = stream;
  if (UseStream) {
    if (stream->seek(0, SeekOrigin::Begin) < 0)
      throw ELzrw1Exception("Lzrw1 edvise : can not initialize the input stream!");
  } else {
    if (!file->is_open()) throw ELzrw1Exception("Lzrw1 advise : can open input file : " + InputFile);
    in = &*file;
  }

  if (size <= kSmallInput) {
    CompressMode = TCompressMode::Good;
    caption_ = "Lzrw1 recommends GOOD compression :  small file !!";
    return TCompressMode::Good;
  }

  int32_t sampled_total = 0;
  int32_t packed_total = 0;
  for (const int64_t third : {size / 3, 2 * size / 3}) {
    const int64_t offset = third / kPiece * kPiece;
    const int64_t n = in->seek(offset, SeekOrigin::Begin) < 0 ? -1 : in->read(in_buffer.get(), kPiece);
    if (n < 0)
      throw ELzrw1Exception(UseStream ? std::string("Lzrw1 advise : input stream read error !")
                                      : "Lzrw1 advise : read error on input file : " + InputFile);
    if (OnProgress) OnProgress(n, 0);
    sampled_total += static_cast<int32_t>(n);
    packed_total += static_cast<int32_t>(lzr_->CompressBlock(
        std::span<const uint8_t>(in_buffer.get(), static_cast<std::size_t>(n)),
        std::span<uint8_t>(out_buffer.get(), kBufferSize)));
  }
  const std::string ratio = std::to_string(percent(packed_total, sampled_total));
  const TCompressMode verdict = AdviseFromSamples(packed_total, sampled_total, Threshold);
  caption_ = verdict == TCompressMode::Fast ? "Lzrw1 recommends FAST compression : " + ratio + "%."
                                            : "Lzrw1 recommends GOOD compression : " + ratio + "%.";
  return verdict;
}

}  // namespace kestrel
