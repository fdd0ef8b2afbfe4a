// One export job, from loading to writing.
#include "export_job.h"

#include <sys/stat.h>

#include <cstdio>
#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>

#include "anno/engine.h"
#include "export_model.h"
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
    error = path + ": cannot open the file";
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
                "%u element(s), %u annotation(s) added, %u skipped, %u warning(s)",
                r.elementsRead, r.annotationsAdded, r.elementsSkipped, r.warnings);
  return file + ": " + counts;
}

// Imports one annotation file; false when it was refused.
bool importFile(uint64_t doc, const std::string& file, const JobOptions& options,
                JobResult& result) {
  std::string text, error;
  if (!isReadableFile(file, error) || !readAll(file, text, error)) {
    result.messages += error + "\n";
    return false;
  }
  ANNOPARSEREPORT report{};
  report.size = sizeof report;
  uint32_t rc = ANParseAnnosWithReport(doc, text.data(), text.size(), &report);
  if (rc != ANERR_OK) {
    result.messages += file + ": " +
                       (report.message[0] != 0 ? std::string(report.message)
                                               : "import failed with code " + std::to_string(rc)) +
                       "\n";
    return false;
  }
  result.annotations += report.annotationsAdded;
  if (options.check || report.warnings != 0)
    result.messages += reportLine(file, report) + "\n";
  return true;
}

void write(const ExportModel& model, const std::string& document, std::ostream& out,
           const JobOptions& options) {
  switch (options.format) {
    case Format::Html: renderHtml(model, out, document); break;
    case Format::Text: renderText(model, out, options.color); break;
    case Format::Trace: renderTrace(model, out); break;
    case Format::Json: renderJson(model, out, document); break;
  }
}

}  // namespace

JobResult runJob(const std::string& document,
                 const std::vector<std::string>& annotationFiles,
                 const std::string& output, const JobOptions& options) {
  JobResult result;
  uint64_t doc = 0;
  uint32_t readAs = options.readAs == ReadAs::Text      ? ENGINE_READ_TEXT
                    : options.readAs == ReadAs::Fixture ? ENGINE_READ_FIXTURE
                                                        : ENGINE_READ_AUTO;
  if (EngineOpenFileAs(document.c_str(), readAs, &doc) != ENGINE_OK) {
    // The engine's messages name the file already, but not always first.
    std::string why = EngineLastError();
    result.messages += (why.compare(0, document.size() + 1, document + ":") == 0
                            ? why
                            : document + ": " + why) +
                       "\n";
    result.status = 1;
    return result;
  }
  uint64_t record = 0;
  if (ANInit(doc, options.styles, nullptr, 0) != ANERR_OK ||
      GetAnnoFromDoc(doc, &record) != ANERR_OK) {
    result.messages += document +
                       ": the document has no chunker, so it cannot carry annotations\n";
    result.status = 1;
    EngineCloseDocument(doc);
    return result;
  }
  if (options.tags) ANBuildAnnos(doc);
  for (const std::string& file : annotationFiles) {
    if (!importFile(doc, file, options, result)) {
      result.status = 1;
      if (!options.keepGoing) break;
    }
  }
  if (!options.check && (result.status == 0 || options.keepGoing)) {
    ExportModel model;
    collectExport(doc, model);
    result.redactions = redactionCount(model);
    if (output == "-") {
      write(model, document, std::cout, options);
      std::cout.flush();
    } else {
      std::ofstream out(output, std::ios::binary);
      if (out) write(model, document, out, options);
      if (!out) {
        result.messages += output + ": cannot write the file\n";
        result.status = 1;
      }
    }
  }
  ANClearUserData(doc);
  ANDeInit(doc);
  EngineCloseDocument(doc);
  return result;
}

}  // namespace annoexport
