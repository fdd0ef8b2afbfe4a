// The PDF reader: runs the helper program (anno-pdf, pdf_helper.h) on the
// source and builds the document from its answer (pdf_answer.h): a section
// per page with its size, the words as text items with their boxes, hidden
// words as hidden text, images as objects, and the properties.
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <string>
#include <vector>

#include "formats.h"
#include "pdf_answer.h"
#include "pdf_helper.h"

namespace readers {

namespace {

// "the CPU time limit of 120 s": what ended a helper that did not answer.
std::string whatEnded(const HelperRun& run, const HelperLimits& limits) {
  // The two flags come first because after runHelper's own kill run.signal stays 0, and the last
  // line would name a meaningless exit status.
  if (run.timedOut) return "no answer within " + std::to_string(limits.timeoutSeconds) + " s";
  if (run.outputCut) {
    return "more than " + std::to_string(limits.outputBytes >> 20) + " MiB of answer";
  }
  if (run.signal == SIGXCPU) return "CPU time limit of " + std::to_string(limits.cpuSeconds) + " s";
  // The hard CPU limit, a second past the soft one, or the kernel short of memory.
  if (run.signal == SIGKILL) {
    // runHelper does not report its own SIGKILL as a signal, so this one came from elsewhere.
    return "killed: the CPU time limit of " + std::to_string(limits.cpuSeconds) +
           " s, or out of memory";
  }
  if (run.signal != 0) return std::string("signal ") + sigdescr_np(run.signal);
  return "exit status " + std::to_string(run.exitStatus);
}

// Zero or less means that no page is known, and the message then leaves the place out.
std::string pageMessage(int page) {
  return page > 0 ? " on page " + std::to_string(page) : std::string();
}

// The result is never null: for kNone it is an empty string, so the loop in RunBuilder::add runs
// zero times.
const char16_t* separatorOf(PdfAfter after) {
  switch (after) {
    case PdfAfter::kSpace:
      return u" ";
    case PdfAfter::kLine:
    case PdfAfter::kBlock:
      return u"\n";
    case PdfAfter::kNone:
      break;
  }
  return u"";
}

// Consecutive words of the same visibility as one text item.
class RunBuilder {
 public:
  // Nothing is flushed on destruction, so the owner has to call flush() after the last word or
  // lose the final run.
  explicit RunBuilder(DocumentBuilder& builder) : builder_(builder) {}

  void add(const PdfWord& word) {
    // Every kind other than kVisible counts as hidden; the kinds are not told apart in the
    // document.
    bool hidden = word.hidden != PdfHidden::kVisible;
    // The flush has to precede the change of hidden_, as the buffered text is sent with the old
    // flag. Visible "ab" with a space after it, then hidden "c", gives "ab " and "c" as two items.
    if (hidden != hidden_) flush();
    hidden_ = hidden;
    text_ += word.text;
    // boxes_ runs parallel to text_, and addText gets a single size for both, so a word needs one
    // box for each UTF-16 unit. Separators get an empty box to keep the count equal.
    for (const PdfBox& box : word.boxes) {
      boxes_.push_back(ENGINEBOX{box.left, box.top, box.right, box.bottom});
    }
    for (const char16_t* s = separatorOf(word.after); *s; ++s) {
      text_ += *s;
      boxes_.push_back(ENGINEBOX{0, 0, 0, 0});
    }
  }

  void flush() {
    // Also covers a page whose first word is hidden: the flag changes while nothing is buffered
    // yet.
    if (text_.empty()) return;
    builder_.addText(reinterpret_cast<const uint16_t*>(text_.data()), text_.size(), hidden_,
                     boxes_.data());
    text_.clear();
    boxes_.clear();
  }

