// A case folder for running the real kestrelcode-cli on hostile input with a time limit, and
// snapshots of folders so that a test can prove what a run changed. Each case gets
//   <root>/work     the current folder of the program
//   <root>/outside  a sibling the program must never touch
// and <root> lies in a scratch folder of its own, watched as well.
#pragma once
#include "support/cli_runner.h"
#include "support/scratch_folder.h"

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace kestrel::robust {

namespace fs = std::filesystem;
using test::CliOptions;
using test::CliProcess;
using test::CliResult;
using test::read_file;
using test::write_file;

// ASan and UBSan make the program several times slower; the sizes and time limits follow.
inline bool under_sanitizer() {
#if defined(__SANITIZE_ADDRESS__)
  return true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
  return true;
#endif
#endif
  return std::getenv("KESTREL_SANITIZED") != nullptr;
}

inline std::chrono::milliseconds default_limit() {
  return std::chrono::milliseconds(under_sanitizer() ? 60000 : 15000);
}

// What a folder held: for every entry below it, its kind, size and a hash of its bytes.
using Snapshot = std::map<std::string, std::string>;

inline std::string fingerprint(const fs::path& path) {
  std::error_code error;
  const fs::file_status status = fs::symlink_status(path, error);
  if (error || !fs::exists(status)) return "gone";
  const std::string mode = std::to_string(static_cast<unsigned>(status.permissions() & fs::perms::mask));
  if (fs::is_directory(status)) return "dir " + mode;
  if (!fs::is_regular_file(status)) return "other";
  const std::uintmax_t size = fs::file_size(path, error);
  std::ifstream in(path, std::ios::binary);
  std::string chunk(1 << 20, '\0');
  std::size_t hash = 0;
  while (in.read(chunk.data(), static_cast<std::streamsize>(chunk.size())) || in.gcount() > 0) {
    hash = hash * 1000003u ^ std::hash<std::string_view>{}(std::string_view(chunk.data(), static_cast<std::size_t>(in.gcount())));
    if (!in) break;
  }
  return "file " + std::to_string(size) + " " + std::to_string(hash) + " " + mode;
}

inline Snapshot snapshot(const fs::path& root) {
  Snapshot result;
  std::error_code ec;
  for (auto it = fs::recursive_directory_iterator(root, ec); !ec && it != fs::recursive_directory_iterator();
       it.increment(ec))
    result[fs::relative(it->path(), root).generic_string()] = fingerprint(it->path());
  return result;
}

// The differences between two snapshots, one line each ("+ new", "- gone", "* changed").
inline std::vector<std::string> changes(const Snapshot& before, const Snapshot& after) {
  std::vector<std::string> result;
  for (const auto& [name, print] : before) {
    const auto it = after.find(name);
    if (it == after.end()) result.push_back("- " + name);
    else if (it->second != print) result.push_back("* " + name);
  }
  for (const auto& [name, print] : after)
    if (!before.count(name)) result.push_back("+ " + name);
  return result;
}

// A fresh case folder with work/ and outside/ (holding one file of its own).
class CaseFolder {
 public:
  explicit CaseFolder(const std::string& name) : base_("robust_" + name), root_(base_ / "case") {
    fs::create_directories(work());
    fs::create_directories(outside());
    write_file(outside() / "untouched.txt", "a file beside the working folder\n");
  }

  fs::path root() const { return root_; }
  fs::path work() const { return root_ / "work"; }
  fs::path outside() const { return root_ / "outside"; }

  // Everything from the case's own parent folder down, except work/: what lies outside the
  // working folder, two levels up.
  Snapshot outside_snapshot() const {
    Snapshot result;
    for (const auto& [name, print] : snapshot(base_.path()))
      if (name.rfind("case/work", 0) != 0) result[name] = print;
    return result;
  }

  // The program in work/, standard input from input (or /dev/null), killed at the limit.
  CliResult run(const std::vector<std::string>& arguments, const fs::path& input = {},
                std::chrono::milliseconds limit = default_limit()) const {
    return test::run_cli(arguments, CliOptions().in(work()).with_input_file(input).with_time_limit(limit));
  }

 private:
  test::ScratchFolder base_;
  fs::path root_;
};

}  // namespace kestrel::robust
