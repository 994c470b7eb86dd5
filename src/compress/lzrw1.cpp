#include "compress/lzrw1.h"

#include "platform/byte_stream.h"
#include "compress/lzh.h"
#include "compress/lzr.h"
#include "platform/atomic_file.h"
#include "platform/regular_file.h"
#include "platform/secure_memory.h"

#include <cstring>
#include <filesystem>
#include <limits>
#include <new>
#include <optional>
#include <span>
#include <system_error>

namespace kestrel {

namespace {

constexpr int64_t kPiece = 32768;
constexpr std::size_t kBufferSize = kPiece + 16;  // room for the block codec's slack
constexpr int64_t kSmallInput = 98303;            // below three pieces Advise does not sample
constexpr uint8_t kSignatureFast[4] = {'W', 'R', 'Z', 'L'};
constexpr uint8_t kSignatureGood[4] = {'!', 'H', 'Z', 'L'};

const char kBuffersText[] = "Lzrw1 (de)compression : Failed to get memory for I/O buffers !";
const char kLzrwMismatchText[] = "Lzrw1 (decompression LZRW1/KH) : Original and compressed sizes do not match !";
const char kLzhMismatchText[] = "Lzrw1 (LZH decompression) : Original and compressed sizes do not match !";

int64_t percent(int64_t out, int64_t in) { return in == 0 ? 0 : out * 100 / in; }

uint32_t read_le32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
         static_cast<uint32_t>(p[3]) << 24;
}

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
void open_input_file(std::optional<FileStream>& file, const std::string& path) {
  try {
    file.emplace(path, FileStream::Mode::Read);
  } catch (const ENotRegularFile& refusal) {
    throw ELzrw1Exception(refusal.what());
  }
}

// The file-mode output: a temporary file beside the target, renamed over it by commit().
class AtomicOutputStream : public Stream {
 public:
  explicit AtomicOutputStream(const std::string& target) : file_(target) {}
  int64_t read(void*, int64_t) override { return -1; }
  int64_t write(const void* buffer, int64_t count) override {
    if (count <= 0) return 0;
    try {
      file_.write(std::span(static_cast<const uint8_t*>(buffer), static_cast<std::size_t>(count)));
    } catch (const EInOutError&) {
      return 0;
    }
    written_ += count;
    return count;
  }
  int64_t seek(int64_t offset, SeekOrigin origin) override {
    return offset == 0 && origin == SeekOrigin::Current ? written_ : -1;
  }
  int64_t size() override { return written_; }
  void commit() { file_.commit(); }

 private:
  AtomicFile file_;
  int64_t written_ = 0;
};

}  // namespace

// State of one Compress, Decompress or Advise call.
struct Tlzrw1::Session {
  Stream* in = nullptr;
  Stream* out = nullptr;
  Buffer in_buffer;
  Buffer out_buffer;
  int64_t bytes_in = 0;
  int64_t bytes_out = 0;
  int64_t original_size = 0;
  std::optional<FileStream> in_file;
  std::optional<AtomicOutputStream> out_file;
};

// Serves the LZH codec one byte at a time from the input buffer, refilled 32768 bytes at a
// time. Once a refill brings nothing, every later request reports the end without reading.
class Tlzrw1::PieceSource : public ByteSource {
 public:
  PieceSource(Tlzrw1& owner, Session& session) : owner_(owner), session_(session) {}
  bool ended() const noexcept { return ended_; }

 protected:
  bool refill() override {
    if (ended_) return false;
    const int64_t n = session_.in->read(session_.in_buffer.get(), kPiece);
    if (n < 0)
      throw ELzrw1Exception(owner_.UseStream ? std::string("Lzrw1 : Error reading from input stream ! (LZH)")
                                             : "Lzrw1 : Error reading from input file : " + owner_.InputFile + " (LZH)");
    session_.bytes_in += n;
    owner_.Transferred(session_);
    owner_.ShowCounts(session_, "(LZH)");
    if (n == 0) {
      ended_ = true;
      return false;
    }
    pos_ = session_.in_buffer.get();
    end_ = pos_ + n;
    return true;
  }

 private:
  Tlzrw1& owner_;
  Session& session_;
  bool ended_ = false;
};

// Collects the LZH codec's bytes in the output buffer and writes them 32768 at a time.
// When decoding, it watches the source: the decoder holds at most 64 bits it has not used
// when the input ends, worth a few hundred bytes at most, so a whole buffer produced after
// the end is made of the zeros it reads past the end. Such a body is cut short, and the
// decode stops there instead of writing up to the size its header claims.
class Tlzrw1::PieceSink : public ByteSink {
 public:
  PieceSink(Tlzrw1& owner, Session& session, const PieceSource* decoding_from = nullptr)
      : owner_(owner), session_(session), decoding_from_(decoding_from) {
    pos_ = session_.out_buffer.get();
    end_ = pos_ + kPiece;
  }

