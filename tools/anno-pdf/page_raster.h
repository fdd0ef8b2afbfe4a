// SPDX-License-Identifier: GPL-3.0-or-later
// A page drawn to pixels with poppler's Splash renderer: what OCR reads,
// and what --render hands to the writer of a redacted PDF, which burns the
// redactions into it.
#ifndef ANNO_PDF_PAGE_RASTER_H
#define ANNO_PDF_PAGE_RASTER_H

#include <poppler/PDFDoc.h>
#include <poppler/splash/SplashBitmap.h>

#include <cstdio>
#include <memory>

namespace anno_pdf {

// Page `number` (1-based), its crop box at `dpi`, in RGB on white. Without
// `annotations` only the page's own content is drawn: notes, form fields
// and links hold text that is not the page's, which a redaction of the
// page's text could not reach.
std::unique_ptr<SplashBitmap> drawPage(PDFDoc& doc, int number, double dpi, bool annotations);

// The bitmap as a binary PPM (P6, 8 bits a channel), or as a PGM (P5)
// when every pixel is grey; false when the write failed.
bool writeImage(const SplashBitmap& bitmap, std::FILE* out);

}  // namespace anno_pdf

#endif  // ANNO_PDF_PAGE_RASTER_H
