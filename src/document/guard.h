// The one guard at the ABI edge: exported functions run their body through
// guardCall, which turns every exception into a result code so that none
// leaves the module.
#ifndef ANNO_DOCUMENT_GUARD_H
#define ANNO_DOCUMENT_GUARD_H

#include <cstdint>
#include <new>

#include "anno/anno.h"
#include "anno/nuk/exception.h"

namespace anno {

// Runs body() and returns its result; a nuk::Exception gives its code,
// std::bad_alloc ANERR_ALLOCFAILED, anything else ANERR_FAILED.
template <class Body>
uint32_t guardCall(Body&& body) noexcept {
  try {
    return body();
  } catch (const nuk::Exception& e) {
    return e.code();
  } catch (const std::bad_alloc&) {
    return ANERR_ALLOCFAILED;
  } catch (...) {
    return ANERR_FAILED;
  }
}

// The same for entry points that answer a value (a pointer, a count):
// any exception gives `failed`.
template <class T, class Body>
T guardValue(T failed, Body&& body) noexcept {
  try {
    return body();
  } catch (...) {
    return failed;
  }
}

}  // namespace anno

#endif  // ANNO_DOCUMENT_GUARD_H
