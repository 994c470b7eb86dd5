// The cases where Windows differs from POSIX, through the real program: file names outside
// ASCII (the command line in UTF-16, names converted at the system's edge), a target that
// already exists (replaced in one move, keeping its read-only and hidden flags), a read-only
// source with --delete-source (Windows refuses to delete it until the flag is off), the
// reserved device names as owner names, and CR LF (Windows' C runtime would turn LF into
// CR LF and stop reading at a Ctrl-Z). The same table runs on POSIX, where a read-only file is
// one without write permission and nothing is hidden.
#include "../files/files_test_support.h"
#include "keys/owner_file_name.h"
#include "platform/path_text.h"
#include "support/cli_runner.h"
#include "support/scratch_folder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#ifdef _WIN32
#include <windows.h>
#endif

namespace kestrel {
namespace {

namespace fs = std::filesystem;
using test::CliOptions;
using test::CliResult;

const std::string kKey = "Passwort mit \xc3\xbc und \xe2\x82\xac";  // not ASCII either

#ifdef _WIN32
constexpr bool kHiddenFiles = true;
#else
constexpr bool kHiddenFiles = false;  // a name's leading dot hides a file there
#endif

struct Flags {
  bool read_only = false;
  bool hidden = false;  // Windows only

  bool operator==(const Flags&) const = default;
};

Flags flags_of(const fs::path& path) {
#ifdef _WIN32
  const DWORD attributes = GetFileAttributesW(path.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) return {};
  return {(attributes & FILE_ATTRIBUTE_READONLY) != 0, (attributes & FILE_ATTRIBUTE_HIDDEN) != 0};
#else
  return {(fs::status(path).permissions() & fs::perms::owner_write) == fs::perms::none, false};
#endif
}

void set_flags(const fs::path& path, Flags flags) {
#ifdef _WIN32
  DWORD attributes = (flags.read_only ? FILE_ATTRIBUTE_READONLY : 0) | (flags.hidden ? FILE_ATTRIBUTE_HIDDEN : 0);
  ASSERT_TRUE(SetFileAttributesW(path.c_str(), attributes != 0 ? attributes : FILE_ATTRIBUTE_NORMAL));
#else
  if (flags.read_only) fs::permissions(path, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                                       fs::perm_options::remove);
#endif
}

// A file of a case: its name as UTF-8, its content, its flags. An .ekc named here holds the
// .ekc of `plain` under kKey instead of `content`.
struct Entry {
  std::string name;
  std::string content;
  Flags flags{};
  bool ekc = false;

  std::string bytes() const { return ekc ? test::reference_ekc(content, kKey) : content; }
};

class WindowsTable : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::create_directories(dir);
    test::write_file(root / "key.txt", kKey + "\n");
  }

  CliResult run(const std::vector<std::string>& arguments, CliOptions options = {}) const {
    return test::run_cli(arguments, options.in(dir));
  }

  fs::path at(const std::string& name) const { return dir / path_of_text(name); }
  void write(const std::string& name, const std::string& bytes) const { test::write_file(at(name), bytes); }
  std::string read(const std::string& name) const { return test::read_file(at(name)); }

  // Every file in the folder with its content and flags, by UTF-8 name.
  std::map<std::string, std::pair<std::string, Flags>> files() const {
    std::map<std::string, std::pair<std::string, Flags>> result;
    for (const auto& entry : fs::directory_iterator(dir))
      result[text_of_path(entry.path().filename())] = {test::read_file(entry.path()), flags_of(entry.path())};
    return result;
  }

  test::ScratchFolder root;
  const fs::path dir = root / "work";
};

