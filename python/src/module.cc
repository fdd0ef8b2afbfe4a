// anno._anno: the export library's session for Python. The package anno
// (anno/__init__.py) gives it its Pythonic form; this module converts,
// locks and releases the GIL around the library's work.
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include "anno/anno.h"
#include "anno/export.h"
#include "binding.h"

PYBIND11_MODULE(_anno, m) {
  m.doc() = "The export library's session (use the package anno).";
  m.attr("version") = ANVersion();
  m.def("detector_names", &anno::detectorNames,
        "The detectors' names, in their order of precedence.");
  annopy::registerDiagnostics(m);
  annopy::registerSession(m);
  annopy::registerBatch(m);
}
