// anno._anno.run_shard: one shard of a batch run in this process, as
// `anno-export --manifest FILE --shard I/N` runs it, without the GIL (a
// Dask worker's other threads go on meanwhile).
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <string>
#include <utility>
#include <vector>

#include "anno/export_batch.h"
#include "binding.h"

namespace py = pybind11;

namespace annopy {

// Offers a batch run to Python as one blocking function. pybind11 has turned the arguments into
// C++ values before the lambda starts, so it moves them into a request, runs that with the GIL
// released and builds the result once the GIL is held again.
void registerBatch(py::module_& m) {
  using py::arg;
  m.def(
      "run_shard",
      [](std::string manifest, std::vector<std::string> documents, std::string outDir,
         std::string root, std::string results, unsigned shard, unsigned shards, unsigned threads,
         bool resume, std::vector<std::pair<std::string, std::string>> options) {
        anno::BatchRequest request;
        request.manifest = std::move(manifest);
        request.documents = std::move(documents);
        request.outDir = std::move(outDir);
        request.root = std::move(root);
        request.results = std::move(results);
        request.shard = shard;
        request.shards = shards;
        request.threads = threads;
        request.resume = resume;
        request.options = std::move(options);
        anno::BatchSummary summary;
        {
          // Nothing in this scope may touch a Python object. The summary is declared outside it so
          // that the dict can be built after the GIL is back.
          py::gil_scoped_release release;
          summary = anno::runBatch(request);
        }
        py::dict out;
        // The status is passed on unread: a run with failed jobs raises nothing here, so the
        // caller has to look at these entries.
        out["status"] = summary.status;
        out["jobs"] = summary.jobs;
        out["done"] = summary.done;
        out["skipped"] = summary.skipped;
        out["failed"] = summary.failed;
        out["messages"] = summary.messages;
        return out;
      },
      arg("manifest"), arg("documents"), arg("out_dir"), arg("root"), arg("results"), arg("shard"),
      arg("shards"), arg("threads"), arg("resume"), arg("options"),
      "Runs one shard of a batch; a dict of its summary (status, jobs, done, skipped, failed, "
      "messages).");
}

}  // namespace annopy
