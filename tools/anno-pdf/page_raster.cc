// SPDX-License-Identifier: GPL-3.0-or-later
#include "page_raster.h"

#include <poppler/SplashOutputDev.h>

#include <vector>

namespace anno_pdf {

namespace {

// Passed to poppler as the callback that decides on each annotation; false leaves it out.
bool noAnnotation(Annot*, void*) { return false; }

}  // namespace

std::unique_ptr<SplashBitmap> drawPage(PDFDoc& doc, int number, double dpi, bool annotations) {
  SplashColor white = {0xFF, 0xFF, 0xFF};
  // Rows are padded to a multiple of 4 bytes: a page 5 pixels wide has 15 bytes of colour in a row
  // of 16.
  SplashOutputDev splash(splashModeRGB8, 4, false, white);
  splash.startDoc(&doc);
  doc.displayPageSlice(&splash, number, dpi, dpi, 0, false, true, false, -1, -1, -1, -1, nullptr,
                       nullptr, annotations ? nullptr : noAnnotation, nullptr);
  // takeBitmap hands the bitmap over, so it outlives the output device, which is destroyed on
  // return.
  return std::unique_ptr<SplashBitmap>(splash.takeBitmap());
}

bool writeImage(const SplashBitmap& bitmap, std::FILE* out) {
  const int width = bitmap.getWidth(), height = bitmap.getHeight();
  const unsigned char* data = bitmap.getDataPtr();
  bool grey = true;
  // The format goes in the header, so the pixels are scanned before anything is written; the scan
  // ends at the first coloured one.
  for (int y = 0; y < height && grey; ++y) {
    // Rows are found by getRowSize, not 3 * width, to step over the padding, which must not reach
    // the file.
    const unsigned char* p = data + static_cast<size_t>(y) * bitmap.getRowSize();
    for (int x = 0; x < width && grey; ++x, p += 3) grey = p[0] == p[1] && p[1] == p[2];
  }
  std::fprintf(out, "%s\n%d %d\n255\n", grey ? "P5" : "P6", width, height);
  std::vector<unsigned char> row(static_cast<size_t>(width));
  for (int y = 0; y < height; ++y) {
    const unsigned char* p = data + static_cast<size_t>(y) * bitmap.getRowSize();
    if (!grey) {
      std::fwrite(p, 3, static_cast<size_t>(width), out);
      continue;
    }
    // The three channels are equal here, so the first one serves as the grey value.
    for (int x = 0; x < width; ++x) row[static_cast<size_t>(x)] = p[3 * x];
    std::fwrite(row.data(), 1, row.size(), out);
  }
  return std::fflush(out) == 0 && std::ferror(out) == 0;
}

}  // namespace anno_pdf
