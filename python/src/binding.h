// The parts of the extension module anno._anno, each registering its
// names on the module.
#ifndef ANNO_PYTHON_BINDING_H
#define ANNO_PYTHON_BINDING_H

#include <pybind11/pybind11.h>

#include <string>
#include <vector>

#include "anno/export.h"

namespace annopy {

// What the session refused, raised in Python as anno.Error with the
// diagnostics: `diagnostics` say why, the first that names a place is the
// error's element, line and column.
struct Refusal {
  std::vector<anno::Diagnostic> diagnostics;
};

// Diagnostics and an outcome as the package's classes (anno/errors.py).
pybind11::list diagnosticsToPython(const std::vector<anno::Diagnostic>& diagnostics);
pybind11::object outcomeToPython(const anno::Outcome& outcome);

// Diagnostic and Outcome as Python classes, and the translation of a
// Refusal into anno.Error.
void registerDiagnostics(pybind11::module_& m);
// The Session class and the functions that open one.
void registerSession(pybind11::module_& m);
// run_shard: one shard of a batch, as anno-export --manifest --shard runs it.
void registerBatch(pybind11::module_& m);

}  // namespace annopy

#endif  // ANNO_PYTHON_BINDING_H
