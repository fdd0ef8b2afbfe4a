// anno-export's files: which annotation files are read and which refused
// (by kind and by how the tool came to them), how an output is planned
// and written (kept modes, links, devices, outputs that are inputs), and
// the batch's results file and job hash, and an output written into its
// temporary file as it is made.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <ostream>
#include <string>

#include "input_file.h"
#include "job_hash.h"
#include "output_file.h"
#include "results_file.h"
#include "temporary_output.h"
#include "util/param_names.h"

namespace {

namespace fs = std::filesystem;

using annoexport::Origin;
using annoexport::OutputFile;

// The annotation list that each test folder holds as notes.json. The tests take a file through
// reading, planning, writing or hashing, and compare bytes with this text to show that an input
// was read whole or left untouched. An output is planned first, which settles whether the name may
// be written, and then either written at once or streamed into a temporary file that has to be
// kept.
const char kNotes[] = R"([{"type": "redaction", "range": {"acc": 0, "accend": 4}}])";

std::string readFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Gives each test a folder of its own; the process id and the test's name keep tests that run at
// the same time apart. The name of a parameterized test contains a slash, so the folder can be
// nested and needs create_directories.
class FilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ =
        fs::temp_directory_path() / ("anno_export_files_test." + std::to_string(::getpid()) + "." +
                                     testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    std::ofstream(dir_ / "notes.json") << kNotes;
  }
  void TearDown() override { fs::remove_all(dir_); }
  fs::path dir_;
};

// One kind of thing found at the name in.json, with the outcome expected for each way the tool
// came to it. The message stays empty where both origins are read.
struct InputCase {
  std::string name;
  std::function<void(const fs::path&)> make;  // makes dir/in.json
  bool named, companion;                      // read (true) or refused, by origin
  std::string message;                        // in the refusal
};

class AnnotationFileTest : public FilesTest, public ::testing::WithParamInterface<InputCase> {};

// A companion FIFO is refused before it is opened, so this never waits.
TEST_P(AnnotationFileTest, IsReadOrRefusedNeverSkipped) {
  const InputCase& c = GetParam();
  const std::string path = (dir_ / "in.json").string();
  c.make(dir_ / "in.json");
  // This asks whether the name is taken, not whether it leads to a file, so it holds for a
  // dangling link too. Such a link is then refused with a reason instead of passing for absent.
  EXPECT_TRUE(annoexport::pathExists(path));
  for (Origin origin : {Origin::Named, Origin::Companion}) {
    const bool read = origin == Origin::Named ? c.named : c.companion;
    // Nothing writes to this FIFO, so opening it to read would block the test.
    if (origin == Origin::Named && read && fs::is_fifo(dir_ / "in.json")) continue;  // e2e
    std::string text, error;
    EXPECT_EQ(read, annoexport::readAnnotationFile(path, origin, text, error)) << error;
    if (read) {
      EXPECT_EQ(kNotes, text);
    } else {
      // Finding the path at index 0 means that the message begins with it.
      EXPECT_EQ(0u, error.find(path + ": ")) << error;
      EXPECT_NE(std::string::npos, error.find(c.message)) << error;
    }
  }
}

// The link targets are relative and resolve from the link's own folder, so "notes.json" is the
// fixture's file. The looping link names itself. The link to /dev/zero leads to a source without
// an end, which must be refused and not read.
INSTANTIATE_TEST_SUITE_P(
    Kinds, AnnotationFileTest,
    ::testing::Values(
        InputCase{"RegularFile",
                  [](const fs::path& p) { fs::copy_file(p.parent_path() / "notes.json", p); }, true,
                  true, ""},
        InputCase{"LinkToAFile", [](const fs::path& p) { fs::create_symlink("notes.json", p); },
                  true, true, ""},
        InputCase{"DanglingLink", [](const fs::path& p) { fs::create_symlink("gone.json", p); },
                  false, false, "is a symbolic link to a file that does not exist"},
        InputCase{"LoopingLink", [](const fs::path& p) { fs::create_symlink(p.filename(), p); },
                  false, false, "Too many levels of symbolic links"},
        InputCase{"Directory", [](const fs::path& p) { fs::create_directory(p); }, false, false,
                  "is a directory, not an annotation file"},
        InputCase{"Fifo", [](const fs::path& p) { ASSERT_EQ(0, mkfifo(p.c_str(), 0600)); }, true,
                  false,
                  "is a FIFO; a companion annotation file is read only when it is a regular file"},
        InputCase{"LinkToADevice", [](const fs::path& p) { fs::create_symlink("/dev/zero", p); },
                  false, false, "not"}),
    test_names::ByName());

