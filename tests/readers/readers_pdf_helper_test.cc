// The runner of the PDF helper: what a child writes comes back whole, and
// each limit ends a child that runs into it, saying which one did.
#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <string>

#include "pdf_helper.h"

namespace {

using readers::HelperLimits;
using readers::runHelper;

// Runs real programs through runHelper and checks the HelperRun it returns: both outputs, the exit
// status or signal, and the flags that tell which limit was met. Each limit test starts from the
// default HelperLimits, lowers one field and picks a program that runs into just that limit. The
// last test checks the functions that take the helper's path and the limits from the environment.
TEST(PdfHelperTest, FeedsStandardInputAndReadsBothOutputs) {
  std::string input(300000, 'x');  // more than a pipe holds
  // The child echoes its input while it is still being fed. A runner that wrote all the input
  // before reading would block on a full pipe, with the child blocked on the other one.
  readers::HelperRun run =
      runHelper("/bin/sh", {"-c", "cat; echo warning >&2; exit 3"}, input, HelperLimits());
  EXPECT_EQ("", run.startError);
  EXPECT_EQ(input, run.out);
  EXPECT_EQ("warning\n", run.err);
  EXPECT_EQ(3, run.exitStatus);
  EXPECT_EQ(0, run.signal);
}

// The child exits with most of its megabyte of input unread. Writing to the closed pipe must
// neither end the caller nor turn the run into a failure.
TEST(PdfHelperTest, AChildThatStopsReadingEarlyStillAnswers) {
  readers::HelperRun run =
      runHelper("/bin/sh", {"-c", "echo early"}, std::string(1 << 20, 'x'), HelperLimits());
  EXPECT_EQ("early\n", run.out);
  EXPECT_EQ(0, run.exitStatus);
}

TEST(PdfHelperTest, TheCpuLimitEndsAChildThatSpins) {
  HelperLimits limits;
  limits.cpuSeconds = 1;
  readers::HelperRun run =
      runHelper("/bin/sh", {"-c", "echo started; while :; do :; done"}, "", limits);
  EXPECT_EQ("started\n", run.out);
  // The loop uses processor time without pause, so the one-second CPU limit is met first. What the
  // child wrote before the signal is still returned.
  EXPECT_EQ(SIGXCPU, run.signal);
  EXPECT_FALSE(run.timedOut);
}

TEST(PdfHelperTest, TheTimeoutEndsAChildThatWaits) {
  HelperLimits limits;
  limits.timeoutSeconds = 1;
  // A sleeping child uses almost no processor time, so only the wall clock can end it.
  readers::HelperRun run = runHelper("/bin/sleep", {"30"}, "", limits);
  EXPECT_TRUE(run.timedOut);
}

TEST(PdfHelperTest, TheOutputLimitEndsAChildThatWritesOnAndOn) {
  HelperLimits limits;
  limits.outputBytes = 1 << 20;
  readers::HelperRun run = runHelper("/usr/bin/yes", {}, "", limits);
  EXPECT_TRUE(run.outputCut);
  EXPECT_LE(run.out.size(), limits.outputBytes);
}

TEST(PdfHelperTest, TheMemoryLimitHoldsInTheChild) {
  HelperLimits limits;
  // The script asks for 512 MiB under a limit of 256 MiB. Python reports the failed allocation as
  // MemoryError and exits by itself, so the test looks at the status and the error text, not at a
  // signal.
  limits.memoryBytes = size_t{256} << 20;
  readers::HelperRun run =
      runHelper("/usr/bin/python3", {"-c", "b = bytearray(512 << 20)"}, "", limits);
  EXPECT_NE(0, run.exitStatus);
  EXPECT_NE(std::string::npos, run.err.find("MemoryError")) << run.err;
}

TEST(PdfHelperTest, AProgramThatIsNotThereExitsWith127) {
  readers::HelperRun run = runHelper("/nonexistent/anno-pdf", {}, "x", HelperLimits());
  EXPECT_EQ(127, run.exitStatus);
}

TEST(PdfHelperTest, TheEnvironmentNamesTheHelperAndTheLimits) {
  setenv("ANNO_PDF_HELPER", "/opt/x/anno-pdf", 1);
  setenv("ANNO_PDF_CPU_SECONDS", "7", 1);
  setenv("ANNO_PDF_MEMORY_MB", "not a number", 1);
  EXPECT_EQ("/opt/x/anno-pdf", readers::findPdfHelper());
  HelperLimits limits = readers::helperLimitsFromEnvironment();
  EXPECT_EQ(7u, limits.cpuSeconds);
  // A value that is no number leaves the default in place, whereas "0" below is taken as a number
  // and replaces it.
  EXPECT_EQ(HelperLimits().memoryBytes, limits.memoryBytes);
  setenv("ANNO_PDF_MEMORY_MB", "0", 1);
  EXPECT_EQ(0u, readers::helperLimitsFromEnvironment().memoryBytes);
  unsetenv("ANNO_PDF_HELPER");
  unsetenv("ANNO_PDF_CPU_SECONDS");
  unsetenv("ANNO_PDF_MEMORY_MB");
}

}  // namespace
