// runHelper: fork, limits and exec in the child (only async-signal-safe
// calls between fork and exec, as the tools run readers on several
// threads), then one poll loop that feeds standard input and drains both
// outputs until the child closes them or a limit ends it.
#include "pdf_helper.h"

#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>

namespace readers {

namespace {

// The cap applies to what is stored, not to what is read: the loop in runHelper goes on draining
// standard error past it.
constexpr size_t kErrKept = 4096;

// False leaves *value untouched, so a caller keeps its default for a variable that is unset, empty
// or unusable.
bool positiveFromEnvironment(const char* name, unsigned long* value) {
  const char* text = std::getenv(name);
  if (text == nullptr || *text == '\0') return false;
  char* end = nullptr;
  unsigned long parsed = std::strtoul(text, &end, 10);
  // The whole text has to be a number: "12s" stops at the "s" and is refused. The UINT_MAX bound
  // lets a value fit the unsigned fields and keeps the later shift by 20 within 64 bits.
  if (*end != '\0' || parsed == 0 || parsed > UINT_MAX) return false;
  *value = parsed;
  return true;
}

bool executable(const std::string& path) { return access(path.c_str(), X_OK) == 0; }

std::string besideRunningProgram() {
  char self[4096];
  // readlink writes no terminator, so the string is built from the returned length. Failure gives
  // an empty path, and findPdfHelper then turns to PATH.
  ssize_t length = readlink("/proc/self/exe", self, sizeof self - 1);
  if (length <= 0) return std::string();
  std::string path(self, static_cast<size_t>(length));
  size_t slash = path.rfind('/');
  // The slash is kept: "/opt/x/anno" becomes "/opt/x/" and then "/opt/x/anno-pdf".
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1) + "anno-pdf";
}

std::string onPath() {
  const char* path = std::getenv("PATH");
  std::string_view rest = path ? path : "";
  while (!rest.empty()) {
    size_t colon = rest.find(':');
    // Without a colon, substr takes all that is left, and the next line then empties `rest`, which
    // ends the loop.
    std::string_view dir = rest.substr(0, colon);
    rest = colon == std::string_view::npos ? std::string_view() : rest.substr(colon + 1);
    // An empty entry in PATH means the current directory by convention; it is skipped here, so the
    // helper is not taken from there.
    if (dir.empty()) continue;
    std::string candidate = std::string(dir) + "/anno-pdf";
    if (executable(candidate)) return candidate;
  }
  return std::string();
}

// Seconds on the monotonic clock, so setting the system time does not move a deadline computed
// from it.
double now() {
  timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return static_cast<double>(t.tv_sec) + t.tv_nsec / 1e9;
}

// Resets the caller's variable to -1, which the poll loop reads as closed and which makes a second
// call harmless.
void closeFd(int& fd) {
  if (fd >= 0) close(fd);
  fd = -1;
}

// In the child, between fork and exec: async-signal-safe calls only.
[[noreturn]] void execChild(const char* program, char* const* argv, int in, int out, int err,
                            const HelperLimits& limits) {
  // _exit skips the exit handlers and the stdio buffers copied from the parent, which would
  // otherwise run or be written twice.
  if (dup2(in, 0) < 0 || dup2(out, 1) < 0 || dup2(err, 2) < 0) _exit(127);
  // The soft limit raises SIGXCPU and the hard one, a second later, SIGKILL: 120 gives 120 and
  // 121. whatEnded words the two differently.
  rlimit cpu = {limits.cpuSeconds, limits.cpuSeconds + 1};
  rlimit memory = {limits.memoryBytes, limits.memoryBytes};
  rlimit core = {0, 0};
  setrlimit(RLIMIT_CPU, &cpu);
  // Limits survive execv, so they also cover the loading of the program. Zero must skip the call,
  // as it would otherwise be a limit of no memory at all.
  if (limits.memoryBytes > 0) setrlimit(RLIMIT_AS, &memory);
  setrlimit(RLIMIT_CORE, &core);
  execv(program, argv);
  // Reached only when execv failed. readPdf takes status 127 with no output as a helper that did
  // not start.
  _exit(127);
}

// A write to a pipe the child closed fails with EPIPE instead of raising
// SIGPIPE in the calling program: the signal is blocked on this thread and
// taken back if it came.
ssize_t writeNoSigpipe(int fd, const char* data, size_t size) {
  sigset_t pipeSet, old;
  sigemptyset(&pipeSet);
  sigaddset(&pipeSet, SIGPIPE);
  pthread_sigmask(SIG_BLOCK, &pipeSet, &old);
  ssize_t n = write(fd, data, size);
  // The failed write has left SIGPIPE pending on this thread. It has to be consumed before the old
  // mask returns, or it would be delivered at that moment.
  if (n < 0 && errno == EPIPE) {
    int saved = errno;
    timespec zero = {0, 0};
    // The zero timeout makes this a check, not a wait: with nothing pending it fails with EAGAIN
    // and the loop ends. It can overwrite errno, which the caller still needs, hence `saved`.
    while (sigtimedwait(&pipeSet, nullptr, &zero) < 0 && errno == EINTR) {
    }
    errno = saved;
  }
  pthread_sigmask(SIG_SETMASK, &old, nullptr);
  return n;
}

}  // namespace

