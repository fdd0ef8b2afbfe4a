/*
 * Copies the public job settings into a JobSetup and runs one job from them. The options handed to
 * the job hold plain pointers into the setup (read options, finder, Bates counter), so the setup
 * must outlive every use of those options. A search that does not compile ends in status 2 before
 * the job starts, and running out of memory in status 1; otherwise the status, messages and counts
 * are the job's own.
 */
#include "job_request.h"

#include <new>

#include "document_session.h"

namespace annoexport {

bool setUp(const anno::JobSettings& settings, JobSetup& setup, std::string& error) {
  JobOptions& o = setup.options;
  o.format = settings.render.format;
  o.color = settings.render.color;
  o.progress = settings.progress;
  o.tags = settings.open.tags;
  o.check = settings.import.check;
  o.keepGoing = settings.import.keepGoing;
  o.strict = settings.import.strict;
  o.showHidden = settings.render.showHidden;
  o.unit = settings.import.unit == anno::Unit::CodePoint ? ANPOSUNIT_CODEPOINT
           : settings.import.unit == anno::Unit::Utf8    ? ANPOSUNIT_UTF8
                                                         : ANPOSUNIT_UTF16;
  o.readAs = settings.open.format;
  o.encoding = settings.open.encoding;
  // The strings are copied before c_str() is taken, so the pointers do not depend on the caller's
  // settings; an empty string is passed as null.
  setup.password_ = settings.open.password;
  setup.ocrLanguages_ = settings.open.ocrLanguages;
  setup.read_.size = sizeof setup.read_;
  setup.read_.ocr = settings.open.ocr ? 1 : 0;
  setup.read_.password = setup.password_.empty() ? nullptr : setup.password_.c_str();
  setup.read_.ocrLang = setup.ocrLanguages_.empty() ? nullptr : setup.ocrLanguages_.c_str();
  o.pdf = &setup.read_;
  o.styles = settings.open.styles;
  setup.searches = annofind::optionsOf(settings.search);
  // Without searches the finder keeps its default, null.
  if (!settings.search.searches.empty()) {
    setup.finder_ = DocumentSession::finderOf(settings.search, error);
    if (setup.finder_ == nullptr) return false;
    o.finder = setup.finder_.get();
  }
  o.sheets.letter = settings.render.letter;
  o.sheets.bates = !settings.render.batesPrefix.empty();
  o.sheets.batesPrefix = settings.render.batesPrefix;
  o.sheets.footer = settings.render.footer;
  setup.bates_ = settings.render.batesStart;
  // Without a prefix there is no numbering, and batesNext stays null.
  if (o.sheets.bates) o.batesNext = &setup.bates_;
  o.sharedInputs = settings.sharedInputs;
  return true;
}

}  // namespace annoexport

anno::JobSummary anno::runJob(const JobRequest& request) {
  JobSummary summary;
  try {
    annoexport::JobSetup setup;
    std::string error;
    if (!annoexport::setUp(request.settings, setup, error)) {
      summary.status = 2;
      summary.messages = "anno-export: " + error + "\n";
      return summary;
    }
    annoexport::JobResult r =
        annoexport::runJob(request.document, request.annotations, request.output, setup.options);
    summary.status = r.status;
    summary.messages = std::move(r.messages);
    summary.annotations = r.annotations;
    summary.redactions = r.redactions;
  } catch (const std::bad_alloc&) {
    summary.status = 1;
    summary.messages = "anno-export: not enough memory to go on\n";
  }
  return summary;
}
