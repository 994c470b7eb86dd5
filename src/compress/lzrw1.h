// Tlzrw1: the compressor component. Turns a whole input (a caller's stream or a file) into an
// 8-byte header plus body and back (the frame: compress/compressed_stream.h):
//   "WRZL" (mode Fast): LZRW1/KH blocks of [16-bit length L][L bytes], every piece 32768 input
//           bytes but the last (0..32767, so a multiple of 32768 ends in 01 00 80)
//   "!HZL" (mode Good): one LZH bit stream
// Inputs of up to 4294967295 bytes, the most the header's size field holds. Decompress picks
// the codec from the signature; CompressMode plays no part in it.
//
// On any input Decompress stays inside its buffers and fails with the size-mismatch text on
// a damaged body: an LZRW1/KH block that does not decode, output past the original size
// (checked per block, so at most 32768 bytes too many are written), an LZH body that needs
// bits past its end (the decoder stops at the first code past it, so a few damaged bytes
// cannot make it write the gigabytes a header may claim).
//
// Failures raise ELzrw1Exception with the user-visible text, except in stream mode, where a
// failure while header and body are read or written is not passed on: the call returns the
// bytes written so far, the output stream keeps them, and LastFailure() holds the text. In
// file mode the output goes to a temporary file beside OutputFile that replaces OutputFile
// only on success; on failure it is removed, so a failed call leaves no new OutputFile. An
// InputFile that is not a regular file (a FIFO, a device, a folder) is refused at once.
#pragma once
#include "platform/exception.h"
#include "platform/stream.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace kestrel {

class TLZH;
class TLZR;

enum class TCompressMode { Good = 0, Fast = 1, Auto = 2 };

class ELzrw1Exception : public Exception {
 public:
  using Exception::Exception;
};

class Tlzrw1 {
 public:
  // Called after every verified transfer (one per 32768-byte piece, plus the header fields),
  // with the running byte counts, on the calling thread; lets a window show progress and stay
  // responsive.
  using Progress = std::function<void(int64_t bytes_in, int64_t bytes_out)>;

  // Makes both codecs; throws ELzrw1KHCompressor if the LZRW1/KH hash table cannot be had.
  Tlzrw1();
  ~Tlzrw1();
  Tlzrw1(const Tlzrw1&) = delete;
  Tlzrw1& operator=(const Tlzrw1&) = delete;

  // Properties.
  bool UseStream = false;       // true: InputStream -> OutputStream; false: InputFile -> OutputFile
  std::string InputFile;
  std::string OutputFile;
  TCompressMode CompressMode = TCompressMode::Good;
  int32_t Threshold = 40;       // percentage for Advise
  Stream* InputStream = nullptr;   // caller-owned; Compress reads from its current position
  Stream* OutputStream = nullptr;  // caller-owned
  bool Visible = false;         // progress and result captions are set only when visible
  Progress OnProgress;
  // File mode, LZH: 2 runs the coder and the output on a second thread, for the same bytes;
  // OnProgress and the captions then follow the input only. Stream mode always uses one.
  unsigned Threads = 1;

  // The status text; empty until a visible call or Advise sets it.
  const std::string& Caption() const noexcept { return caption_; }
  // The text of the last stream-mode failure that was not passed on; empty after a call
  // that succeeded.
  const std::string& LastFailure() const noexcept { return last_failure_; }

  // Writes header and body; returns the bytes written, header included. In mode Auto the
  // mode comes from Advise() for this call.
  int64_t Compress();
  // Writes the original bytes; returns the bytes written.
  int64_t Decompress();
  // Samples the input and answers Good or Fast (see AdviseFromSamples). An input of at most
  // 98303 bytes answers Good and also sets CompressMode to Good. The input stream's position
  // is restored (stream mode) or the file closed (file mode) on every path.
  TCompressMode Advise();

  // The decision of Advise on its two samples: Fast when the packed total is below Threshold
  // percent of the sampled total (products in 32-bit signed arithmetic, wrapping as the
  // format's reference computes them), else Good.
  static TCompressMode AdviseFromSamples(int32_t packed_total, int32_t sampled_total, int32_t threshold);

 private:
  struct Job;
  class PieceSource;
  class PieceSink;

  void OpenChannels(Job& job);
  void ReadExact(Job& job, uint8_t* buffer, int64_t count);
  void WriteAll(Job& job, const uint8_t* buffer, int64_t count, bool report = true);
  void Transferred(const Job& job);
  void ShowCounts(const Job& job, const char* codec);
  // The caption of a visible call that succeeded: stream_text, or InputFile + file_text,
  // then the ratio.
  void ShowResult(const Job& job, const char* stream_text, const char* file_text);
  void CompressLzrwBody(Job& job);
  void CompressLzhBody(Job& job);
  void ReadOriginalSize(Job& job);
  void DecompressLzrwBody(Job& job);
  void DecompressLzhBody(Job& job);
  template <class Body>
  bool RunGuarded(Job& job, Body body);
  std::string ReadErrorText() const;
  std::string WriteErrorText() const;

  std::unique_ptr<TLZH> lzh_;
  std::unique_ptr<TLZR> lzr_;
  std::string caption_;
  std::string last_failure_;
};

}  // namespace kestrel
