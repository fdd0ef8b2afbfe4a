// The search options of anno-find and anno-export (--highlight, --redact,
// --detect and their modifiers): their getopt_long entries, their lines of
// --help, and what they add to the export library's SearchOptions.
#ifndef ANNO_TOOLS_SEARCH_OPTIONS_H
#define ANNO_TOOLS_SEARCH_OPTIONS_H

#include <getopt.h>

#include <string>

#include "anno/export.h"

namespace annotools {

// getopt_long codes of the search options, above every short option and
// below the reading options (0x200).
enum SearchOptionCode {
  kHighlight = 0x100,
  kRedact,
  kDetect,
  kLiteral,
  kIgnoreCase,
  kWord,
  kStyle,
  kLabel,
};

// The entries of the search options, for a tool's getopt_long table.
#define ANNO_FIND_LONG_OPTIONS                                       \
  {"highlight", required_argument, nullptr, annotools::kHighlight},  \
      {"redact", required_argument, nullptr, annotools::kRedact},    \
      {"detect", required_argument, nullptr, annotools::kDetect},    \
      {"literal", no_argument, nullptr, annotools::kLiteral},        \
      {"ignore-case", no_argument, nullptr, annotools::kIgnoreCase}, \
      {"word", no_argument, nullptr, annotools::kWord},              \
      {"style", required_argument, nullptr, annotools::kStyle}, {    \
    "label", required_argument, nullptr, annotools::kLabel           \
  }

// Their lines of --help.
extern const char kSearchOptionsHelp[];

// Takes search option `code` with `value` into `options`. False when the
// code is none of them; false with `error` for a value that will not do
// (an unknown detector).
bool takeSearchOption(int code, const char* value, anno::SearchOptions& options,
                      std::string& error);

}  // namespace annotools

#endif  // ANNO_TOOLS_SEARCH_OPTIONS_H
