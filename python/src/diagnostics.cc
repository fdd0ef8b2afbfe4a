// Diagnostics and outcomes cross into Python as the package's own classes
// (anno/errors.py), so that they print, compare and pickle (a Dask worker
// sends them back) as plain Python objects do.
#include <pybind11/pybind11.h>

#include "binding.h"

namespace py = pybind11;

namespace annopy {
namespace {

const char* severityName(anno::Severity severity) {
  switch (severity) {
    case anno::Severity::Error:
      return "error";
    case anno::Severity::Warning:
      return "warning";
    case anno::Severity::Notice:
      return "notice";
  }
  return "error";
}

// Looked up at each use; after the first import Python answers from its table of loaded modules.
py::object errors() { return py::module_::import("anno.errors"); }

py::object toPython(const py::object& type, const anno::Diagnostic& d) {
  using py::arg;
  // Python sees None where a place is unknown: a negative element, or a line or column of 0.
  // Element 0 is a real element and stays 0.
  py::object none = py::none();
  return type(arg("severity") = severityName(d.severity), arg("source") = d.source,
              arg("element") = d.element >= 0 ? py::object(py::int_(d.element)) : none,
              arg("line") = d.line ? py::object(py::int_(d.line)) : none,
              arg("column") = d.column ? py::object(py::int_(d.column)) : none,
              arg("code") = d.code, arg("code_name") = d.codeName, arg("message") = d.message,
              arg("text") = d.text());
}

}  // namespace

py::list diagnosticsToPython(const std::vector<anno::Diagnostic>& diagnostics) {
  py::object type = errors().attr("Diagnostic");
  py::list out;
  for (const anno::Diagnostic& d : diagnostics) out.append(toPython(type, d));
  return out;
}

py::object outcomeToPython(const anno::Outcome& outcome) {
  return errors().attr("Outcome")(
      py::arg("annotations") = outcome.annotations,
      py::arg("diagnostics") = diagnosticsToPython(outcome.diagnostics));
}

void registerDiagnostics(py::module_&) {
  py::register_exception_translator([](std::exception_ptr p) {
    try {
      // Only a Refusal is caught. Any other exception leaves the lambda, and pybind11 offers it to
      // the next translator.
      if (p) std::rethrow_exception(p);
    } catch (const Refusal& refusal) {
      py::object error = errors().attr("Error")(diagnosticsToPython(refusal.diagnostics));
      PyErr_SetObject(error.get_type().ptr(), error.ptr());
    }
  });
}

}  // namespace annopy
