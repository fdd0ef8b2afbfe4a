// The client side of the PDF helper's pipe: finding the anno-pdf program
// and running it as a child with CPU-time, memory and output limits and a
// timeout, so that whatever a malformed PDF does to it ends only the child.
#ifndef READERS_PDF_HELPER_H
#define READERS_PDF_HELPER_H

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace readers {

struct HelperLimits {
  unsigned cpuSeconds = 120;               // RLIMIT_CPU of the child
  size_t memoryBytes = size_t{2} << 30;    // RLIMIT_AS of the child; 0: none
  size_t outputBytes = size_t{512} << 20;  // standard output read at most
  unsigned timeoutSeconds = 300;           // wall clock, then SIGKILL
};

// The limits, with ANNO_PDF_CPU_SECONDS, ANNO_PDF_MEMORY_MB,
// ANNO_PDF_OUTPUT_MB and ANNO_PDF_TIMEOUT_SECONDS (positive integers)
// replacing the defaults. ANNO_PDF_MEMORY_MB=0 sets no memory limit: a
// helper built with AddressSanitizer cannot start within one.
HelperLimits helperLimitsFromEnvironment();

// The helper program: $ANNO_PDF_HELPER when set, else anno-pdf in the
// folder of the running program, else anno-pdf on PATH; empty when none is
// found.
std::string findPdfHelper();

struct HelperRun {
  std::string out;         // its standard output (at most outputBytes)
  std::string err;         // the first 4 KiB of its standard error
  int exitStatus = -1;     // when it exited
  int signal = 0;          // when a signal ended it (SIGXCPU: the CPU limit)
  bool timedOut = false;   // killed at the timeout
  bool outputCut = false;  // killed for writing more than outputBytes
  std::string startError;  // non-empty: it could not be started
};

// Runs `program args...` with `input` on its standard input.
HelperRun runHelper(const std::string& program, const std::vector<std::string>& args,
                    std::string_view input, const HelperLimits& limits);

}  // namespace readers

#endif  // READERS_PDF_HELPER_H