TEST_F(WindowsTable, FilesThereAndBack) {
  const std::string key_file = (root / "key.txt").string();
  const struct Case {
    const char* what;
    std::vector<Entry> before;
    std::vector<std::string> arguments;
    std::vector<Entry> after;
  } cases[] = {
      {"a name outside ASCII, encrypted",
       {{"\xc3\x96lfass \xe2\x82\xac.txt", "Inhalt"}},
       {"encrypt-files", "--delete-source", "\xc3\x96lfass \xe2\x82\xac.txt"},
       {{"\xc3\x96lfass \xe2\x82\xac.txt.ekc", "Inhalt", {}, true}}},
      {"a name outside ASCII, decrypted",
       {{"Z\xc3\xbcrich \xe6\x9d\xb1\xe4\xba\xac.txt.ekc", "Gr\xc3\xbc" "ezi", {}, true}},
       {"decrypt-files", "--delete-source", "Z\xc3\xbcrich \xe6\x9d\xb1\xe4\xba\xac.txt.ekc"},
       {{"Z\xc3\xbcrich \xe6\x9d\xb1\xe4\xba\xac.txt", "Gr\xc3\xbc" "ezi"}}},
      {"an existing .ekc replaced, keeping its flags",
       {{"a.txt", "new"}, {"a.txt.ekc", "old", {true, true}}},
       {"encrypt-files", "a.txt"},
       {{"a.txt", "new"}, {"a.txt.ekc", "new", {true, true}, true}}},
      {"an existing output replaced, keeping its flags",
       {{"b.txt.ekc", "new", {}, true}, {"b.txt", "old", {true, false}}},
       {"decrypt-files", "b.txt.ekc"},
       {{"b.txt.ekc", "new", {}, true}, {"b.txt", "new", {true, false}}}},
      {"a read-only source deleted",
       {{"ro.txt", "read-only text", {true, false}}},
       {"encrypt-files", "--delete-source", "ro.txt"},
       {{"ro.txt.ekc", "read-only text", {}, true}}},
      {"a read-only .ekc deleted",
       {{"ro.txt.ekc", "read-only text", {true, true}, true}},
       {"decrypt-files", "--delete-source", "ro.txt.ekc"},
       {{"ro.txt", "read-only text"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (const Entry& entry : c.before) {
      write(entry.name, entry.bytes());
      set_flags(at(entry.name), entry.flags);
    }
    std::vector<std::string> arguments = c.arguments;
    arguments.insert(arguments.begin() + 1, {"--passphrase-file", key_file});
    const CliResult result = run(arguments);
    EXPECT_EQ(result.status, 0) << result.describe();
    std::map<std::string, std::pair<std::string, Flags>> expected;
    for (const Entry& entry : c.after)
      expected[entry.name] = {entry.bytes(), {entry.flags.read_only, entry.flags.hidden && kHiddenFiles}};
    EXPECT_TRUE(files() == expected) << "(no temporary file left, nothing else changed)";
    for (const auto& [name, file] : files()) {
      set_flags(at(name), {});
      fs::remove(at(name));
    }
  }
}

// Device names open a device in every Windows folder ("con.txt" is the console), so no key
// file may be named by one, whichever way the name comes in; a name ending in a dot or space
// would lose it there.
TEST_F(WindowsTable, DeviceNamesAreRefusedAsOwnerNames) {
  const std::string refusal = std::string(kOwnerNotPortable) + "\n";
  for (const std::string owner : {"CON", "nul.txt", "Com1", "LPT9.x", "aux .tar", "prn", "Bob."}) {
    SCOPED_TRACE(owner);
    const CliResult made = run({"keygen", owner, "--passphrase-file", (root / "key.txt").string()});
    EXPECT_EQ(made.status, 1);
    EXPECT_EQ(made.err, refusal);
    write("in.key", owner + ";MnO0Up941qOZTCJd1rV6H4RtDc9mPBfU0egrqBliJdo+;");
    const CliResult added = run({"keys", "add", "in.key"});
    EXPECT_EQ(added.status, 1);
    EXPECT_EQ(added.err, refusal);
    EXPECT_EQ(files().size(), 1u) << "only in.key";
  }
}

// Message blocks end their lines in CR LF and decrypted text in LF, byte for byte on every
// system; a CR LF input is the same message as an LF one; standard input and output pass
// every byte (a Ctrl-Z too); PublicKeys.db lines end in CR LF.
TEST_F(WindowsTable, LineEndsAndBytesPassUnchanged) {
  const std::string key_file = (root / "key.txt").string();
  ASSERT_EQ(run({"keygen", "J\xc3\xb6rg", "--passphrase-file", key_file}).status, 0);
  ASSERT_EQ(run({"keys", "add", "J\xc3\xb6rg.key"}).status, 0);
  const std::string database = read("PublicKeys.db");
  EXPECT_EQ(database, read("J\xc3\xb6rg.key") + "\r\n");

  const std::string message = "first line\nzweite Zeile \xc3\xa4\n\x1a after a Ctrl-Z\n\nlast\n";
  std::string message_crlf;
  for (const char c : message) message_crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
  const struct {
    const char* what;
    std::vector<std::string> encrypt;
    CliOptions options;
  } inputs[] = {
      {"a file with LF", {"encrypt", "--to", "J\xc3\xb6rg", "lf.txt"}, {}},
      {"a file with CR LF", {"encrypt", "--to", "J\xc3\xb6rg", "crlf.txt"}, {}},
      {"standard input", {"encrypt", "--to", "J\xc3\xb6rg", "-"}, CliOptions().with_input(message_crlf)},
  };
  write("lf.txt", message);
  write("crlf.txt", message_crlf);
  for (const auto& input : inputs) {
    SCOPED_TRACE(input.what);
    const CliResult block = run(input.encrypt, input.options);
    ASSERT_EQ(block.status, 0) << block.describe();
    const std::size_t lines = static_cast<std::size_t>(std::count(block.out.begin(), block.out.end(), '\n'));
    EXPECT_GT(lines, 4u);
    EXPECT_EQ(static_cast<std::size_t>(std::count(block.out.begin(), block.out.end(), '\r')), lines) << block.out;
    EXPECT_EQ(block.out.find("\r\r"), std::string::npos);
    EXPECT_EQ(block.out.substr(block.out.size() - 2), "\r\n");

    write("block.asc", block.out);
    const CliResult shown = run({"decrypt", "block.asc", "--passphrase-file", key_file});
    EXPECT_EQ(shown.status, 0) << shown.describe();
    EXPECT_EQ(shown.out, message);
    const CliResult from_input = run({"decrypt", "--passphrase-file", key_file}, CliOptions().with_input(block.out));
    EXPECT_EQ(from_input.out, message);
    ASSERT_EQ(run({"decrypt", "block.asc", "-o", "out.txt", "--passphrase-file", key_file}).status, 0);
    EXPECT_EQ(read("out.txt"), message);
  }
  EXPECT_EQ(read("PublicKeys.db"), database);
}

}  // namespace
}  // namespace kestrel
