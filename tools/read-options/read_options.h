// The options of anno-export and anno-find that say how a document is
// read, beyond its format: the password of an encrypted PDF and OCR of
// scanned pages (docs/pdf-helper.md). Both tools take them the same way.
#ifndef ANNO_TOOLS_READ_OPTIONS_H
#define ANNO_TOOLS_READ_OPTIONS_H

#include <getopt.h>

#include <string>

#include "anno/engine.h"
#include "anno/export.h"

namespace annoread {

// getopt_long ids, clear of the search options' (annofind) and of letters.
enum : int { kPassword = 0x200, kOcr, kOcrLang };

// To put into a tool's getopt_long table.
#define ANNO_READ_LONG_OPTIONS                                   \
  {"password", required_argument, nullptr, annoread::kPassword}, \
      {"ocr", no_argument, nullptr, annoread::kOcr}, {           \
    "ocr-lang", required_argument, nullptr, annoread::kOcrLang   \
  }

// Their lines of --help.
extern const char kOptionsHelp[];

class ReadOptions {
 public:
  // Takes option `id` with `value`; false when the id is none of ours.
  bool take(int id, const char* value);
  // Into the export library's options of a session.
  void apply(anno::OpenOptions& open) const;
  // For EngineOpenFileWith; valid while this object lives unchanged.
  const ENGINEREADOPTIONS* engine();

 private:
  bool hasPassword_ = false;
  std::string password_;
  bool ocr_ = false;
  std::string ocrLang_;
  ENGINEREADOPTIONS engine_{};
};

}  // namespace annoread

#endif  // ANNO_TOOLS_READ_OPTIONS_H
