// SPDX-License-Identifier: GPL-3.0-or-later
//
// anno-pdf: reads a PDF and writes, on standard output, what anno needs of
// it (docs/pdf-helper.md): its pages with their sizes, the words in reading
// order with a box per character and why a viewer would hide them, the
// images, and the document's properties. anno's tools start it as a
// separate program with limits, so that poppler (GPL) stays out of their
// process and a malformed PDF can only end this one.
//
// Copyright the anno authors. This program is free software: you can
// redistribute it and/or modify it under the terms of the GNU General
// Public License as published by the Free Software Foundation, either
// version 3 of the License, or (at your option) any later version. It is
// distributed WITHOUT ANY WARRANTY; see <https://www.gnu.org/licenses/>.
#include <poppler/ErrorCodes.h>
#include <poppler/GlobalParams.h>
#include <poppler/PDFDoc.h>
#include <poppler/Stream.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <vector>

#include "answer_writer.h"
#include "ocr.h"
#include "page_raster.h"
#include "page_recorder.h"
#include "page_text.h"
#include "properties.h"

namespace {

const char kUsage[] =
    "usage: anno-pdf [--password PW] [--ocr] [--ocr-lang LANG] FILE.pdf|-\n"
    "       anno-pdf [--password PW] --render PAGE [--dpi N] FILE.pdf|-\n"
    "  writes the pages, words, hidden text and properties of a PDF on standard\n"
    "  output (docs/pdf-helper.md); --ocr reads pages without a text layer;\n"
    "  --render writes page PAGE drawn at N dpi (default 150) as a PPM image\n";

struct Options {
  std::optional<std::string> password;
  bool ocr = false;
  std::string ocrLang = "eng";
  int render = 0;  // the page to draw, 0: none (the answer is written)
  int dpi = 150;
  std::string path;
};

bool parseArgs(int argc, char** argv, Options* options) {
  bool havePath = false;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    if ((arg == "--password" || arg == "--ocr-lang") && i + 1 < argc) {
      if (arg == "--password") {
        options->password = argv[++i];
      } else {
        options->ocrLang = argv[++i];
        options->ocr = true;
      }
    } else if ((arg == "--render" || arg == "--dpi") && i + 1 < argc) {
      int value = std::atoi(argv[++i]);
      if (value <= 0 || (arg == "--dpi" && value > 1200)) return false;
      (arg == "--render" ? options->render : options->dpi) = value;
    } else if (arg == "--ocr") {
      options->ocr = true;
    } else if (!havePath && (arg == "-" || arg.empty() || arg[0] != '-')) {
      options->path = arg;
      havePath = true;
    } else {
      return false;
    }
  }
  return havePath && !options->path.empty() && !(options->render != 0 && options->ocr);
}

bool readAll(const std::string& path, std::vector<char>* bytes) {
  std::FILE* in = path == "-" ? stdin : std::fopen(path.c_str(), "rb");
  if (in == nullptr) return false;
  char buffer[65536];
  size_t got;
  while ((got = std::fread(buffer, 1, sizeof buffer, in)) > 0) {
    bytes->insert(bytes->end(), buffer, buffer + got);
  }
  bool ok = !std::ferror(in);
  if (in != stdin) std::fclose(in);
  return ok;
}

int refuse(anno_pdf::AnswerWriter& out, const std::string& message) {
  out.refused(message);
  out.end();
  std::fprintf(stderr, "anno-pdf: %s\n", message.c_str());
  return 1;
}

std::string openError(const PDFDoc& doc, bool passwordGiven) {
  if (doc.getErrorCode() == errEncrypted) {
    return passwordGiven ? "encrypted PDF: the password is wrong"
                         : "encrypted PDF: give its password with --password";
  }
  switch (doc.getErrorCode()) {
    case errBadCatalog:
      return "damaged PDF: its catalog cannot be read";
    case errDamaged:
      return "damaged PDF: no cross-reference table or trailer could be found";
    default:
      return "not a readable PDF (poppler error " + std::to_string(doc.getErrorCode()) + ")";
  }
}

int run(const Options& options, anno_pdf::AnswerWriter& out) {
  std::vector<char> bytes;
  if (!readAll(options.path, &bytes)) {
    return refuse(out, "cannot read " + options.path + ": " + std::strerror(errno));
  }
  if (bytes.empty()) return refuse(out, "empty file, not a PDF");
  // The stream does not own the bytes; they outlive the document.
  auto* stream = new MemStream(bytes.data(), 0, bytes.size(), Object(objNull));
  std::optional<GooString> password;
  if (options.password) password = GooString(*options.password);
  PDFDoc doc(stream, password, password);
  if (!doc.isOk()) return refuse(out, openError(doc, options.password.has_value()));
  if (doc.isEncrypted() && !options.password) {
    return refuse(out,
                  "encrypted PDF: give its password with --password (--password '' when it "
                  "opens without one)");
  }
  int pages = doc.getNumPages();
  if (options.render != 0) {
    if (options.render > pages) {
      return refuse(out, "no page " + std::to_string(options.render) + " (the PDF has " +
                             std::to_string(pages) + ")");
    }
    std::unique_ptr<SplashBitmap> bitmap =
        anno_pdf::drawPage(doc, options.render, options.dpi, false);
    if (bitmap == nullptr)
      return refuse(out, "page " + std::to_string(options.render) + " could not be drawn");
    return anno_pdf::writePpm(*bitmap, stdout) ? 0 : 1;
  }
  std::unique_ptr<anno_pdf::OcrEngine> ocr;
  if (options.ocr) ocr.reset(new anno_pdf::OcrEngine(options.ocrLang));
  out.header(pages);
  anno_pdf::PageRecorder recorder;
  for (int page = 1; page <= pages; ++page) {
    anno_pdf::writePage(doc, page, recorder, ocr.get(), out);
  }
  anno_pdf::writeProperties(doc, out);
  out.end();
  return out.failed() ? 1 : 0;
}

}  // namespace

int main(int argc, char** argv) {
  Options options;
  if (!parseArgs(argc, argv, &options)) {
    std::fputs(kUsage, stderr);
    return 2;
  }
  globalParams = std::make_unique<GlobalParams>();
  globalParams->setErrQuiet(true);
  anno_pdf::AnswerWriter out(stdout);
  try {
    return run(options, out);
  } catch (const std::bad_alloc&) {
    return refuse(out, "out of memory (within the memory limit the tool set)");
  } catch (const std::exception& e) {
    return refuse(out, e.what());
  }
}
