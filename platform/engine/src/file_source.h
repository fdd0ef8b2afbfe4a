// Reading a whole input file (or standard input) for EngineOpenFile.
#ifndef ENGINE_FILE_SOURCE_H
#define ENGINE_FILE_SOURCE_H

#include <cstdint>
#include <string>

namespace engine {

// Reads `path` ("-": standard input) into *bytes. On failure returns
// ENGINE_ENOTFOUND (no such file) or ENGINE_EFAILED (any other error) with
// a message naming the path and the system's reason in *error. A directory
// or a device is refused; a pipe is read to its end.
uint32_t readSource(const char* path, std::string* bytes, std::string* error);

}  // namespace engine

#endif  // ENGINE_FILE_SOURCE_H
