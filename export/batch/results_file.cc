// Writing and reading the results file.
#include "results_file.h"

#include <fcntl.h>
#include <simdjson.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <system_error>

#include "json_text.h"

namespace annoexport {
namespace {

// `text` with each byte that is not part of well-formed UTF-8 (a file name
// may hold any bytes) replaced by U+FFFD, so that the line stays JSON.
std::string wellFormed(const std::string& text) {
  // Text that is already valid, the usual case, is returned without the walk byte by byte.
  if (simdjson::validate_utf8(text.data(), text.size())) return text;
  std::string out;
  for (size_t i = 0; i < text.size();) {
    unsigned char c = static_cast<unsigned char>(text[i]);
    // The lead byte gives the sequence length: 0xC3 >> 5 is 6, so 2 bytes; 0xE2 >> 4 is 14, so 3.
    // A continuation byte such as 0x82 gives 0 and cannot start a character.
    size_t n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
    // The length is only a claim, so the bytes must also be there and validate. In a text ending
    // in E2 82, 3 bytes are claimed and 2 remain; each is then replaced in turn.
    if (n != 0 && i + n <= text.size() && simdjson::validate_utf8(text.data() + i, n)) {
      out.append(text, i, n);
      i += n;
    } else {
      out += "\xEF\xBF\xBD";
      // Steps over one byte only, so a valid character right after a bad byte is still found.
      ++i;
    }
  }
  return out;
}

// Begins with a comma, so it can only follow a first member; recordLine() writes "job" before any
// call. `name` goes in unescaped and must need no escaping.
void member(std::string& line, const char* name, const std::string& value) {
  line += ", \"";
  line += name;
  line += "\": ";
  annotools::appendJsonString(line, wellFormed(value));
}

}  // namespace

std::string recordLine(const JobRecord& r) {
  std::string line = "{\"job\": " + std::to_string(r.job);
  member(line, "document", r.document);
  member(line, "status", r.status);
  member(line, "output", r.output);
  line += ", \"counts\": {\"annotations\": " + std::to_string(r.annotations) +
          ", \"redactions\": " + std::to_string(r.redactions) + "}";
  // Works on a copy because the record is const; only newlines at the end are dropped, those
  // between messages stay and are escaped.
  std::string message = r.message;
  while (!message.empty() && message.back() == '\n') message.pop_back();
  member(line, "message", message);
  char seconds[32];
  std::snprintf(seconds, sizeof seconds, "%.3f", r.seconds);
  line += ", \"seconds\": ";
  line += seconds;
  member(line, "hash", r.hash);
  line += "}\n";
  return line;
}

bool readRecords(const std::string& path, std::map<std::string, JobRecord>& records,
                 std::string& error) {
  struct stat info;
  // Only a missing file counts as having no records; any other stat() failure goes on to the open
  // below, which decides.
  if (stat(path.c_str(), &info) != 0 && errno == ENOENT) return true;
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = path + ": cannot read the results";
    return false;
  }
  std::stringstream whole;
  whole << in.rdbuf();
  std::string text = whole.str();
  simdjson::dom::parser parser;
  // Only text ended by a newline is taken as a line, so a last line without one is never parsed.
  for (size_t start = 0, end; (end = text.find('\n', start)) != std::string::npos;
       start = end + 1) {
    simdjson::dom::element line;
    if (parser.parse(text.data() + start, end - start).get(line)) continue;
    // These views point into the parser's own storage, which the next parse reuses, so whatever is
    // kept must be copied into strings.
    std::string_view status, output, hash;
    uint64_t annotations = 0, redactions = 0;
    if (line["status"].get(status) || line["output"].get(output) || line["hash"].get(hash) ||
        line["counts"]["annotations"].get(annotations) ||
        line["counts"]["redactions"].get(redactions))
      continue;
    // Lines are taken in file order. For ok, failed, ok on one output, the entry is added, erased
    // and added again.
    if (status == "failed" || hash.empty()) {
      records.erase(std::string(output));  // a later failure ends what an earlier success said
      continue;
    }
    // A repeated output reuses its entry, so the later line wins. Job, document, message and
    // seconds are not filled in.
    JobRecord& r = records[std::string(output)];
    r.status = status;
    r.output = output;
    r.hash = hash;
    r.annotations = static_cast<uint32_t>(annotations);
    r.redactions = static_cast<uint32_t>(redactions);
  }
  return true;
}

ResultsFile::~ResultsFile() {
  if (fd_ >= 0) close(fd_);
}

bool ResultsFile::open(const std::string& path, bool keep, std::string& error) {
  path_ = path;
  // With O_APPEND each write lands at the current end of the file, after the lines kept from an
  // earlier run.
  fd_ =
      ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC | (keep ? 0 : O_TRUNC), 0666);
  if (fd_ < 0) {
    error = path + ": cannot write the results: " + std::generic_category().message(errno);
    return false;
  }
  return true;
}

bool ResultsFile::write(const JobRecord& record, std::string& error) {
  std::string line = recordLine(record);
  // The line is built before the lock is taken. The lock then covers the whole loop, so a line
  // that needs a second write is not split by another thread's.
  std::lock_guard<std::mutex> lock(mutex_);
  for (size_t done = 0; done < line.size();) {
    ssize_t n = ::write(fd_, line.data() + done, line.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      error = path_ + ": cannot write the results: " + std::generic_category().message(errno);
      return false;
    }
    done += static_cast<size_t>(n);
  }
  return true;
}

}  // namespace annoexport
