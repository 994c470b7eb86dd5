// encrypt-files [--delete-source] [--threads N] FILE...   each FILE to FILE.ekc under one passphrase
// decrypt-files [--delete-source] [--threads N] FILE...   each FILE.ekc back to FILE
// The flows of the desktop program's file dialogs: files are done in list order up to the
// first failure, whose text ends the run with exit 1; the files before it stay done. A
// progress bar is drawn on stderr when it is a terminal. Ctrl-C stops the run; the files in
// progress are left as they were. --threads 1 does one file after another on one thread.
#include "cli/command.h"
#include "cli/passphrase_input.h"
#include "cli/terminal_text.h"
#include "files/ekc_texts.h"
#include "files/file_batch.h"
#include "platform/interrupt.h"
#include "platform/path_text.h"
#include "platform/secure_memory.h"
#include "platform/terminal.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <iostream>
#include <memory>
#include <string>

namespace kestrel::cli {
namespace {

// Set by Ctrl-C: the run stops cleanly; a second one ends the program at once.
std::atomic<bool> interrupted{false};

// "[#########           ]  45 %  name", redrawn in place when the percentage or file changes.
class ProgressBar {
 public:
  explicit ProgressBar(const std::vector<std::filesystem::path>& files) : files_(files) {}

  void file_started(std::size_t index) {
    name_ = shown_name(text_of_path(files_[index].filename()));
    draw();
  }

  void advanced(uint64_t done, uint64_t total) {
    const int percent = total == 0 ? 100 : static_cast<int>(done * 100 / total);
    if (percent == percent_) return;
    percent_ = percent;
    draw();
  }

  void finish() const {
    if (drawn_) std::fputc('\n', stderr);
  }

 private:
  // The name made inert and cut to the bar's name column, never inside an escape.
  static std::string shown_name(const std::string& name) {
    std::string shown = inert_text(name);
    std::size_t end = 0;
    while (end < shown.size()) {
      const std::size_t token = shown[end] != '\\' ? 1 : shown[end + 1] == 'x' ? 4 : 2;
      if (end + token > kNameWidth) break;
      end += token;
    }
    shown.resize(end);
    return shown;
  }

  void draw() {
    constexpr int kWidth = 30;
    const int filled = std::max(0, percent_) * kWidth / 100;
    std::fprintf(stderr, "\r[%s%s] %3d %%  %-*s", std::string(filled, '#').c_str(),
                 std::string(kWidth - filled, ' ').c_str(), std::max(0, percent_), static_cast<int>(kNameWidth),
                 name_.c_str());
    std::fflush(stderr);
    drawn_ = true;
  }

  static constexpr std::size_t kNameWidth = 40;

  const std::vector<std::filesystem::path>& files_;
  std::string name_;
  int percent_ = -1;
  bool drawn_ = false;
};

struct FilesCommand {
  FileDirection direction = FileDirection::Encrypt;
  bool delete_source = false;
  unsigned threads = 0;
  std::vector<std::string> files;
  PassphraseInput passphrase;

  int run() const {
    const bool encrypting = direction == FileDirection::Encrypt;
    SecretString key(passphrase.read(encrypting ? "Encrypt key: " : "Decrypt key: "));
    if (key.get().empty()) return refuse(encrypting ? ekc_text::kMissingEncryptKey : ekc_text::kMissingDecryptKey);
    // Typed blind, so typed twice; a file or descriptor is taken as it is.
    if (encrypting && passphrase.from_terminal()) {
      SecretString confirm(passphrase.read("Confirm encrypt key: "));
      if (confirm.get() != key.get()) return refuse(ekc_text::kInvalidConfirmKey);
    }

    std::vector<std::filesystem::path> paths;
    for (const std::string& file : files) paths.push_back(path_of_text(file));
    FileBatchOptions options;
    options.direction = direction;
    options.delete_source = delete_source;
    options.threads = threads_to_use(threads);
    options.cancel = &interrupted;
    std::unique_ptr<ProgressBar> bar;
    if (standard_error_is_terminal()) {
      bar = std::make_unique<ProgressBar>(paths);
      options.on_file_started = [&bar](std::size_t index) { bar->file_started(index); };
      options.on_progress = [&bar](uint64_t done, uint64_t total) { bar->advanced(done, total); };
    }
    stop_on_first_interrupt(interrupted);
    const FileBatchResult result = run_file_batch(paths, key.get(), options);
    if (bar) bar->finish();
    for (const std::string& kept : result.kept_sources) std::cerr << inert_text(kept) << '\n';
    if (!result.ok()) return refuse(result.message);
    std::cout << (encrypting ? ekc_text::kEncrypted : ekc_text::kDecrypted) << '\n';
    return kExitOk;
  }
};

Command add_files_command(CLI::App& app, FileDirection direction) {
  const bool encrypting = direction == FileDirection::Encrypt;
  auto files = std::make_shared<FilesCommand>();
  files->direction = direction;
  CLI::App* command = app.add_subcommand(
      encrypting ? "encrypt-files" : "decrypt-files",
      encrypting ? "Compress and encrypt each FILE into FILE.ekc under one passphrase"
                 : "Decrypt each FILE.ekc back into FILE");
  command->add_flag("--delete-source", files->delete_source,
                    encrypting ? "Delete each source once its .ekc file is complete"
                               : "Delete each .ekc file once its output is complete");
  add_threads_option(*command, files->threads);
  command->add_option("FILE", files->files, encrypting ? "Files to encrypt" : ".ekc files to decrypt")->required();
  files->passphrase.add_options(*command);
  return {command, [files] { return files->run(); }};
}

}  // namespace

Command add_encrypt_files(CLI::App& app) {
  return add_files_command(app, FileDirection::Encrypt);
}

Command add_decrypt_files(CLI::App& app) {
  return add_files_command(app, FileDirection::Decrypt);
}

}  // namespace kestrel::cli
