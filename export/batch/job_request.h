// A job's options from the public settings (anno/export_batch.h), with
// what they point to: the read options, the compiled searches and the
// Bates counter a batch shares.
#ifndef ANNO_EXPORT_JOB_REQUEST_H
#define ANNO_EXPORT_JOB_REQUEST_H

#include <memory>
#include <string>
#include <vector>

#include "anno/export_batch.h"
#include "export_job.h"
#include "finder.h"

namespace annoexport {

struct JobSetup {
  JobOptions options;
  std::vector<annofind::Option> searches;  // as the settings give them, for a manifest's merge
  JobSetup() = default;
  JobSetup(const JobSetup&) = delete;
  JobSetup& operator=(const JobSetup&) = delete;

 private:
  friend bool setUp(const anno::JobSettings& settings, JobSetup& setup, std::string& error);
  ENGINEREADOPTIONS read_{};
  std::string password_, ocrLanguages_;
  std::unique_ptr<annofind::Finder> finder_;
  uint64_t bates_ = 1;
};

// Fills `setup` from `settings`; false with `error` when a search does not
// compile.
bool setUp(const anno::JobSettings& settings, JobSetup& setup, std::string& error);

}  // namespace annoexport

#endif  // ANNO_EXPORT_JOB_REQUEST_H
