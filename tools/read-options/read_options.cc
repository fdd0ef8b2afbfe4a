// ReadOptions: the reading options of the tools, handed to the engine.
#include "read_options.h"

namespace annoread {

const char kOptionsHelp[] =
    "  Reading PDF (through the helper anno-pdf):\n"
    "      --password PW             the password of an encrypted PDF\n"
    "      --ocr                     read pages without a text layer by OCR\n"
    "      --ocr-lang LANG           the OCR language (default eng; implies --ocr)\n";

// The value is copied, so a repeated option keeps its last one; kOcr never reads it, since
// getopt_long gives null there.
bool ReadOptions::take(int id, const char* value) {
  switch (id) {
    case kPassword:
      hasPassword_ = true;
      password_ = value;
      return true;
    case kOcr:
      ocr_ = true;
      return true;
    case kOcrLang:
      ocr_ = true;
      ocrLang_ = value;
      return true;
    default:
      return false;
  }
}

void ReadOptions::apply(anno::OpenOptions& open) const {
  open.password = password_;
  open.ocr = ocr_;
  open.ocrLanguages = ocrLang_;
}

// Refills the struct on each call, with pointers into this object's strings, so call it after the
// last take().
const ENGINEREADOPTIONS* ReadOptions::engine() {
  engine_.size = sizeof engine_;
  engine_.ocr = ocr_ ? 1 : 0;
  // An empty password that was given goes out as "", and null means none was given.
  engine_.password = hasPassword_ ? password_.c_str() : nullptr;
  // With `--ocr-lang ""`, ocr is 1 and this is null.
  engine_.ocrLang = ocrLang_.empty() ? nullptr : ocrLang_.c_str();
  return &engine_;
}

}  // namespace annoread
