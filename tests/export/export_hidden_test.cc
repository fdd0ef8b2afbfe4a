// Hidden text in the export: never written unless --show-hidden, and then
// marked as such in every format and redacted like the rest; the job says
// by kind how much it left out. Searches find addresses inside hidden text,
// so no output shows one.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "export_job.h"
#include "finder.h"
#include "util/param_names.h"

namespace {

namespace fs = std::filesystem;
using annoexport::Format;

// A page with an address in a hidden element, one split by hidden text,
// one in its title, and hidden text without a secret.
const char kPage[] =
    "<html><head><title>For zoe&#64;example.org</title></head><body>"
    "<p>Call (<span hidden>ilse&#64;example.org</span>) now"
    "<span style=\"display:none\">, later</span>.</p>"
    "<p>ana.lind<span hidden>XX</span>qvist&#x40;example.org</p></body></html>";

struct FormatCase {
  const char* name;
  Format format;
  const char* mark;  // how the shown hidden text ", later" is marked
};

class HiddenExport : public testing::TestWithParam<FormatCase> {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() /
           ("anno_export_hidden_test." + std::to_string(::getpid()) + "." + GetParam().name);
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    document_ = (dir_ / "page.html").string();
    std::ofstream(document_) << kPage;
    annotations_ = (dir_ / "notes.json").string();
    // A note that names the split address as a reader of the page reads it.
    std::ofstream(annotations_) << R"([{"type": "hl-text", "style": "background-color: yellow",)"
                                   R"( "range": {"acc": 0, "accend": 4},)"
                                   R"( "comment": "Ask ana.lindqvist@example.org"}])";
    std::string error;
    ASSERT_TRUE(finder_.take(anno::kDetect, "email", error));
    ASSERT_TRUE(finder_.compile(error)) << error;
    options_.format = GetParam().format;
    options_.finder = &finder_;
  }
  void TearDown() override { fs::remove_all(dir_); }

  // The output of a job that must succeed, and its messages in *messages.
  std::string run(std::string* messages) {
    const std::string output = (dir_ / "out").string();
    annoexport::JobResult r = annoexport::runJob(document_, {annotations_}, output, options_);
    EXPECT_EQ(0, r.status) << r.messages;
    *messages = r.messages;
    std::ifstream in(output, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

  static void expectNoAddress(const std::string& out) {
    for (const char* part : {"example", "ilse", "zoe", "lind", "qvist", "XX"})
      EXPECT_EQ(std::string::npos, out.find(part)) << part << " shows in\n" << out;
  }

  fs::path dir_;
  std::string document_, annotations_;
  annofind::Finder finder_;
  annoexport::JobOptions options_;
};

TEST_P(HiddenExport, WithoutShowHiddenNothingHiddenIsWrittenAndTheJobSaysSo) {
  std::string messages;
  std::string out = run(&messages);
  expectNoAddress(out);
  EXPECT_EQ(std::string::npos, out.find("later")) << out;
  EXPECT_EQ(std::string::npos, out.find(GetParam().mark)) << out;
  EXPECT_NE(std::string::npos,
            messages.find(document_ + ": 3 hidden runs not written; --show-hidden writes them\n"))
      << messages;
}

TEST_P(HiddenExport, ShowHiddenWritesHiddenTextMarkedAndRedacted) {
  options_.showHidden = true;
  std::string messages;
  std::string out = run(&messages);
  expectNoAddress(out);
  EXPECT_NE(std::string::npos, out.find(GetParam().mark)) << out;
  EXPECT_EQ(std::string::npos, messages.find("not written")) << messages;
}

INSTANTIATE_TEST_SUITE_P(
    Formats, HiddenExport,
    testing::Values(FormatCase{"Html", Format::Html,
                               "<span class=\"hidden-text\" title=\"hidden: hidden run\">, later"},
                    FormatCase{"Text", Format::Text, "{hidden: , later}"},
                    FormatCase{
                        "Json", Format::Json,
                        "{\"text\": \", later\", \"annotations\": [], \"hidden\": \"hidden run\"}"},
                    FormatCase{"Trace", Format::Trace, "hidden=\"hidden run\""}),
    test_names::ByName());

}  // namespace