HelperLimits helperLimitsFromEnvironment() {
  HelperLimits limits;
  unsigned long value;
  if (positiveFromEnvironment("ANNO_PDF_CPU_SECONDS", &value)) limits.cpuSeconds = value;
  const char* memory = std::getenv("ANNO_PDF_MEMORY_MB");
  // Zero is tested by itself because positiveFromEnvironment refuses it. Only the exact text "0"
  // lifts the limit; "00" is refused too and leaves the default.
  if (memory != nullptr && std::strcmp(memory, "0") == 0) {
    limits.memoryBytes = 0;
  } else if (positiveFromEnvironment("ANNO_PDF_MEMORY_MB", &value)) {
    limits.memoryBytes = value << 20;
  }
  if (positiveFromEnvironment("ANNO_PDF_OUTPUT_MB", &value)) limits.outputBytes = value << 20;
  if (positiveFromEnvironment("ANNO_PDF_TIMEOUT_SECONDS", &value)) limits.timeoutSeconds = value;
  return limits;
}

std::string findPdfHelper() {
  const char* given = std::getenv("ANNO_PDF_HELPER");
  // A path given this way is not checked here and does not fall back to the other places; if it
  // cannot be executed, readPdf reports that after the run.
  if (given != nullptr && *given != '\0') return given;
  std::string beside = besideRunningProgram();
  if (!beside.empty() && executable(beside)) return beside;
  return onPath();
}

