/*
 * Draws one page of a PDF by running a separate helper program and turning the binary PPM image it
 * prints into a cairo surface. The helper's output is parsed as untrusted input: header and length
 * are checked before a pixel is copied. Each failure ends in a null result with a sentence in
 * `error`, worded from the helper's own outcome where the run itself failed.
 */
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
  // `at` moves past what is read, so successive calls give width, height and depth in that order.
  while (at < ppm.size() &&
         (ppm[at] == ' ' || ppm[at] == '\n' || ppm[at] == '\r' || ppm[at] == '\t'))
    ++at;
  long value = -1;
  // The bound stops after seven digits at most, so the value cannot overflow and width * height *
  // 3 fits in 64 bits.
  while (at < ppm.size() && ppm[at] >= '0' && ppm[at] <= '9' && value < 1000000)
    value = (value < 0 ? 0 : value * 10) + (ppm[at++] - '0');
  return value;
}

// The first match wins, so a time or output limit is named ahead of a signal the run may also have
// ended with.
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

}  // namespace

// The caller owns the returned surface and must release it with cairo_surface_destroy.
cairo_surface_t* drawSourcePage(std::string_view pdf, const char* password, int page, int dpi,
                                std::string& error) {
  std::string helper = readers::findPdfHelper();
  if (helper.empty()) {
    error = "the PDF helper anno-pdf is not installed (see docs/pdf-helper.md)";
    return nullptr;
  }
  std::vector<std::string> args;
  if (password != nullptr) args.insert(args.end(), {"--password", password});
  args.insert(args.end(), {"--render", std::to_string(page), "--dpi", std::to_string(dpi), "-"});
  readers::HelperRun run =
      readers::runHelper(helper, args, pdf, readers::helperLimitsFromEnvironment());
  if (!run.startError.empty() || run.exitStatus != 0) {
    error = "the PDF helper could not draw page " + std::to_string(page) + ": " + whyEnded(run);
    return nullptr;
  }
  const std::string& ppm = run.out;
  size_t at = 2;
  // Without the "P6" mark these stay -1 and the check below rejects the image.
  long width = -1, height = -1, depth = -1;
  if (ppm.compare(0, 2, "P6") == 0) {
    width = headerNumber(ppm, at);
    height = headerNumber(ppm, at);
    depth = headerNumber(ppm, at);
  }
  ++at;  // the one white-space byte before the pixels
  // The signs are tested first, so the casts see positive values only. For "P6", "2 2", "255" on
  // three lines, `at` is 11 and 23 bytes are needed.
  if (width <= 0 || height <= 0 || depth != 255 ||
      ppm.size() < at + static_cast<size_t>(width) * static_cast<size_t>(height) * 3) {
    error = "the PDF helper's image of page " + std::to_string(page) + " is malformed";
    return nullptr;
  }
  cairo_surface_t* image = cairo_image_surface_create(CAIRO_FORMAT_RGB24, static_cast<int>(width),
                                                      static_cast<int>(height));
  // Cairo reports failure through the status of a non-null surface, which still has to be
  // destroyed.
  if (cairo_surface_status(image) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(image);
    error = "no memory for the image of page " + std::to_string(page);
    return nullptr;
  }
  // Cairo requires a flush before its pixels are written directly, and mark_dirty afterwards.
  cairo_surface_flush(image);
  unsigned char* data = cairo_image_surface_get_data(image);
  const int stride = cairo_image_surface_get_stride(image);
  const unsigned char* in = reinterpret_cast<const unsigned char*>(ppm.data()) + at;
  for (long y = 0; y < height; ++y) {
    // Surface rows are `stride` bytes apart, while the PPM rows follow each other unpadded, so
    // `in` simply runs on. Bytes FF 80 00 become the pixel 0x00FF8000.
    auto* row = reinterpret_cast<uint32_t*>(data + y * stride);
    for (long x = 0; x < width; ++x, in += 3)
      row[x] = uint32_t{in[0]} << 16 | uint32_t{in[1]} << 8 | in[2];
  }
  cairo_surface_mark_dirty(image);
  return image;
}

}  // namespace annoexport
