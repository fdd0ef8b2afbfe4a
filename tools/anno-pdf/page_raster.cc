// SPDX-License-Identifier: GPL-3.0-or-later
#include "page_raster.h"

#include <poppler/SplashOutputDev.h>

namespace anno_pdf {

namespace {

bool noAnnotation(Annot*, void*) { return false; }

}  // namespace

std::unique_ptr<SplashBitmap> drawPage(PDFDoc& doc, int number, double dpi, bool annotations) {
  SplashColor white = {0xFF, 0xFF, 0xFF};
  SplashOutputDev splash(splashModeRGB8, 4, false, white);
  splash.startDoc(&doc);
  doc.displayPageSlice(&splash, number, dpi, dpi, 0, false, true, false, -1, -1, -1, -1, nullptr,
                       nullptr, annotations ? nullptr : noAnnotation, nullptr);
  return std::unique_ptr<SplashBitmap>(splash.takeBitmap());
}

bool writePpm(const SplashBitmap& bitmap, std::FILE* out) {
  const int width = bitmap.getWidth(), height = bitmap.getHeight();
  std::fprintf(out, "P6\n%d %d\n255\n", width, height);
  const unsigned char* row = bitmap.getDataPtr();
  for (int y = 0; y < height; ++y, row += bitmap.getRowSize()) {
    std::fwrite(row, 3, static_cast<size_t>(width), out);
  }
  return std::fflush(out) == 0 && std::ferror(out) == 0;
}

}  // namespace anno_pdf