TEST_F(FilesTest, NothingAtANameIsAbsent) {
  // Unlike the dangling link above, nothing holds this name, so it counts as absent. Reading it as
  // a named file is still an error with its cause.
  EXPECT_FALSE(annoexport::pathExists((dir_ / "none.json").string()));
  std::string text, error;
  EXPECT_FALSE(
      annoexport::readAnnotationFile((dir_ / "none.json").string(), Origin::Named, text, error));
  EXPECT_NE(std::string::npos, error.find("cannot open the file: No such file or directory"))
      << error;
}

TEST_F(FilesTest, AReplacedFileKeepsItsModeAndALinkStaysALink) {
  const fs::path priv = dir_ / "private.txt";
  std::ofstream(priv) << "old";
  // Owner-only access differs from what a new file gets under a usual umask, so a replacement that
  // did not carry the mode over would show.
  fs::permissions(priv, fs::perms::owner_read | fs::perms::owner_write);
  const fs::path link = dir_ / "link.txt";
  fs::create_symlink("private.txt", link);
  // The second round writes through the link. Its text must arrive in private.txt, and the link
  // itself must survive, as checked below.
  for (const fs::path& out : {priv, link}) {
    OutputFile file;
    std::string error;
    ASSERT_TRUE(file.plan(out.string(), {(dir_ / "notes.json").string()}, error)) << error;
    ASSERT_TRUE(file.write("new " + out.filename().string(), error)) << error;
    EXPECT_EQ("new " + out.filename().string(), readFile(priv));
    EXPECT_EQ(fs::perms::owner_read | fs::perms::owner_write,
              fs::status(priv).permissions() & fs::perms::mask);
  }
  EXPECT_TRUE(fs::is_symlink(link));
  size_t entries = 0;
  for (auto it = fs::directory_iterator(dir_); it != fs::directory_iterator(); ++it) ++entries;
  // The three are notes.json, private.txt and link.txt.
  EXPECT_EQ(3u, entries) << "a temporary file was left";
}

TEST_F(FilesTest, ANewNameIsCreated) {
  OutputFile file;
  std::string error;
  ASSERT_TRUE(file.plan((dir_ / "new.txt").string(), {}, error)) << error;
  ASSERT_TRUE(file.write("fresh", error)) << error;
  EXPECT_EQ("fresh", readFile(dir_ / "new.txt"));
}

// Written in pieces larger and smaller than its buffer, read back whole
// for the check, and in place only once kept; one not kept leaves nothing.
TEST_F(FilesTest, AStreamedOutputIsInPlaceOnlyOnceKept) {
  const fs::path out = dir_ / "out.txt";
  std::ofstream(out) << "old";
  OutputFile file;
  std::string error;
  ASSERT_TRUE(file.plan(out.string(), {}, error)) << error;
  ASSERT_TRUE(file.replaces());
  const std::string big(200000, 'x');
  {
    // Goes out of scope without keep, so its destructor has to remove the temporary file. One left
    // behind would show in the entry count at the end.
    annoexport::TemporaryOutput dropped;
    ASSERT_TRUE(file.begin(dropped, error)) << error;
    std::ostream(&dropped) << "never kept";
  }
  annoexport::TemporaryOutput temporary;
  ASSERT_TRUE(file.begin(temporary, error)) << error;
  std::ostream stream(&temporary);
  // The pieces are 5, 200000, 1, 70000 and 5 bytes, 270011 in all, so long and short writes follow
  // each other and any byte lost or moved between them breaks the comparison.
  stream << "head " << big << 'y' << big.substr(0, 70000) << " tail";
  // Pushes out what the buffer still holds, so that the read-back sees the whole text.
  ASSERT_TRUE(stream.flush());
  const std::string expected = "head " + big + "y" + big.substr(0, 70000) + " tail";
  std::string back;
  ASSERT_TRUE(temporary.readBack(back, error)) << error;
  EXPECT_EQ(expected, back);
  // Reading back must not put the output in place: the old text stays until keep.
  EXPECT_EQ("old", readFile(out));
  ASSERT_TRUE(temporary.keep(error)) << error;
  EXPECT_EQ(expected, readFile(out));
  size_t entries = 0;
  for (auto it = fs::directory_iterator(dir_); it != fs::directory_iterator(); ++it) ++entries;
  // The two are notes.json and out.txt.
  EXPECT_EQ(2u, entries) << "a temporary file was left";
}

