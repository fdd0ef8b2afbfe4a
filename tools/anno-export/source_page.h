// A page of a PDF input drawn to pixels by the PDF helper (anno-pdf
// --render, docs/pdf-helper.md), run with the limits of reading, as a cairo
// image the writer burns the redactions into.
#ifndef ANNO_EXPORT_SOURCE_PAGE_H
#define ANNO_EXPORT_SOURCE_PAGE_H

#include <cairo.h>

#include <string>
#include <string_view>

namespace annoexport {

// Page `page` (1-based) of `pdf` at `dpi`, opened with `password` (null:
// none), as an RGB24 image surface the caller destroys; null with a
// message when the helper could not draw it.
cairo_surface_t* drawSourcePage(std::string_view pdf, const char* password, int page, int dpi,
                                std::string& error);

}  // namespace annoexport

#endif  // ANNO_EXPORT_SOURCE_PAGE_H
