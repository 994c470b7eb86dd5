// The key manager's import and export on any key file. The fuzzer's bytes are the key file;
// the database already holds two lines. Promise checked: the two lines stay first and whole,
// an accepted import appends exactly the file's first line (CR LF ended), and an export
// writes at most one OWNER.key inside the folder, never a path outside it.
#include "keys/key_file.h"
#include "keys/key_manager.h"
#include "platform/exception.h"
#include "support/scratch_folder.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>

namespace {

namespace fs = std::filesystem;

const std::string kExisting = "Alice;" + std::string(44, 'A') + ";\r\nBob;" + std::string(44, 'B') + ";\r\n";

std::set<std::string> names_in(const fs::path& folder) {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.insert(entry.path().filename().string());
  return names;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  static const kestrel::test::ScratchFolder scratch("fuzz_keys");
  const fs::path folder = scratch / "work";
  fs::remove_all(folder);
  fs::create_directories(folder);
  const fs::path database = folder / "PublicKeys.db";
  const fs::path key_file = folder / "in.key";
  kestrel::test::write_file(database, kExisting);
  kestrel::test::write_file(key_file, std::string(reinterpret_cast<const char*>(data), size));

  try {
    const kestrel::KeyOutcome added = kestrel::add_public_key(database, key_file);
    const std::string now = kestrel::test::read_file(database);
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
    if (scratch.names().size() != 1) std::abort();  // nothing beside the folder
  } catch (const kestrel::Exception&) {
  }
  return 0;
}
