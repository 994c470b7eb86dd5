#include "files/ekc_file.h"

#include "files/ekc_texts.h"

#include <string>

namespace kestrel {

PendingOutput::PendingOutput(FileSystem& file_system, std::unique_ptr<OutputFile> output,
                             std::filesystem::path source, const FileIdentity& source_read, bool delete_source)
    : file_system_(&file_system),
      output_(std::move(output)),
      source_(std::move(source)),
      source_read_(source_read),
      delete_source_(delete_source) {}

void PendingOutput::commit() {
  if (!output_) return;
  output_->commit();
  output_.reset();
  // Only now is the content safe in the output, so only now may the source go.
  if (delete_source_) source_kept_ = !file_system_->remove_file(source_, source_read_);
}

std::filesystem::path encrypted_name(const std::filesystem::path& source) {
  std::filesystem::path name = source;
  name += ".ekc";
  return name;
}

std::filesystem::path decrypted_name(const std::filesystem::path& input) {
  // In the system's own characters (wide on Windows), so that no name is converted.
  using Name = std::filesystem::path::string_type;
  static const Name kExtension = std::filesystem::path(".ekc").native();
  const Name& name = input.native();
  const bool ends_in_ekc = name.size() > kExtension.size() && name.ends_with(kExtension);
  std::filesystem::path output(ends_in_ekc ? name.substr(0, name.size() - kExtension.size()) : Name());
  // "dir/.ekc" would leave "dir/", which names no file.
  if (!ends_in_ekc || output.filename().empty()) throw EFileRefused(input, ekc_reason::kNotEkcName);
  return output;
}

}  // namespace kestrel
