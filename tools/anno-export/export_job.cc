// One export job, from loading to writing.
#include "export_job.h"

#include <cstdio>
#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>

#include "anno/engine.h"
#include "export_model.h"
#include "finder.h"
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

std::string reportLine(const std::string& file, const ANNOPARSEREPORT& r) {
  char counts[160];
  std::snprintf(counts, sizeof counts,
                "%u element(s), %u annotation(s) added, %u skipped, %u warning(s)",
                r.elementsRead, r.annotationsAdded, r.elementsSkipped, r.warnings);
  return file + ": " + counts;
}

// Imports the annotation file `text` named `file`; false when it was refused.
bool importText(uint64_t doc, const std::string& file, const std::string& text,
                const JobOptions& options, JobResult& result) {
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
  if (options.check || report.warnings != 0)
    result.messages += reportLine(file, report) + "\n";
  return true;
}

bool importFile(uint64_t doc, const std::string& file, const JobOptions& options,
                JobResult& result) {
  std::string text, error;
  if (!readAll(file, text, error)) {
    result.messages += error + "\n";
    return false;
  }
  return importText(doc, file, text, options, result);
}

// Imports the annotations of the search options' hits.
bool importFound(uint64_t doc, const std::string& document, const JobOptions& options,
                 JobResult& result) {
  std::string json, error;
  if (!options.finder->annotate(doc, json, error)) {
    result.messages += document + ": " + error + "\n";
    return false;
  }
  return importText(doc, document + " (search)", json, options, result);
}

void write(const ExportModel& model, const std::string& document, std::ostream& out,
           const JobOptions& options) {
  switch (options.format) {
    case Format::Html: renderHtml(model, out, document); break;
    case Format::Text: renderText(model, out, options.color); break;
    case Format::Trace: renderTrace(model, out); break;
  }
}

}  // namespace

JobResult runJob(const std::string& document,
                 const std::vector<std::string>& annotationFiles,
                 const std::string& output, const JobOptions& options) {
  JobResult result;
  uint64_t doc = 0;
  if (EngineOpenFile(document.c_str(), &doc) != ENGINE_OK) {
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
  // A search that fails stops the export even with --keep-going: its
  // redactions would be missing.
  bool searched = options.finder == nullptr ||
                  ((result.status == 0 || options.keepGoing) &&
                   importFound(doc, document, options, result));
  if (!searched) result.status = 1;
  if (!options.check && searched && (result.status == 0 || options.keepGoing)) {
    ExportModel model;
    collectExport(doc, model);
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