 private:
  DocumentBuilder& builder_;
  bool hidden_ = false;
  std::u16string text_;
  std::vector<ENGINEBOX> boxes_;
};

void addProperty(DocumentBuilder& builder, const PdfProperty& property) {
  std::string onPage = property.page > 0 ? " on page " + std::to_string(property.page) : "";
  if (property.kind == "info") {
    builder.addProperty(property.name, property.value);
  } else if (property.kind == "xmp") {
    builder.addProperty("XMP metadata", property.value);
  } else if (property.kind == "outline") {
    builder.addProperty("Outline", property.value);
  } else if (property.kind == "note") {
    // ".author" has 7 characters, and something must precede it: "3.author" is an author, a bare
    // ".author" an ordinary note.
    bool author = property.name.size() > 7 &&
                  property.name.compare(property.name.size() - 7, 7, ".author") == 0;
    builder.addProperty((author ? "Note author" : "Note") + onPage, property.value);
  } else if (property.kind == "link") {
    builder.addProperty("Link" + onPage, property.value);
  } else if (property.kind == "field") {
    builder.addProperty("Form field " + property.name, property.value);
  } else {
    // A kind this reader does not know still reaches the document.
    builder.addProperty(property.kind + " " + property.name + onPage, property.value);
  }
}

void buildDocument(const PdfAnswer& answer, DocumentBuilder& builder) {
  for (const PdfPage& page : answer.pages) {
    // One page without a text layer refuses the whole document. Sections of earlier pages are
    // already in the builder when this throws.
    if (page.scan) {
      throw LoadError("page " + std::to_string(page.number) + " has no text layer; --ocr reads it");
    }
    builder.startSection(ENGINE_SECTION_BODY);
    builder.setSectionSize(page.width, page.height);
    // One RunBuilder per page keeps a run from crossing into the next section. The flush after the
    // words puts a page's text before its images.
    RunBuilder runs(builder);
    for (const PdfWord& word : page.words) runs.add(word);
    runs.flush();
    for (const PdfBox& image : page.images) {
      builder.addObject("image", ENGINEBOX{image.left, image.top, image.right, image.bottom});
    }
  }
  for (const PdfProperty& property : answer.properties) addProperty(builder, property);
}

}  // namespace

// The builder is not touched until the answer has parsed and holds no refusal, so failures up to
// that point add nothing to the document.
void readPdf(const Source& source, DocumentBuilder& builder) {
  std::string helper = findPdfHelper();
  if (helper.empty()) {
    throw LoadError(
        "a PDF document, but the PDF reader anno-pdf was not found (beside this program, on "
        "PATH, or in ANNO_PDF_HELPER)");
  }
  std::vector<std::string> args;
  if (source.options != nullptr) {
    // A separate flag decides, so an empty password is still passed on.
    if (source.options->hasPassword) {
      args.push_back("--password");
      args.push_back(std::string(source.options->password));
    }
    if (source.options->ocr) {
      args.push_back("--ocr-lang");
      args.push_back(source.options->ocrLang.empty() ? std::string("eng")
                                                     : std::string(source.options->ocrLang));
    }
  }
  // The document itself travels through standard input, as the `input` of runHelper.
  args.push_back("-");
  HelperLimits limits = helperLimitsFromEnvironment();
  HelperRun run = runHelper(helper, args, source.bytes, limits);
  if (!run.startError.empty()) {
    throw LoadError("cannot start the PDF reader " + helper + ": " + run.startError);
  }
  // Both a failed execv and a dynamic loader that lacks a library end with 127. The access check
  // tells them apart and sets the errno for the message.
  if (run.exitStatus == 127 && run.out.empty()) {
    if (access(helper.c_str(), X_OK) != 0) {
      throw LoadError("cannot run the PDF reader " + helper + ": " + std::strerror(errno));
    }
    throw LoadError("the PDF reader " + helper +
                    " could not start: a library it needs is missing, or its memory limit (" +
                    std::to_string(limits.memoryBytes >> 20) +
                    " MiB, ANNO_PDF_MEMORY_MB) is too small");
  }
  PdfAnswer answer;
  try {
    // Parsing comes before any look at the exit status: an answer that parses is used even if the
    // helper then ended badly. The status only serves to explain an answer that does not parse.
    answer = parsePdfAnswer(run.out);
  } catch (const PdfAnswerError& error) {
    bool ended = run.signal != 0 || run.timedOut || run.outputCut || run.exitStatus != 0;
    // Taken from the raw output, since a failed parse leaves no pages to ask.
    int page = lastPageOf(run.out);
    if (ended) {
      throw LoadError("the PDF reader ended" + pageMessage(page) + " (" + whatEnded(run, limits) +
                      "); the PDF may be damaged or too large");
    }
    throw LoadError("the PDF reader's answer is malformed" + pageMessage(page) + ": " +
                    error.what());
  }
  if (!answer.refusal.empty()) throw LoadError(answer.refusal);
  buildDocument(answer, builder);
}

}  // namespace readers