// Outcomes are returned in the HelperRun, not thrown. startError covers only pipes and fork; a
// failed execv happens in the child and shows as exit status 127.
HelperRun runHelper(const std::string& program, const std::vector<std::string>& args,
                    std::string_view input, const HelperLimits& limits) {
  HelperRun run;
  std::vector<std::string> words;
  words.push_back(program);
  words.insert(words.end(), args.begin(), args.end());
  std::vector<char*> argv;
  // argv points into the strings of `words`, so `words` must not change from here on. Both are
  // built before the fork because the child must not allocate.
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);

  int in[2], out[2], err[2];
  // O_CLOEXEC keeps a child started by another thread from carrying these ends through its exec; a
  // stray write end would hold back the end of file.
  if (pipe2(in, O_CLOEXEC) != 0) {
    run.startError = std::strerror(errno);
    return run;
  }
  if (pipe2(out, O_CLOEXEC) != 0) {
    run.startError = std::strerror(errno);
    close(in[0]), close(in[1]);
    return run;
  }
  if (pipe2(err, O_CLOEXEC) != 0) {
    run.startError = std::strerror(errno);
    close(in[0]), close(in[1]), close(out[0]), close(out[1]);
    return run;
  }
  pid_t pid = fork();
  if (pid == 0) execChild(program.c_str(), argv.data(), in[0], out[1], err[1], limits);
  int toChild = in[1], fromChild = out[0], errFromChild = err[0];
  // The parent must drop the child's ends: with its own copy of out[1] open, read would never
  // report end of file and each run would last until the timeout.
  close(in[0]), close(out[1]), close(err[1]);
  if (pid < 0) {
    run.startError = std::strerror(errno);
    close(toChild), close(fromChild), close(errFromChild);
    return run;
  }
  // A blocking write of a large input could wait for the child to read while the child waits for
  // its full output pipe to be drained. Non-blocking, it takes what fits and returns to the poll.
  fcntl(toChild, F_SETFL, O_NONBLOCK);
  size_t written = 0;
  // With nothing to send, closing at once gives the child its end of file.
  if (input.empty()) closeFd(toChild);
  const double deadline = now() + limits.timeoutSeconds;
  bool killed = false;
  char buffer[65536];
  while (fromChild >= 0 || errFromChild >= 0) {
    pollfd fds[3];
    int count = 0;
    if (fromChild >= 0) fds[count++] = {fromChild, POLLIN, 0};
    if (errFromChild >= 0) fds[count++] = {errFromChild, POLLIN, 0};
    if (toChild >= 0) fds[count++] = {toChild, POLLOUT, 0};
    double left = deadline - now();
    if (left <= 0) {
      run.timedOut = true;
      break;
    }
    // The added millisecond rounds up: with 0.4 ms left, the timeout is 1 and not 0, which would
    // spin. After EINTR the loop starts again with the remaining time computed anew.
    int ready = poll(fds, static_cast<nfds_t>(count), static_cast<int>(left * 1000) + 1);
    if (ready < 0 && errno != EINTR) break;
    for (int i = 0; i < count && ready > 0; ++i) {
      if (fds[i].revents == 0) continue;
      int fd = fds[i].fd;
      if (fd == toChild) {
        ssize_t n = writeNoSigpipe(toChild, input.data() + written, input.size() - written);
        if (n > 0) written += static_cast<size_t>(n);
        // The child may stop reading early (a refusal): its answer counts.
        if ((n < 0 && errno != EAGAIN && errno != EINTR) || written == input.size()) {
          closeFd(toChild);
        }
        continue;
      }
      ssize_t n = read(fd, buffer, sizeof buffer);
      if (n < 0 && (errno == EAGAIN || errno == EINTR)) continue;
      if (n <= 0) {
        // Zero is end of file; any other read error ends that stream as well. A hang-up reported
        // by poll also arrives here, through read.
        closeFd(fd == fromChild ? fromChild : errFromChild);
        continue;
      }
      if (fd == errFromChild) {
        // With 4000 bytes kept, a read of 300 adds 96. The rest is dropped but still read, so a
        // talkative child does not block on a full pipe.
        size_t room = kErrKept - std::min(kErrKept, run.err.size());
        run.err.append(buffer, std::min(room, static_cast<size_t>(n)));
      } else if (run.out.size() + static_cast<size_t>(n) > limits.outputBytes) {
        // The chunk that would pass the limit is dropped whole, so run.out never exceeds
        // outputBytes.
        run.outputCut = true;
      } else {
        run.out.append(buffer, static_cast<size_t>(n));
      }
    }
    if (run.outputCut) break;
  }
  if (run.timedOut || run.outputCut) {
    kill(pid, SIGKILL);
    // Keeps this SIGKILL out of run.signal, so a signal reported there did not come from
    // runHelper.
    killed = true;
  }
  // Closing before the wait releases a child still blocked on one of the pipes; otherwise waitpid
  // could wait for it forever.
  closeFd(toChild), closeFd(fromChild), closeFd(errFromChild);
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  if (WIFEXITED(status)) run.exitStatus = WEXITSTATUS(status);
  if (WIFSIGNALED(status) && !killed) run.signal = WTERMSIG(status);
  return run;
}

}  // namespace readers
