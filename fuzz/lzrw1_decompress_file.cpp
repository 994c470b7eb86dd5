// Tlzrw1::Decompress in file mode on arbitrary bytes. Promise checked: a call that reports a
// failure leaves no output file; one that succeeds leaves exactly the header's size; neither
// leaves a temporary file. Headers that claim more than 1 MiB are skipped to keep each run
// short.
#include "compress/lzrw1.h"
#include "support/scratch_folder.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  namespace fs = std::filesystem;
  if (size >= 8) {
    const uint32_t claimed = data[4] | data[5] << 8 | data[6] << 16 | static_cast<uint32_t>(data[7]) << 24;
    if (claimed > (1u << 20)) return 0;
  }
  static const kestrel::test::ScratchFolder folder("fuzz_lzfile");
  const fs::path input = folder / "in.lz";
  const fs::path output = folder / "out";
  fs::remove(output);
  folder.write("in.lz", std::string(reinterpret_cast<const char*>(data), size));

  kestrel::Tlzrw1 component;
  component.UseStream = false;
  component.InputFile = input.string();
  component.OutputFile = output.string();
  try {
    component.Decompress();
    const uint32_t claimed = data[4] | data[5] << 8 | data[6] << 16 | static_cast<uint32_t>(data[7]) << 24;
    if (size < 8 || !fs::exists(output) || fs::file_size(output) != claimed) std::abort();
  } catch (const kestrel::Exception&) {
    if (fs::exists(output)) std::abort();
  }
  if (folder.names().size() != (fs::exists(output) ? 2u : 1u)) std::abort();  // no temporary file left behind
  return 0;
}
