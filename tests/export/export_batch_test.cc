// runBatch of anno/export_batch.h: a shard of a manifest in-process, its
// defaults given as the manifest's members, what it did in the summary.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "anno/export_batch.h"

namespace {

namespace fs = std::filesystem;

// Runs batches over a folder made afresh for each test, with one document that holds an address,
// one without, and a manifest of two jobs. Only the second job names a format, so the outputs show
// which settings come from the request and which from the job. Each test fills a request, calls
// runBatch and checks both the summary and the files written under the output folder.
class BatchTest : public testing::Test {
 protected:
  void SetUp() override {
    dir_ =
        fs::temp_directory_path() /
        ("export_batch_test." + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
         "." + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // Clears what an interrupted run may have left, since old outputs or results could change what
    // a resumed batch skips.
    fs::remove_all(dir_);
    fs::create_directories(dir_ / "in");
    write("in/a.txt", "Mail ana@example.org today.\n");
    write("in/b.txt", "Nothing to hide here.\n");
    write("jobs.jsonl",
          "{\"document\": \"in/a.txt\"}\n"
          "{\"document\": \"in/b.txt\", \"format\": \"text\"}\n");
  }
  void TearDown() override { fs::remove_all(dir_); }

  void write(const std::string& name, const std::string& text) {
    // The stream is a temporary, so the file is closed and complete when the statement ends.
    std::ofstream(dir_ / name, std::ios::binary) << text;
  }
  std::string read(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }

  fs::path dir_;
};

TEST_F(BatchTest, RunsTheManifestWithTheDefaultsGiven) {
  anno::BatchRequest request;
  request.manifest = (dir_ / "jobs.jsonl").string();
  request.outDir = (dir_ / "out").string();
  // These apply where a job says nothing. The first job becomes html, while the second keeps its
  // own "text".
  request.options = {{"detect", "email"}, {"format", "html"}};
  anno::BatchSummary summary = anno::runBatch(request);
  EXPECT_EQ(0, summary.status) << summary.messages;
  EXPECT_EQ(2u, summary.jobs);
  EXPECT_EQ(2u, summary.done);
  EXPECT_EQ(0u, summary.failed);
  // An output keeps the document's path from the manifest below the output folder, with the
  // extension of its format: in/a.txt becomes out/in/a.html.
  const std::string html = read(dir_ / "out" / "in" / "a.html");
  EXPECT_NE(std::string::npos, html.find("<!DOCTYPE html>"));
  EXPECT_EQ(std::string::npos, html.find("ana@example.org"));
  EXPECT_EQ("--- page 1 ---\nNothing to hide here.\n", read(dir_ / "out" / "in" / "b.txt"));
  EXPECT_TRUE(fs::exists(dir_ / "out" / "results.jsonl"));
  EXPECT_NE(std::string::npos, summary.messages.find("exported 2 of 2 document(s)"));
}

TEST_F(BatchTest, ShardsShareTheJobsAndResumeSkipsWhatIsDone) {
  anno::BatchRequest request;
  request.manifest = (dir_ / "jobs.jsonl").string();
  request.outDir = (dir_ / "out").string();
  // With two jobs and two shards, each run takes one job. Both write below the same output folder,
  // so the files of both must be there afterwards.
  request.shards = 2;
  for (unsigned shard = 0; shard < 2; ++shard) {
    request.shard = shard;
    anno::BatchSummary summary = anno::runBatch(request);
    EXPECT_EQ(0, summary.status) << summary.messages;
    EXPECT_EQ(1u, summary.jobs);
  }
  // Neither the request nor this job names a format here, so html is what a job gets by default.
  EXPECT_TRUE(fs::exists(dir_ / "out" / "in" / "a.html"));
  EXPECT_TRUE(fs::exists(dir_ / "out" / "in" / "b.txt"));
  request.shard = 0;
  // Only shard 0 runs again, so the one job it owns is the one skipped.
  request.resume = true;
  anno::BatchSummary again = anno::runBatch(request);
  EXPECT_EQ(0, again.status) << again.messages;
  EXPECT_EQ(1u, again.skipped);
}

TEST_F(BatchTest, RefusesWhatIsNoBatch) {
  struct Case {
    const char* name;
    anno::BatchRequest request;
    const char* says;
  };
  // Each request is built from the one before with its fault repaired and a new one added, so
  // every case is refused for a single reason. In the last, shard 3 of 2 is out of range because
  // shards count from 0.
  anno::BatchRequest noOut;
  noOut.manifest = (dir_ / "jobs.jsonl").string();
  anno::BatchRequest badOption = noOut;
  badOption.outDir = (dir_ / "out").string();
  badOption.options = {{"colour", "red"}};
  anno::BatchRequest badShard = badOption;
  badShard.options.clear();
  badShard.shard = 3;
  badShard.shards = 2;
  for (const Case& c : {Case{"NoOutputFolder", noOut, "output folder"},
                        Case{"UnknownMember", badOption, "\"colour\" is no member of a job"},
                        Case{"ShardPastTheLast", badShard, "shard"}}) {
    anno::BatchSummary summary = anno::runBatch(c.request);
    EXPECT_EQ(2, summary.status) << c.name;
    EXPECT_NE(std::string::npos, summary.messages.find(c.says))
        << c.name << ": " << summary.messages;
  }
  // The documents' output folder is absent, so no refused batch got as far as exporting.
  EXPECT_FALSE(fs::exists(dir_ / "out" / "in"));
}

}  // namespace
