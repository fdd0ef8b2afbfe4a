// The usage error every tool reports the same way.
#ifndef ANNO_TOOLS_USAGE_H
#define ANNO_TOOLS_USAGE_H

#include <string>

namespace annotools {

// Prints "TOOL: MESSAGE" and where the help is to standard error; returns
// the exit status of a usage error, 2.
int usageError(const char* tool, const std::string& message);

}  // namespace annotools

#endif  // ANNO_TOOLS_USAGE_H
