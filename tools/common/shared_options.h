// The options anno-find and anno-export share: the search options
// (--highlight, --redact, --detect and their modifiers: their getopt_long
// entries and their lines of --help; the export library reads them), the
// reading options (annoread) and what getopt_long reports of an option
// missing its value or unknown.
#ifndef ANNO_TOOLS_SHARED_OPTIONS_H
#define ANNO_TOOLS_SHARED_OPTIONS_H

#include <getopt.h>

#include <string>

#include "anno/export.h"
#include "read_options.h"

// The entries of the search options, for a tool's getopt_long table.
#define ANNO_FIND_LONG_OPTIONS                                  \
  {"highlight", required_argument, nullptr, anno::kHighlight},  \
      {"redact", required_argument, nullptr, anno::kRedact},    \
      {"detect", required_argument, nullptr, anno::kDetect},    \
      {"literal", no_argument, nullptr, anno::kLiteral},        \
      {"ignore-case", no_argument, nullptr, anno::kIgnoreCase}, \
      {"word", no_argument, nullptr, anno::kWord},              \
      {"style", required_argument, nullptr, anno::kStyle}, {    \
    "label", required_argument, nullptr, anno::kLabel           \
  }

namespace annotools {

// Their lines of --help.
extern const char kSearchOptionsHelp[];

// Takes what getopt_long returned (`code`, for the option `given` as the
// command line wrote it, with `value`) when it is none of the tool's own:
// a reading option into `read`, a search option into `search`. False with
// the message of the usage error for a missing value, an unknown option or
// a value that will not do.
bool takeSharedOption(int code, const char* given, const char* value, annoread::ReadOptions& read,
                      anno::SearchOptions& search, std::string& error);

}  // namespace annotools

#endif  // ANNO_TOOLS_SHARED_OPTIONS_H