// Whatever the name, the file: the same device and inode.
TEST_F(FilesTest, AnOutputThatIsAnInputIsRefused) {
  const fs::path notes = dir_ / "notes.json";
  fs::create_hard_link(notes, dir_ / "hard.json");
  fs::create_symlink("notes.json", dir_ / "soft.json");
  for (const char* name : {"notes.json", "hard.json", "soft.json"}) {
    OutputFile file;
    std::string error;
    const std::string out = (dir_ / name).string();
    // The input that matches comes second in the list, so plan has to look past the first. The
    // message gives the output's name as it was passed, even where that is a link.
    EXPECT_FALSE(file.plan(out, {"unrelated.txt", notes.string()}, error)) << name;
    EXPECT_EQ(out + ": is the same file as the input " + notes.string() +
                  "; writing it would overwrite the input, so nothing is read or written",
              error);
  }
  // The refusal comes from plan, before anything is opened for writing, so the input still has its
  // bytes.
  EXPECT_EQ(kNotes, readFile(notes));
}

TEST_F(FilesTest, ADeviceIsWrittenInPlace) {
  struct stat before, after;
  ASSERT_EQ(0, stat("/dev/null", &before));
  OutputFile file;
  std::string error;
  // The device is input and output at once and is still accepted, so the refusal of an output that
  // is an input does not extend to devices.
  ASSERT_TRUE(file.plan("/dev/null", {"/dev/null"}, error)) << error;
  ASSERT_TRUE(file.write("into the void", error)) << error;
  ASSERT_EQ(0, stat("/dev/null", &after));
  // Replacing the name with a temporary file would leave a regular file here. The same inode and
  // device number show that the device was written to and not replaced.
  EXPECT_TRUE(S_ISCHR(after.st_mode));
  EXPECT_EQ(before.st_ino, after.st_ino);
  EXPECT_EQ(before.st_rdev, after.st_rdev);
}

TEST_F(FilesTest, ADirectoryIsNoOutput) {
  OutputFile file;
  std::string error;
  EXPECT_FALSE(file.plan(dir_.string(), {}, error));
  EXPECT_EQ(dir_.string() + ": cannot write the file: Is a directory", error);
}

// A record of any file name is one line of JSON that reads back: bytes that
// are no UTF-8 become U+FFFD, quotes and newlines are escaped.
TEST_F(FilesTest, ARecordIsOneLineThatReadsBack) {
  annoexport::JobRecord r;
  r.job = 7;
  // Each stray byte is replaced by itself, so these two give two U+FFFD. In the output name below,
  // the valid two-byte letter stays and only the lone lead byte after it changes.
  r.document = "a/\xff\xfeodd \"name\".txt";
  r.status = "ok";
  r.output = "a/\xc3\xa9t\xc3.html";
  r.annotations = 3;
  r.redactions = 1;
  r.message = "first\nsecond\n";
  r.hash = "0123456789abcdef";
  std::string line = annoexport::recordLine(r);
  // The first newline is also the last character, so the record cannot spill into a second line.
  ASSERT_EQ(line.find('\n'), line.size() - 1) << line;
  EXPECT_NE(line.find("\"document\": \"a/\xEF\xBF\xBD\xEF\xBF\xBD"
                      "odd \\\"name\\\".txt\""),
            std::string::npos)
      << line;
  EXPECT_NE(line.find(R"("message": "first\u000asecond")"), std::string::npos) << line;
  std::ofstream(dir_ / "results.jsonl") << line;
  std::map<std::string, annoexport::JobRecord> records;
  std::string error;
  ASSERT_TRUE(annoexport::readRecords((dir_ / "results.jsonl").string(), records, error)) << error;
  // The record comes back because its status is ok and it has a hash; the next test shows that one
  // without a hash is left out.
  ASSERT_EQ(records.size(), 1u);
  const annoexport::JobRecord& back = records.begin()->second;
  EXPECT_EQ(back.output, "a/\xc3\xa9t\xEF\xBF\xBD.html");
  EXPECT_EQ(back.hash, r.hash);
  EXPECT_EQ(back.annotations, 3u);
  EXPECT_EQ(back.redactions, 1u);
}

