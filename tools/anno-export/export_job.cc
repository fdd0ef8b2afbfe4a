// One export job, from loading to writing.
#include "export_job.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>
#include <system_error>

#include "anno/engine.h"
#include "export_model.h"
#include "finder.h"
#include "redaction_scan.h"
#include "render.h"

namespace annoexport {
namespace {

bool readAll(const std::string& path, std::string& text, std::string& error) {
  if (path == "-") {
    text.assign(std::istreambuf_iterator<char>(std::cin), {});
    return true;
  }
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = path + ": cannot open the file: " + std::generic_category().message(errno);
    return false;
  }
  text.assign(std::istreambuf_iterator<char>(in), {});
  return true;
}

// A directory or a device is no annotation file (reading one would throw
// or never end); a pipe is read like a file.
bool isReadableFile(const std::string& path, std::string& error) {
  struct stat info;
  if (path == "-" || stat(path.c_str(), &info) != 0 || S_ISREG(info.st_mode) ||
      S_ISFIFO(info.st_mode))
    return true;
  error = path + (S_ISDIR(info.st_mode) ? ": is a directory, not an annotation file"
                                        : ": is a device or a socket, not an annotation file");
  return false;
}

uint32_t redactionCount(const ExportModel& model) {
  uint32_t n = 0;
  for (const auto& h : model.highlights) n += h.second.redaction ? 1 : 0;
  for (const Section& s : model.sections)
    for (const AnnoInfo& a : s.areas) n += a.redaction ? 1 : 0;
  return n;
}

std::string reportLine(const std::string& file, const ANNOPARSEREPORT& r) {
  char counts[160];
  std::snprintf(counts, sizeof counts,
                "%u element(s), %u annotation(s) added, %u skipped, %u warning(s)", r.elementsRead,
                r.annotationsAdded, r.elementsSkipped, r.warnings);
  return file + ": " + counts;
}

// How the import of one annotation file went.
enum class Import {
  Clean,     // every element read and added
  Doubtful,  // warnings in a file without redactions: exported with --keep-going
  Refused,   // not read, stopped before its end, elements skipped (a mistyped
             // "type" may hide a redaction), or doubtful redactions: never exported
};

// Imports the annotation file `text` named `file`, adding the redaction
// ranges it gives to `redacted`.
Import importText(uint64_t doc, const std::string& file, const std::string& text,
                  const JobOptions& options, JobResult& result,
                  std::vector<std::pair<int64_t, int64_t>>& redacted) {
  ANNOPARSEREPORT report{};
  report.size = sizeof report;
  std::vector<std::string> warnings;
  uint32_t rc = ANParseAnnosWithWarnings(
      doc, text.data(), text.size(), &report,
      [](void* context, const char* warning) {
        static_cast<std::vector<std::string>*>(context)->push_back(warning);
      },
      &warnings);
  if (rc != ANERR_OK) {
    result.messages += file + ": " +
                       (report.message[0] != 0 ? std::string(report.message)
                                               : "import failed with code " + std::to_string(rc)) +
                       "\n";
    return Import::Refused;
  }
  result.annotations += report.annotationsAdded;
  bool doubtful = report.warnings != 0 || report.elementsSkipped != 0;
  if (options.check || doubtful) {
    result.messages += reportLine(file, report) + "\n";
    for (const std::string& warning : warnings) result.messages += file + ": " + warning + "\n";
  }
  RedactionScan scan = scanRedactions(text);
  if (!scan.problem.empty()) {
    result.messages += file + ": " + scan.problem + "\n";
    return Import::Refused;
  }
  redacted.insert(redacted.end(), scan.ranges.begin(), scan.ranges.end());
  if (!doubtful) return Import::Clean;
  if (report.elementsSkipped != 0) return Import::Refused;
  // A warning may be a lost redaction range: --keep-going does not cover it.
  if (options.keepGoing && scan.any) {
    result.messages += file + ": warnings in a file with redactions\n";
    return Import::Refused;
  }
  return Import::Doubtful;
}

Import importFile(uint64_t doc, const std::string& file, const JobOptions& options,
                  JobResult& result, std::vector<std::pair<int64_t, int64_t>>& redacted) {
  std::string text, error;
  if (!isReadableFile(file, error) || !readAll(file, text, error)) {
    result.messages += error + "\n";
    return Import::Refused;
  }
  return importText(doc, file, text, options, result, redacted);
}

// Imports the annotations of the search options' hits. A search that fails
// is refused even with --keep-going: its redactions would be missing.
Import importFound(uint64_t doc, const std::string& document, const JobOptions& options,
                   JobResult& result, std::vector<std::pair<int64_t, int64_t>>& redacted) {
  std::string json, error;
  if (!options.finder->annotate(doc, json, error)) {
    result.messages += document + ": " + error + "\n";
    return Import::Refused;
  }
  return importText(doc, document + " (search)", json, options, result, redacted);
}

std::string render(const ExportModel& model, const std::string& document,
                   const JobOptions& options) {
  std::ostringstream out;
  switch (options.format) {
    case Format::Html:
      renderHtml(model, out, document);
      break;
    case Format::Text:
      renderText(model, out, options.color);
      break;
    case Format::Trace:
      renderTrace(model, out);
      break;
    case Format::Json:
      renderJson(model, out, document);
      break;
  }
  return out.str();
}

std::string cannotWrite(const std::string& path, int error) {
  return path + ": cannot write the file: " + std::generic_category().message(error);
}

// Writes `data` to a temporary file next to `path` and renames it into
// place, so that `path` never holds a partial output.
bool writeFile(const std::string& path, const std::string& data, std::string& error) {
  static std::atomic<unsigned> serial{0};
  size_t slash = path.find_last_of('/');
  std::string dir = slash == std::string::npos ? "" : path.substr(0, slash + 1);
  std::string temp;
  int fd = -1;
  for (int attempt = 0; fd < 0 && attempt < 100; ++attempt) {
    temp = dir + "." + path.substr(dir.size()) + "." + std::to_string(getpid()) + "-" +
           std::to_string(serial++) + ".tmp";
    fd = open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0 && errno != EEXIST) break;
  }
  if (fd < 0) {
    error = cannotWrite(path, errno);
    return false;
  }
  int failure = 0;
  for (size_t done = 0; done < data.size() && failure == 0;) {
    ssize_t n = ::write(fd, data.data() + done, data.size() - done);
    if (n < 0 && errno != EINTR) failure = errno;
    if (n > 0) done += static_cast<size_t>(n);
  }
  if (close(fd) != 0 && failure == 0) failure = errno;
  if (failure == 0 && std::rename(temp.c_str(), path.c_str()) != 0) failure = errno;
  if (failure != 0) {
    unlink(temp.c_str());
    error = cannotWrite(path, failure);
    return false;
  }
  return true;
}

