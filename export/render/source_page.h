// Pages of a PDF input drawn to pixels by the PDF helper (anno-pdf
// --render, docs/pdf-helper.md), run with the limits of reading, as a cairo
// image the writer burns the redactions into.
#ifndef ANNO_EXPORT_SOURCE_PAGE_H
#define ANNO_EXPORT_SOURCE_PAGE_H

#include <cairo.h>

#include <string>
#include <string_view>
#include <vector>

namespace annoexport {

// Pages `first` to `last` (1-based) of `pdf` at `dpi`, opened with
// `password` (null: none), appended to `images` as RGB24 image surfaces the
// caller destroys (also those appended before a failure); false with a
// message when the helper could not draw them.
bool drawSourcePages(std::string_view pdf, const char* password, int first, int last, int dpi,
                     std::vector<cairo_surface_t*>& images, std::string& error);

}  // namespace annoexport

#endif  // ANNO_EXPORT_SOURCE_PAGE_H
