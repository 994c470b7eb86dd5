// kestrelcode-cli compress [--mode good|fast|auto] [--threads N] IN OUT
// kestrelcode-cli decompress IN OUT
// Runs the compressor component in file mode: OUT appears only when the whole run succeeded.
#include "command.h"

#include "cli/terminal_text.h"

#include "compress/lzrw1.h"

#include <array>
#include <iostream>
#include <memory>
#include <string>

namespace kestrel::cli {
namespace {

// Sets the component up for file mode, so it reads InputFile and writes OutputFile itself, then
// prints OUT and the count that Compress or Decompress returns. It returns kExitOk in every case;
// a failure can leave it only as an exception, which main turns into a refusal with exit 1.
int run_component(const std::string& in, const std::string& out, bool compress, TCompressMode mode,
                  unsigned threads = 1) {
  Tlzrw1 component;
  component.Threads = threads;
  component.UseStream = false;
  component.InputFile = in;
  component.OutputFile = out;
  component.CompressMode = mode;
  const int64_t written = compress ? component.Compress() : component.Decompress();
  // OUT is escaped because a file name may carry control characters.
  std::cout << inert_text(out) << ": " << written << " bytes\n";
  return kExitOk;
}

}  // namespace

Command add_compress(CLI::App& app) {
  auto* sub = app.add_subcommand("compress", "Compress IN into OUT (LZH for good, LZRW1/KH for fast)");
  // Holds IN, OUT and the mode, in that order, the mode defaulting to good; shared so the strings
  // CLI11 writes into outlive this function inside the run lambda.
  auto options = std::make_shared<std::array<std::string, 3>>(std::array<std::string, 3>{"", "", "good"});
  auto threads = std::make_shared<unsigned>(0);
  sub->add_option("--mode", (*options)[2], "good (default), fast or auto")
      ->check(CLI::IsMember({"good", "fast", "auto"}));
  add_threads_option(*sub, *threads);
  sub->add_option("IN", (*options)[0], "File to compress")->required();
  sub->add_option("OUT", (*options)[1], "Compressed file to write")->required();
  auto run = [options, threads] {
    const auto& [in, out, mode] = *options;
    // Any text other than fast or auto picks Good, though the IsMember check lets only the three
    // names through.
    const TCompressMode chosen = mode == "fast"   ? TCompressMode::Fast
                                 : mode == "auto" ? TCompressMode::Auto
                                                  : TCompressMode::Good;
    return run_component(in, out, true, chosen, threads_to_use(*threads));
  };
  return {sub, run};
}

Command add_decompress(CLI::App& app) {
  auto* sub = app.add_subcommand("decompress", "Decompress IN (made by compress) into OUT");
  auto options = std::make_shared<std::pair<std::string, std::string>>();
  sub->add_option("IN", options->first, "Compressed file")->required();
  sub->add_option("OUT", options->second, "File to write")->required();
  // Decompression has no --mode or --threads, so it runs with Good and the default of one thread.
  return {sub, [options] { return run_component(options->first, options->second, false, TCompressMode::Good); }};
}

}  // namespace kestrel::cli
