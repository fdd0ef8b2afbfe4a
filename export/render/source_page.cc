#include "source_page.h"

#include <csignal>
#include <cstdint>
#include <cstring>
#include <vector>

#include "pdf_helper.h"

namespace annoexport {

namespace {

// The number at `at` of a PPM header, after white space; -1 when none.
long headerNumber(const std::string& ppm, size_t& at) {
  while (at < ppm.size() &&
         (ppm[at] == ' ' || ppm[at] == '\n' || ppm[at] == '\r' || ppm[at] == '\t'))
    ++at;
  long value = -1;
  while (at < ppm.size() && ppm[at] >= '0' && ppm[at] <= '9' && value < 1000000)
    value = (value < 0 ? 0 : value * 10) + (ppm[at++] - '0');
  return value;
}

std::string whyEnded(const readers::HelperRun& run) {
  if (!run.startError.empty()) return run.startError;
  if (run.timedOut) return "no answer within its time limit (ANNO_PDF_TIMEOUT_SECONDS)";
  if (run.outputCut) return "an image beyond its output limit (ANNO_PDF_OUTPUT_MB)";
  if (run.signal == SIGXCPU || run.signal == SIGKILL)
    return "ended by its CPU time or memory limit";
  if (run.signal != 0) return std::string("ended by signal ") + std::to_string(run.signal);
  std::string err = run.err;
  while (!err.empty() && err.back() == '\n') err.pop_back();
  return err.empty() ? "exit status " + std::to_string(run.exitStatus) : err;
}

// The image at `at` of the helper's output, advancing `at`; null when
// there is none or cairo has no memory for it.
cairo_surface_t* nextImage(const std::string& out, size_t& at) {
  if (out.compare(at, 2, "P5") != 0 && out.compare(at, 2, "P6") != 0) return nullptr;
  const size_t channels = out[at + 1] == '6' ? 3 : 1;
  at += 2;
  long width = headerNumber(out, at), height = headerNumber(out, at), depth = headerNumber(out, at);
  ++at;  // the one white-space byte before the pixels
  if (width <= 0 || height <= 0 || depth != 255 ||
      out.size() < at + static_cast<size_t>(width) * static_cast<size_t>(height) * channels)
    return nullptr;
  cairo_surface_t* image = cairo_image_surface_create(CAIRO_FORMAT_RGB24, static_cast<int>(width),
                                                      static_cast<int>(height));
  if (cairo_surface_status(image) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(image);
    return nullptr;
  }
  cairo_surface_flush(image);
  unsigned char* data = cairo_image_surface_get_data(image);
  const int stride = cairo_image_surface_get_stride(image);
  const unsigned char* in = reinterpret_cast<const unsigned char*>(out.data()) + at;
  for (long y = 0; y < height; ++y) {
    auto* row = reinterpret_cast<uint32_t*>(data + y * stride);
    for (long x = 0; x < width; ++x, in += channels) {
      const unsigned char* p = in;
      row[x] = uint32_t{p[0]} << 16 | uint32_t{p[channels / 2]} << 8 | p[channels - 1];
    }
  }
  at += static_cast<size_t>(width) * static_cast<size_t>(height) * channels;
  cairo_surface_mark_dirty(image);
  return image;
}

}  // namespace

bool drawSourcePages(std::string_view pdf, const char* password, int first, int last, int dpi,
                     std::vector<cairo_surface_t*>& images, std::string& error) {
  std::string helper = readers::findPdfHelper();
  if (helper.empty()) {
    error = "the PDF helper anno-pdf is not installed (see docs/pdf-helper.md)";
    return false;
  }
  const std::string pages = std::to_string(first) + "-" + std::to_string(last);
  std::vector<std::string> args;
  if (password != nullptr) args.insert(args.end(), {"--password", password});
  args.insert(args.end(), {"--render", pages, "--dpi", std::to_string(dpi), "-"});
  readers::HelperRun run =
      readers::runHelper(helper, args, pdf, readers::helperLimitsFromEnvironment());
  if (!run.startError.empty() || run.exitStatus != 0) {
    error = "the PDF helper could not draw pages " + pages + ": " + whyEnded(run);
    return false;
  }
  size_t at = 0;
  for (int page = first; page <= last; ++page) {
    cairo_surface_t* image = nextImage(run.out, at);
    if (image == nullptr) {
      error = "the PDF helper's image of page " + std::to_string(page) +
              " is malformed, or there is no memory for it";
      return false;
    }
    images.push_back(image);
  }
  return true;
}

}  // namespace annoexport