// The first character of the files' redaction ranges that the export
// would show, or -1.
int64_t firstUnredacted(const ExportModel& model,
                        const std::vector<std::pair<int64_t, int64_t>>& ranges) {
  for (const auto& [from, to] : ranges)
    if (int64_t at = firstClearChar(model, from, to); at >= 0) return at;
  return -1;
}

}  // namespace

JobResult runJob(const std::string& document, const std::vector<std::string>& annotationFiles,
                 const std::string& output, const JobOptions& options) {
  JobResult result;
  uint64_t doc = 0;
  if (EngineOpenFileFormat(document.c_str(), options.readAs.c_str(), options.encoding.c_str(),
                           &doc) != ENGINE_OK) {
    // The engine's messages name the file already, but not always first.
    std::string why = EngineLastError();
    result.messages +=
        (why.compare(0, document.size() + 1, document + ":") == 0 ? why : document + ": " + why) +
        "\n";
    result.status = 1;
    return result;
  }
  uint64_t record = 0;
  if (ANInit(doc, options.styles, nullptr, 0) != ANERR_OK ||
      GetAnnoFromDoc(doc, &record) != ANERR_OK) {
    result.messages += document + ": the document has no chunker, so it cannot carry annotations\n";
    result.status = 1;
    EngineCloseDocument(doc);
    return result;
  }
  // Exported only when every redaction is known to be in place.
  bool exportable = true;
  if (options.tags) {
    if (uint32_t rc = ANBuildAnnos(doc)) {
      result.messages += document + ": cannot build the annotations of its tags (code " +
                         std::to_string(rc) + ")\n";
      exportable = false;
    }
  }
  std::vector<std::pair<int64_t, int64_t>> redacted;  // as the files give them
  for (size_t i = 0; i < annotationFiles.size() && (exportable || options.keepGoing); ++i) {
    Import outcome = importFile(doc, annotationFiles[i], options, result, redacted);
    if (outcome == Import::Refused || (outcome == Import::Doubtful && !options.keepGoing))
      exportable = false;
  }
  if (options.finder != nullptr && (exportable || options.keepGoing)) {
    Import outcome = importFound(doc, document, options, result, redacted);
    if (outcome == Import::Refused || (outcome == Import::Doubtful && !options.keepGoing))
      exportable = false;
  }
  if (!exportable) result.status = 1;
  if (!options.check && exportable) {
    ExportModel model;
    std::string error;
    int64_t shown = -1;
    if (uint32_t rc = collectExport(doc, model)) {
      result.messages += document + ": the export could not be completed (code " +
                         std::to_string(rc) + "); nothing is written\n";
      result.status = 1;
    } else if ((shown = firstUnredacted(model, redacted)) >= 0) {
      result.messages += document + ": character " + std::to_string(shown) +
                         " of a redaction is not redacted; nothing is written\n";
      result.status = 1;
    } else {
      result.redactions = redactionCount(model);
      if (output == "-") {
        std::string data = render(model, document, options);
        std::cout.write(data.data(), static_cast<std::streamsize>(data.size()));
        std::cout.flush();
        if (!std::cout) {
          result.messages += "standard output: cannot write the output\n";
          result.status = 1;
        }
      } else if (!writeFile(output, render(model, document, options), error)) {
        result.messages += error + "\n";
        result.status = 1;
      }
    }
  } else if (!options.check) {
    result.messages += document + ": nothing is written\n";
  }
  ANClearUserData(doc);
  ANDeInit(doc);
  EngineCloseDocument(doc);
  return result;
}

}  // namespace annoexport