// What a resumed run may skip by: the last word on each output counts, a
// failure ends an earlier success, and a line cut short is passed over.
TEST_F(FilesTest, RecordsToSkipByAreTheLastWholeOnes) {
  auto record = [](const std::string& output, const std::string& status, const std::string& hash) {
    annoexport::JobRecord r;
    r.output = output;
    r.status = status;
    r.hash = hash;
    return annoexport::recordLine(r);
  };
  std::string cut = record("d.html", "ok", "dddd");
  // Only a.html remains, with a2a2, because its later "skipped" record replaces the first. b.html
  // is dropped by its failure, c.html has no hash to compare, and the record of d.html lacks its
  // last 3 characters.
  std::ofstream(dir_ / "results.jsonl")
      << record("a.html", "ok", "aaaa") << record("b.html", "ok", "bbbb")
      << record("b.html", "failed", "bbbb") << record("c.html", "ok", "") << "not json\n"
      << record("a.html", "skipped", "a2a2") << cut.substr(0, cut.size() - 3);
  std::map<std::string, annoexport::JobRecord> records;
  std::string error;
  ASSERT_TRUE(annoexport::readRecords((dir_ / "results.jsonl").string(), records, error)) << error;
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records["a.html"].hash, "a2a2");
  records.clear();
  // A missing results file is no error; it leaves nothing to skip by, as on a first run.
  EXPECT_TRUE(annoexport::readRecords((dir_ / "absent.jsonl").string(), records, error));
  EXPECT_TRUE(records.empty());
}

// The hash tells a change of any byte, of a name, or of where a text ends;
// a FIFO is not read (its bytes belong to the export) and leaves no hash.
TEST_F(FilesTest, TheJobHashSeesEveryChange) {
  // Rewrites the same doc.txt for each call, so the path stays equal and two hashes differ only
  // through the options or the content. The stream closes at the end of its statement, before the
  // file is hashed.
  auto hashOf = [&](const std::string& options, const std::string& content, bool* read = nullptr) {
    std::ofstream(dir_ / "doc.txt", std::ios::trunc) << content;
    annoexport::JobHash h;
    h.add(options);
    bool ok = h.addFile((dir_ / "doc.txt").string());
    if (read != nullptr) *read = ok;
    return h.hex();
  };
  bool read = false;
  std::string base = hashOf("-f html", "Some text.\n", &read);
  EXPECT_TRUE(read);
  EXPECT_EQ(base.size(), 16u);
  EXPECT_EQ(hashOf("-f html", "Some text.\n"), base);
  EXPECT_NE(hashOf("-f html", "Some text!\n"), base);
  // Joined together, these are the same bytes as the base, with the "l" moved from the options to
  // the text. The hash must therefore mark where each part ends, as it must for "ab", "c" against
  // "a", "bc" below.
  EXPECT_NE(hashOf("-f htm", "lSome text.\n"), base);
  EXPECT_NE(hashOf("-f text", "Some text.\n"), base);
  annoexport::JobHash a, b;
  a.add("ab");
  a.add("c");
  b.add("a");
  b.add("bc");
  EXPECT_NE(a.hex(), b.hex());
  ASSERT_EQ(mkfifo((dir_ / "fifo").c_str(), 0600), 0);
  annoexport::JobHash f;
  // No one writes to the FIFO, so an attempt to open it for reading would hang here; the answer
  // must be false without one.
  EXPECT_FALSE(f.addFile((dir_ / "fifo").string()));
}

}  // namespace
