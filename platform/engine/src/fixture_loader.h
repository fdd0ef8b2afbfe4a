// The fixture loader: a document spelled out in JSON (sections, items,
// options), for tests and demos. The format is described in
// docs/fixture-format.md.
#ifndef ENGINE_FIXTURE_LOADER_H
#define ENGINE_FIXTURE_LOADER_H

#include <cstddef>
#include <memory>

#include "document.h"

namespace engine {

// Throws LoadError naming the place: "JSON syntax error at line L,
// column C: ..." for malformed JSON, "<path>: <problem>" (for example
// "sections[1].items[3]: unknown item kind \"foo\"") for a fixture that
// does not follow the format.
std::unique_ptr<Document> loadFixture(const char* json, size_t length);

}  // namespace engine

#endif  // ENGINE_FIXTURE_LOADER_H
