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
    "       anno-pdf [--password PW] --render FIRST[-LAST] [--dpi N] FILE.pdf|-\n"
    "  writes the pages, words, hidden text and properties of a PDF on standard\n"
    "  output (docs/pdf-helper.md); --ocr reads pages without a text layer;\n"
    "  --render writes pages FIRST to LAST drawn at N dpi (default 150), each a\n"
    "  binary PPM image (PGM when it is all grey)\n";

struct Options {
  std::optional<std::string> password;
  bool ocr = false;
  std::string ocrLang = "eng";
  int render = 0;  // the first page to draw, 0: none (the answer is written)
  int renderLast = 0;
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
    } else if (arg == "--render" && i + 1 < argc) {
      char* end = nullptr;
      options->render = static_cast<int>(std::strtol(argv[++i], &end, 10));
      options->renderLast =
          *end == '-' ? static_cast<int>(std::strtol(end + 1, &end, 10)) : options->render;
      if (*end != '\0' || options->render <= 0 || options->renderLast < options->render)
        return false;
    } else if (arg == "--dpi" && i + 1 < argc) {
      options->dpi = std::atoi(argv[++i]);
      if (options->dpi <= 0 || options->dpi > 1200) return false;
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
    if (options.renderLast > pages) {
      return refuse(out, "no page " + std::to_string(options.renderLast) + " (the PDF has " +
                             std::to_string(pages) + ")");
    }
    for (int page = options.render; page <= options.renderLast; ++page) {
      std::unique_ptr<SplashBitmap> bitmap = anno_pdf::drawPage(doc, page, options.dpi, false);
      if (bitmap == nullptr)
        return refuse(out, "page " + std::to_string(page) + " could not be drawn");
      if (!anno_pdf::writeImage(*bitmap, stdout)) return 1;
    }
    return 0;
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
