// Documents are read only from regular files. A FIFO without a writer (a blocking open would
// wait for ever; on Windows a named pipe), a device (/dev/zero, which never ends; NUL on
// Windows), a folder, and a file past the size cap are each refused at once, with a text that
// says why, by every place that reads a document. Passing is the proof that nothing waited: a
// blocking open of the FIFO would hang the test.
#include "case_folder.h"
#include "compress/lzrw1.h"
#include "files/file_system.h"
#include "keys/key_db.h"
#include "keys/key_file.h"
#include "keys/key_manager.h"
#include "platform/regular_file.h"
#include "platform/text_file.h"
#include "support/test_fifo.h"
#include "support/error_text.h"

#include <gtest/gtest.h>

#include <functional>

namespace kestrel::robust {
namespace {

using test::error_text;

class DocumentInputs : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(pipe.made());
    fs::create_directory(folder.work() / "folder");
    // A good key line, then sparse zeros up to one byte past the cap (no disk space used).
    const std::string key_line = "Bob;" + std::string(44, 'k') + ";";
    write_file(folder.work() / "good.key", key_line);
    write_file(folder.work() / "huge", key_line + "\r\n");
    fs::resize_file(folder.work() / "huge", kMaxDocumentBytes + 1);
  }

  struct Kind {
    std::string name;  // as given to the program, relative to its working folder
    std::string text;  // the refusal, for that name
  };
  // Where a name given in folder leads (a Windows pipe's name leads to the pipe anywhere).
  fs::path at(const fs::path& folder, const std::string& name) const {
#ifdef _WIN32
    if (name == pipe.name()) return pipe.path();
#endif
    return folder / name;
  }

  // What each kind of input is refused with, for the path it is given as.
  std::vector<Kind> kinds(const fs::path& base, bool with_oversize) const {
    const auto path = [&](const std::string& name) { return at(base, name).string(); };
#ifdef _WIN32
    const std::string device = "NUL";  // in every folder
#else
    const std::string device = "/dev/zero";
#endif
    std::vector<Kind> result{
        {pipe.name(), "Cannot open file " + path(pipe.name()) + " : it is a FIFO, not a regular file"},
        {"folder", "Cannot open file " + path("folder") + " : it is a folder, not a regular file"},
        {device, "Cannot open file " + path(device) + " : it is a device, not a regular file"},
    };
    if (with_oversize) result.push_back({"huge", "Cannot read file " + path("huge") + " : it is larger than 64 MiB"});
    return result;
  }

  CaseFolder folder{::testing::UnitTest::GetInstance()->current_test_info()->name()};
  test::TestFifo pipe{folder.work(), "pipe"};
};

TEST_F(DocumentInputs, EveryReaderOfTheCoreRefusesAtOnce) {
  struct Reader {
    const char* what;
    bool capped;  // documents read whole have the size cap; streamed inputs have none
    std::function<void(const fs::path&)> read;
  };
  const fs::path work = folder.work();
  const Reader readers[] = {
      {"message text", true, [](const fs::path& p) { read_text_lines(p); }},
      {"key file", true, [](const fs::path& p) { read_first_line(p); }},
      {"key file imported", true, [&](const fs::path& p) { add_public_key(work / "PublicKeys.db", p); }},
      {"PublicKeys.db listed", true, [](const fs::path& p) {
         std::vector<std::string> owners;
         TKeyDB(p).ListOwners(owners);
       }},
      {"PublicKeys.db searched", true, [](const fs::path& p) {
         TKeyRecord record;
         TKeyDB(p).FindKey("Bob", record);
       }},
      {"PublicKeys.db added to", true, [&](const fs::path& p) { add_public_key(p, work / "good.key"); }},
      {"compress input", false, [&](const fs::path& p) {
         Tlzrw1 component;
         component.InputFile = p.string();
         component.OutputFile = (work / "out.lz").string();
         component.Compress();
       }},
      {"compress input advised on", false, [&](const fs::path& p) {
         Tlzrw1 component;
         component.InputFile = p.string();
         component.Advise();
       }},
      {"decompress input", false, [&](const fs::path& p) {
         Tlzrw1 component;
         component.InputFile = p.string();
         component.OutputFile = (work / "out").string();
         component.Decompress();
       }},
      {"file to encrypt", false, [](const fs::path& p) { LocalFileSystem::instance().open_input(p); }},
  };
  for (const Reader& reader : readers) {
    for (const Kind& kind : kinds(work, reader.capped)) {
      const fs::path path = at(work, kind.name);
      EXPECT_EQ(error_text([&] { reader.read(path); }), kind.text) << reader.what << ", " << kind.name;
    }
  }
  EXPECT_FALSE(fs::exists(work / "PublicKeys.db"));
  EXPECT_FALSE(fs::exists(work / "out.lz"));
  EXPECT_FALSE(fs::exists(work / "out"));
}

// A text as the program prints it: inert, so a backslash (of a Windows path) doubled.
std::string shown(const std::string& text) {
  std::string result;
  for (const char c : text) result += c == '\\' ? std::string("\\\\") : std::string(1, c);
  return result;
}

// The same through the program, and standard input, which is read as it comes, stops one
// byte past the cap.
TEST_F(DocumentInputs, TheProgramRefusesAndExitsWithItsText) {
  const Snapshot before = snapshot(folder.work());
  struct Case {
    std::vector<std::string> arguments;
    bool capped;
  };
  const Case cases[] = {
      {{"encrypt", "--to", "Bob"}, true},
      {{"decrypt"}, true},
      {{"keys", "add"}, true},
      {{"compress"}, false},
      {{"decompress"}, false},
  };
  for (const Case& c : cases) {
    for (const Kind& kind : kinds({}, c.capped)) {
      std::vector<std::string> arguments = c.arguments;
      arguments.push_back(kind.name);
      if (arguments[0] == "compress" || arguments[0] == "decompress") arguments.push_back("out");
      const CliResult result = folder.run(arguments);
      EXPECT_EQ(result.status, 1) << arguments[0] << " " << kind.name << ": " << result.describe();
      EXPECT_EQ(result.err, shown(kind.text) + "\n") << arguments[0] << " " << kind.name;
    }
  }

#ifndef _WIN32  // no device that never ends, and a named pipe cannot be renamed
  const CliResult endless = folder.run({"decrypt", "-"}, "/dev/zero");
  EXPECT_EQ(endless.status, 1) << endless.describe();
  EXPECT_EQ(endless.err, "Cannot read standard input : it is larger than 64 MiB\n");

  fs::rename(folder.work() / "pipe", folder.work() / "PublicKeys.db");
  const CliResult listed = folder.run({"keys", "list"});
  EXPECT_EQ(listed.status, 1) << listed.describe();
  EXPECT_EQ(listed.err, "Cannot open file PublicKeys.db : it is a FIFO, not a regular file\n");
  fs::rename(folder.work() / "PublicKeys.db", folder.work() / "pipe");
#endif

  EXPECT_EQ(changes(before, snapshot(folder.work())), std::vector<std::string>{});
}

}  // namespace
}  // namespace kestrel::robust
