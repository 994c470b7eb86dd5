// The key manager's import and export on any key file. The fuzzer's bytes are the key file;
// the database already holds two lines. Promise checked: the two lines stay first and whole,
// an accepted import appends exactly the file's first line (CR LF ended), and an export
// writes at most one OWNER.key inside the folder, never a path outside it.
#include "keys/key_file.h"
#include "keys/key_manager.h"
#include "platform/exception.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

const std::string kExisting = "Alice;" + std::string(44, 'A') + ";\r\nBob;" + std::string(44, 'B') + ";\r\n";

std::string read_all(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

std::set<std::string> names_in(const fs::path& folder) {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.insert(entry.path().filename().string());
  return names;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  static const fs::path folder = fs::temp_directory_path() / ("kestrel_fuzz_keys_" + std::to_string(::getpid())) / "work";
  fs::remove_all(folder.parent_path());
  fs::create_directories(folder);
  const fs::path database = folder / "PublicKeys.db";
  const fs::path key_file = folder / "in.key";
  std::ofstream(database, std::ios::binary) << kExisting;
  std::ofstream(key_file, std::ios::binary).write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));

  try {
    const kestrel::KeyOutcome added = kestrel::add_public_key(database, key_file);
    const std::string now = read_all(database);
    if (now.compare(0, kExisting.size(), kExisting) != 0) std::abort();
    if (added.ok()) {
      const std::optional<std::string> line = kestrel::read_first_line(key_file);
      if (!line || now != kExisting + *line + "\r\n") std::abort();
    } else if (now != kExisting) {
      std::abort();
    }
    const std::set<std::string> before = names_in(folder);
    const kestrel::KeyOutcome exported = kestrel::export_public_key(database, 2, folder);
    std::set<std::string> after = names_in(folder);
    for (const std::string& name : before) after.erase(name);
    if (after.size() > 1 || (!exported.ok() && !after.empty())) std::abort();
    if (!after.empty() && (after.begin()->size() < 5 || after.begin()->substr(after.begin()->size() - 4) != ".key"))
      std::abort();
    if (names_in(folder.parent_path()).size() != 1) std::abort();  // nothing beside the folder
  } catch (const kestrel::Exception&) {
  }
  fs::remove_all(folder.parent_path());
  return 0;
}