  void flush() override {
    uint8_t* start = session_.out_buffer.get();
    const int64_t count = pos_ - start;
    pos_ = start;
    if (count == 0) return;
    owner_.WriteAll(session_, start, count);
    owner_.ShowCounts(session_, "(LZH)");
  }

 protected:
  void drain() override {
    if (decoding_from_ != nullptr) {
      if (ended_at_last_drain_) throw ELzrw1Exception(kLzhMismatchText);
      ended_at_last_drain_ = decoding_from_->ended();
    }
    flush();
  }

 private:
  Tlzrw1& owner_;
  Session& session_;
  const PieceSource* decoding_from_;
  bool ended_at_last_drain_ = false;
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

void Tlzrw1::Transferred(const Session& session) {
  if (OnProgress) OnProgress(session.bytes_in, session.bytes_out);
}

void Tlzrw1::ShowCounts(const Session& session, const char* codec) {
  if (!Visible) return;
  caption_ = std::string(codec) + " Bytes in : " + std::to_string(session.bytes_in) +
             " Bytes out : " + std::to_string(session.bytes_out);
}

void Tlzrw1::ReadExact(Session& session, uint8_t* buffer, int64_t count) {
  if (session.in->read(buffer, count) != count) throw ELzrw1Exception(ReadErrorText());
  Transferred(session);
}

void Tlzrw1::WriteAll(Session& session, const uint8_t* buffer, int64_t count) {
  const int64_t written = session.out->write(buffer, count);
  if (written > 0) session.bytes_out += written;
  if (written != count) throw ELzrw1Exception(WriteErrorText());
  Transferred(session);
}

// Checks or opens both ends. Failures here are always passed on.
void Tlzrw1::OpenChannels(Session& session) {
  if (UseStream) {
    if (InputStream == nullptr || InputStream->seek(0, SeekOrigin::Current) < 0)
      throw ELzrw1Exception("Lzrw1 (de)compression : Failed to initialize input stream !");
    if (OutputStream == nullptr || OutputStream->seek(0, SeekOrigin::Current) < 0)
      throw ELzrw1Exception("Lzrw1 (de)compression : Failed to initialize output stream !");
    session.in = InputStream;
    session.out = OutputStream;
    return;
  }
  if (!session.in_file) open_input_file(session.in_file, InputFile);
  if (!session.in_file->is_open())
    throw ELzrw1Exception("Lzrw1 (de)compression : Failed to open input file : " + InputFile);
  try {
    session.out_file.emplace(OutputFile);
  } catch (const EInOutError&) {
    throw ELzrw1Exception("Lzrw1 (de)compression : Failed to open output file : " + OutputFile);
  }
  session.in = &*session.in_file;
  session.out = &*session.out_file;
}

// Runs the header-and-body phase. Stream mode keeps a failure to LastFailure() and returns
// false; file mode passes it on, and the temporary output file is removed on the way out.
template <class Body>
bool Tlzrw1::RunGuarded(Session& session, Body body) {
  try {
    body();
    if (session.out_file) {
      session.in_file->close();
      try {
        session.out_file->commit();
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
  Session session;
  session.in_buffer = buffer_or_throw(kBuffersText);
  session.out_buffer = buffer_or_throw(kBuffersText);
  const uint8_t* signature = mode == TCompressMode::Fast ? kSignatureFast : kSignatureGood;

  // The header keeps the size as a 32-bit signed number, so larger inputs cannot be stored.
  constexpr int64_t kLargest = std::numeric_limits<int32_t>::max();
  if (UseStream) {
    const int64_t size = InputStream == nullptr ? -1 : InputStream->size();
    if (size < 0 || size > kLargest)
      throw ELzrw1Exception("Lzrw1 compression : Failed to obtain the size of the input stream !");
    session.original_size = size;
  } else {
    open_input_file(session.in_file, InputFile);
    // An existing file that cannot be opened is reported by OpenChannels.
    std::error_code error;
    const int64_t size = session.in_file->is_open() ? session.in_file->size()
                                                    : static_cast<int64_t>(std::filesystem::file_size(InputFile, error));
    if (error || size < 0 || size > kLargest)
      throw ELzrw1Exception("Lzrw1 compression : Failed to obtain the size of : " + InputFile);
    session.original_size = size;
  }
  OpenChannels(session);

  const bool done = RunGuarded(session, [&] {
    WriteAll(session, signature, 4);
    session.bytes_in = 0;
    const auto size = static_cast<uint32_t>(session.original_size);
    const uint8_t size_bytes[4] = {static_cast<uint8_t>(size), static_cast<uint8_t>(size >> 8),
                                   static_cast<uint8_t>(size >> 16), static_cast<uint8_t>(size >> 24)};
    WriteAll(session, size_bytes, 4);
    if (mode == TCompressMode::Fast)
      CompressLzrwBody(session);
    else
      CompressLzhBody(session);
  });
  if (done && Visible) {
    const std::string p = std::to_string(percent(session.bytes_out, session.bytes_in));
    caption_ = UseStream ? "Lzrw1 : inputstream successfully compressed at " + p + "%"
                         : InputFile + " : Lzrw1 : successfully compressed at " + p + "%";
  }
  return session.bytes_out;
}

void Tlzrw1::CompressLzrwBody(Session& session) {
  session.bytes_in = 0;
  uint8_t* in = session.in_buffer.get();
  uint8_t* out = session.out_buffer.get();
  int64_t n = 0;
  do {
    n = session.in->read(in, kPiece);
    if (n < 0)
      throw ELzrw1Exception(UseStream ? std::string("Lzrw1 : Error reading from input stream ! (LZRW1/KH)")
                                      : "Lzrw1 : Error reading from input file : " + InputFile + " (LZRW1/KH)");
    session.bytes_in += n;
    Transferred(session);
    const uint32_t length = lzr_->CompressBlock(std::span<const uint8_t>(in, static_cast<std::size_t>(n)),
                                                std::span<uint8_t>(out, kBufferSize));
    const uint8_t length_bytes[2] = {static_cast<uint8_t>(length), static_cast<uint8_t>(length >> 8)};
    WriteAll(session, length_bytes, 2);
    WriteAll(session, out, length);
    ShowCounts(session, "(LZRW1/KH)");
  } while (n == kPiece);
}

void Tlzrw1::CompressLzhBody(Session& session) {
  PieceSource source(*this, session);
  PieceSink sink(*this, session);
  lzh_->Encode(source, sink);
  sink.flush();
}

int64_t Tlzrw1::Decompress() {
  last_failure_.clear();
  Session session;
  session.in_buffer = buffer_or_throw(kBuffersText);
  session.out_buffer = buffer_or_throw(kBuffersText);
  OpenChannels(session);

  const bool done = RunGuarded(session, [&] {
    uint8_t signature[4];
    ReadExact(session, signature, 4);
    const bool fast = std::memcmp(signature, kSignatureFast, 4) == 0;
    if (!fast && std::memcmp(signature, kSignatureGood, 4) != 0)
      throw ELzrw1Exception(UseStream ? std::string("Lzrw1 decompression : input stream contains no valid header !")
                                      : InputFile + " : Lzrw1 decompression : this file has no valid header !");
    session.bytes_in = 4;
    session.bytes_out = 0;
    if (fast)
      DecompressLzrwBody(session);
    else
      DecompressLzhBody(session);
  });
  if (done && Visible) {
    const std::string p = std::to_string(percent(session.bytes_out, session.bytes_in));
    caption_ = UseStream ? "LZrw1 : inputstream successfully decompressed at " + p + "%"
                         : InputFile + " : Lzrw1 : successfully decompressed at " + p + "%";
  }
  return session.bytes_out;
}

void Tlzrw1::DecompressLzrwBody(Session& session) {
  uint8_t* in = session.in_buffer.get();
  uint8_t* out = session.out_buffer.get();
  ReadExact(session, in, 4);
  session.original_size = read_le32(in);
  session.bytes_in += 4;
  int64_t produced = kPiece;
  while (produced == kPiece) {
    ReadExact(session, in, 2);
    const uint32_t length = static_cast<uint32_t>(in[0]) | static_cast<uint32_t>(in[1]) << 8;
    // No block of ours is longer, and a longer one would not fit the input buffer.
    if (length > TLZR::kMaxBlockLength) throw ELzrw1Exception(kLzrwMismatchText);
    ReadExact(session, in, length);
    session.bytes_in += length + 2;
    const auto result = TLZR::DecompressBlock(std::span<const uint8_t>(in, length),
                                              std::span<uint8_t>(out, static_cast<std::size_t>(kPiece)));
    if (!result) throw ELzrw1Exception(kLzrwMismatchText);
    produced = *result;
    WriteAll(session, out, produced);
    ShowCounts(session, "(LZRW1/KH)");
    // Past the original size the result can only be refused; stop before writing more.
    if (session.bytes_out > session.original_size) throw ELzrw1Exception(kLzrwMismatchText);
  }
  if (session.bytes_out != session.original_size) throw ELzrw1Exception(kLzrwMismatchText);
}

void Tlzrw1::DecompressLzhBody(Session& session) {
  uint8_t size_bytes[4];
  ReadExact(session, size_bytes, 4);
  session.original_size = read_le32(size_bytes);
  session.bytes_in += 4;
  PieceSource source(*this, session);
  PieceSink sink(*this, session, &source);
  const LzhDecodeStats stats = lzh_->Decode(static_cast<uint32_t>(session.original_size), source, sink);
  sink.flush();
  if (session.bytes_out != session.original_size) throw ELzrw1Exception(kLzhMismatchText);
  // The decoder reads zeros past the end of its input; a body that needed them was cut short.
  if (stats.ran_past_end) throw ELzrw1Exception(kLzhMismatchText);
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
    open_input_file(file, InputFile);
    // An existing file that cannot be opened is reported just below.
    std::error_code error;
    size = file->is_open() ? file->size() : static_cast<int64_t>(std::filesystem::file_size(InputFile, error));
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
