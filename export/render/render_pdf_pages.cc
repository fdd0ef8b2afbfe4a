// The pdf format of a PDF input: its own pages. Each is drawn to pixels by
// the PDF helper, every redaction is burnt into those pixels before the
// image is embedded (the boxes of the redacted characters merged per line,
// those of redacted objects, the area redactions), the labels are written
// on the boxes, and over it goes an invisible text layer of the kept words,
// each stretched over its box, so that the result stays searchable and
// selectable. A redacted character never reaches cairo. The labels and
// comments follow the pages as numbered notes, as in the reflowed format.
#include <cairo-pdf.h>
#include <pango/pangocairo.h>

#include <algorithm>
#include <cmath>
#include <deque>
#include <future>
#include <memory>
#include <thread>
#include <unordered_map>
#include <vector>

#include "area_rect.h"
#include "pdf_flow.h"
#include "render.h"
#include "render_common.h"
#include "source_page.h"
#include "utf.h"

namespace annoexport {
namespace {

constexpr int kDpi = 150;
// Runs of the helper at a time, ahead of the page being written, and the
// pages of one run: a run starts poppler once for all its pages.
constexpr unsigned kRunsAhead = 2;
constexpr size_t kPagesARun = 4;
// cairo leaves out text drawn fully transparent; at this alpha it is kept
// and cannot be seen.
constexpr double kTextAlpha = 0.01;
// The burnt box reaches this share of a character's height beyond its box:
// glyphs draw a little outside the boxes a PDF gives them.
constexpr double kBurnPad = 0.1;
constexpr double kLabelSize = 7;           // points at most
constexpr double kMarkerWidth = 24;        // points: room for a note's "[n]"
constexpr uint32_t kHighlight = 0x9DF5FF;  // 0x00BBGGRR: the yellow of a highlight without colour
constexpr double kHighlightAlpha = 0.35;
const char kLayerFont[] = "DejaVu Sans 10";
const char kLabelFont[] = "DejaVu Sans";

// A box burnt black into a page, in points, with its label (scrubbed).
struct Burn {
  double left, top, right, bottom;
  std::string label;
};

// Whether `b` stands on the line of a box from `left` between `top` and
// `bottom`, and not before it: their heights overlap by half the smaller
// one.
bool onLineAfter(double left, double top, double bottom, const GlyphBox& b) {
  double overlap = std::min<double>(bottom, b.bottom) - std::max<double>(top, b.top);
  double height = std::min<double>(bottom - top, b.bottom - b.top);
  return overlap >= height / 2 && b.right >= left;
}

using BoxIter = std::vector<GlyphBox>::const_iterator;

// The boxes of glyphs [first, end).
std::pair<BoxIter, BoxIter> boxesOf(const ExportModel& model, size_t first, size_t end) {
  auto byGlyph = [](const GlyphBox& b, size_t glyph) { return b.glyph < glyph; };
  return {std::lower_bound(model.boxes.begin(), model.boxes.end(), first, byGlyph),
          std::lower_bound(model.boxes.begin(), model.boxes.end(), end, byGlyph)};
}

// The boxes of the glyphs of page `page` whose look `wanted` takes, one
// per run and line, each `padShare` of its height larger on every side.
template <class Wanted>
std::vector<Burn> runBoxes(const ExportModel& model, const Page& page, double padShare,
                           Wanted wanted, std::vector<const Look*>& looks) {
  const Glyphs& g = model.glyphs;
  std::vector<Burn> boxes;
  size_t lastRun = SIZE_MAX;
  auto [from, to] = boxesOf(model, page.firstGlyph, page.endGlyph);
  if (from == to) return boxes;
  Glyphs::RunCursor runs(g, from->glyph);  // the boxes come in glyph order
  for (BoxIter b = from; b != to; ++b) {
    size_t run = runs.runOf(b->glyph);
    const Look& look = g.runs()[run].look;
    if (!wanted(look)) continue;
    double pad = padShare * (b->bottom - b->top);
    if (run == lastRun &&
        onLineAfter(boxes.back().left, boxes.back().top + pad, boxes.back().bottom - pad, *b)) {
      Burn& last = boxes.back();
      last.right = std::max<double>(last.right, b->right + pad);
      last.top = std::min<double>(last.top, b->top - pad);
      last.bottom = std::max<double>(last.bottom, b->bottom + pad);
      continue;
    }
    lastRun = run;
    boxes.push_back({b->left - pad, b->top - pad, b->right + pad, b->bottom + pad, {}});
    looks.push_back(&look);
  }
  return boxes;
}

// What is burnt into page `page` of `width` by `height` points: the
// redacted glyphs' boxes, one per run and line, and the area redactions.
std::vector<Burn> burnsOf(const ExportModel& model, const Page& page, double width, double height,
                          const std::unordered_map<int, std::string>& labels) {
  std::vector<const Look*> looks;
  std::vector<Burn> burns = runBoxes(
      model, page, kBurnPad, [](const Look& l) { return l.redacted; }, looks);
  for (size_t i = 0; i < burns.size(); ++i) burns[i].label = labelOf(labels, looks[i]->hilite);
  for (size_t s = page.firstSection; s < page.endSection; ++s)
    for (const AnnoInfo& a : model.sections[s].areas) {
      if (a.type != ANTYPE_AREAHILITE || !a.redaction) continue;
      const AreaRect r = areaRect(a.record->area, width, height);
      burns.push_back({r.left, r.top, r.right, r.bottom, scrub(model, a.label)});
    }
  return burns;
}

// The highlights of the page over its image: text highlights as a
// see-through background of their colour, highlighted areas and stamps as
// the reflowed sheets show them.
void drawHighlights(cairo_t* cr, const PangoFontDescription* small, const ExportModel& model,
                    const Page& page, double width, double height) {
  std::vector<const Look*> looks;
  std::vector<Burn> boxes = runBoxes(
      model, page, 0, [](const Look& l) { return l.hilite >= 0 && !l.redacted; }, looks);
  for (size_t i = 0; i < boxes.size(); ++i) {
    const Look& look = *looks[i];
    uint32_t colour = look.hasBackColor ? look.backColor : kHighlight;
    cairo_set_source_rgba(cr, red(colour), green(colour), blue(colour), kHighlightAlpha);
    cairo_rectangle(cr, boxes[i].left, boxes[i].top, boxes[i].right - boxes[i].left,
                    boxes[i].bottom - boxes[i].top);
    cairo_fill(cr);
  }
  for (size_t s = page.firstSection; s < page.endSection; ++s)
    for (const AnnoInfo& a : model.sections[s].areas) {
      if (a.type == ANTYPE_AREAHILITE && a.redaction) continue;  // burnt
      const AreaRect r = areaRect(a.record->area, width, height);
      drawMarkedArea(cr, small, model, a, r.left, r.top, r.right - r.left, r.bottom - r.top);
    }
}

// The pixel at `v` (scaled already), within [0, limit]; a box far off the
// page (an area's edges may be anywhere) stays a number cast safely.
int pixel(double v, int limit) { return static_cast<int>(std::clamp(v, 0.0, double(limit))); }

// Sets the pixels of every burnt box black.
void burn(cairo_surface_t* image, const std::vector<Burn>& burns, double width, double height) {
  const int w = cairo_image_surface_get_width(image), h = cairo_image_surface_get_height(image);
  const int stride = cairo_image_surface_get_stride(image);
  const double sx = w / width, sy = h / height;
  cairo_surface_flush(image);
  unsigned char* data = cairo_image_surface_get_data(image);
  for (const Burn& b : burns) {
    int x0 = pixel(std::floor(b.left * sx), w), x1 = pixel(std::ceil(b.right * sx), w);
    int y0 = pixel(std::floor(b.top * sy), h), y1 = pixel(std::ceil(b.bottom * sy), h);
    for (int y = y0; y < y1; ++y) {
      auto* row = reinterpret_cast<uint32_t*>(data + static_cast<size_t>(y) * stride);
      std::fill(row + x0, row + std::max(x0, x1), 0u);
    }
  }
  cairo_surface_mark_dirty(image);
}

// The labels of the burnt boxes, in white, each as large as its box allows
// (`font` is left at the label size).
void drawLabels(cairo_t* cr, PangoFontDescription* font, const std::vector<Burn>& burns) {
  for (const Burn& b : burns) {
    double w = b.right - b.left, h = b.bottom - b.top;
    if (b.label.empty() || w <= 12 || h <= 3) continue;
    double size = std::min(kLabelSize, h * 0.7);
    pango_font_description_set_absolute_size(font, size * PANGO_SCALE);
    drawSmallText(cr, font, b.label, b.left + 1, b.top + (h - size * 1.2) / 2, 1, 1, 1, w - 2);
  }
  pango_font_description_set_absolute_size(font, kLabelSize * PANGO_SCALE);
}

// One word of the text layer: `text` stretched over its box.
void drawWord(cairo_t* cr, PangoLayout* layout, const std::vector<uint16_t>& units, double left,
              double top, double right, double bottom) {
  std::string text = utf8(units.data(), units.size());
  pango_layout_set_text(layout, text.c_str(), static_cast<int>(text.size()));
  PangoRectangle logical;
  pango_layout_get_extents(layout, nullptr, &logical);
  if (logical.width <= 0 || logical.height <= 0 || right <= left || bottom <= top) return;
  cairo_save(cr);
  cairo_translate(cr, left, top);
  cairo_scale(cr, (right - left) * PANGO_SCALE / logical.width,
              (bottom - top) * PANGO_SCALE / logical.height);
  cairo_move_to(cr, 0, 0);
  pango_cairo_show_layout(cr, layout);
  cairo_restore(cr);
}

// The kept characters of the page, word by word at their boxes (hidden
// text is among them only with --show-hidden). With `leaveRedacted` (a
// fault for the tests) the redacted ones too.
void drawTextLayer(cairo_t* cr, const ExportModel& model, const Page& page, bool leaveRedacted) {
  PangoLayout* layout = pango_cairo_create_layout(cr);
  PangoFontDescription* font = pango_font_description_from_string(kLayerFont);
  pango_layout_set_font_description(layout, font);
  pango_font_description_free(font);
  cairo_set_source_rgba(cr, 0, 0, 0, kTextAlpha);
  const Glyphs& g = model.glyphs;
  std::vector<uint16_t> word;
  double left = 0, top = 0, right = 0, bottom = 0;
  size_t next = SIZE_MAX;  // the glyph that would continue the word
  auto [from, to] = boxesOf(model, page.firstGlyph, page.endGlyph);
  Glyphs::RunCursor runs(g, from != to ? from->glyph : 0);  // the boxes come in glyph order
  for (BoxIter b = from; b != to; ++b) {
    const Look& look = runs.lookAt(b->glyph);
    bool kept = g.kind(b->glyph) == GlyphKind::Char && (!look.redacted || leaveRedacted);
    if (!kept) continue;
    // A word is a run of glyphs with boxes: the reader puts a space or a
    // line break, which have none, between words. (On a rotated page its
    // box is upright.)
    if (!word.empty() && b->glyph != next) {
      drawWord(cr, layout, word, left, top, right, bottom);
      word.clear();
    }
    if (word.empty()) {
      left = b->left, top = b->top, right = b->right, bottom = b->bottom;
    } else {
      right = std::max<double>(right, b->right);
      top = std::min<double>(top, b->top);
      bottom = std::max<double>(bottom, b->bottom);
    }
    word.push_back(g.unit(b->glyph));
    next = b->glyph + 1;
  }
  if (!word.empty()) drawWord(cr, layout, word, left, top, right, bottom);
  g_object_unref(layout);
}

// Where the marker of a note stands: beside the first box of its
// annotation, on the page of that box.
struct Marker {
  int number;  // the note's, from 1
  uint32_t page;
  double left, top;  // its top left corner, in points
};

// The markers of `notes`, by page: a highlight's after the first stretch
// of its text on one line (kept or burnt), an area's beside its top right
// corner; each note of a highlight with a box gets that box's page.
std::vector<Marker> markersOf(const ExportModel& model, const std::vector<Page>& pages,
                              std::vector<Note>& notes) {
  std::unordered_map<int, size_t> bySlot;
  std::unordered_map<const AnnoInfo*, size_t> byArea;
  for (size_t i = 0; i < notes.size(); ++i) {
    if (notes[i].slot >= 0) bySlot.emplace(notes[i].slot, i);
    if (notes[i].area != nullptr) byArea.emplace(notes[i].area, i);
  }
  std::vector<Marker> markers;
  for (const Page& page : pages) {
    const Section& section = model.sections[page.firstSection];
    auto [from, to] = boxesOf(model, page.firstGlyph, page.endGlyph);
    if (from != to) {
      Glyphs::RunCursor runs(model.glyphs, from->glyph);
      int open = -1;  // the slot whose first stretch the last marker follows
      BoxIter first = from;
      for (BoxIter b = from; b != to && (open >= 0 || !bySlot.empty()); ++b) {
        int slot = runs.lookAt(b->glyph).hilite;
        if (open >= 0 && slot == open && onLineAfter(first->left, first->top, first->bottom, *b)) {
          markers.back().left = std::max<double>(markers.back().left, b->right);
          continue;
        }
        open = -1;
        auto it = bySlot.find(slot);
        if (it == bySlot.end()) continue;
        notes[it->second].page = static_cast<int>(page.number);
        markers.push_back({static_cast<int>(it->second) + 1, page.number, b->right, b->top});
        bySlot.erase(it);
        open = slot;
        first = b;
      }
    }
    for (size_t s = page.firstSection; s < page.endSection; ++s)
      for (const AnnoInfo& a : model.sections[s].areas) {
        auto it = byArea.find(&a);
        if (it == byArea.end()) continue;
        const AreaRect r = areaRect(a.record->area, section.width, section.height);
        markers.push_back({static_cast<int>(it->second) + 1, page.number, r.right, r.top});
      }
  }
  return markers;
}

// The markers of page `page`: "[n]" in blue beside each box, kept on the
// page. `markers` are in page order (markersOf makes them page by page).
void drawMarkers(cairo_t* cr, const PangoFontDescription* small, const std::vector<Marker>& markers,
                 uint32_t page, double width) {
  auto from = std::lower_bound(markers.begin(), markers.end(), page,
                               [](const Marker& m, uint32_t p) { return m.page < p; });
  for (auto it = from; it != markers.end() && it->page == page; ++it) {
    const Marker& m = *it;
    double x = std::clamp(m.left + 1, 0.0, std::max(0.0, width - kMarkerWidth));
    drawSmallText(cr, small, "[" + std::to_string(m.number) + "]", x,
                  std::max(0.0, m.top - kLabelSize), 0.1, 0.2, 0.7, kMarkerWidth);
  }
}

// The helper's drawings of the pages, made by runs of a few pages each on
// threads of their own ahead of the writer, handed over in order.
class SourcePages {
 public:
  SourcePages(const std::vector<Page>& pages, const PdfOptions& options)
      : pages_(pages), options_(options) {
    ahead_ = std::max(1u, std::min(kRunsAhead, std::thread::hardware_concurrency()));
    // Enough runs to keep the threads busy, none of more than kPagesARun.
    size_t runs = std::max<size_t>(ahead_, (pages.size() + kPagesARun - 1) / kPagesARun);
    perRun_ = std::max<size_t>(1, (pages.size() + runs - 1) / runs);
  }
  ~SourcePages() {
    for (cairo_surface_t* image : images_) cairo_surface_destroy(image);
    for (auto& run : pending_)
      for (cairo_surface_t* image : run.get().images) cairo_surface_destroy(image);
  }
  SourcePages(const SourcePages&) = delete;
  SourcePages& operator=(const SourcePages&) = delete;

  // The drawing of the next page, which the caller destroys; null with a
  // message when the helper could not draw it.
  cairo_surface_t* next(std::string& error) {
    while (pending_.size() < ahead_ && started_ < pages_.size()) {
      int first = static_cast<int>(pages_[started_].number) + 1;
      started_ = std::min(pages_.size(), started_ + perRun_);
      int last = static_cast<int>(pages_[started_ - 1].number) + 1;
      pending_.push_back(std::async(std::launch::async, [this, first, last] {
        Run run;
        run.ok = drawSourcePages(options_.sourcePdf, options_.password, first, last, kDpi,
                                 run.images, run.error);
        return run;
      }));
    }
    if (taken_ == images_.size()) {
      for (cairo_surface_t* image : images_) cairo_surface_destroy(image);
      images_.clear();
      taken_ = 0;
      if (pending_.empty()) {
        error = "the PDF helper drew fewer pages than the PDF has";
        return nullptr;
      }
      Run run = pending_.front().get();
      pending_.pop_front();
      images_ = std::move(run.images);
      if (!run.ok) {
        error = run.error;
        return nullptr;
      }
    }
    cairo_surface_t* image = images_[taken_];
    images_[taken_++] = nullptr;
    return image;
  }

 private:
  struct Run {
    bool ok = false;
    std::vector<cairo_surface_t*> images;
    std::string error;
  };
  const std::vector<Page>& pages_;
  const PdfOptions& options_;
  unsigned ahead_;
  size_t perRun_;
  size_t started_ = 0;
  std::deque<std::future<Run>> pending_;
  std::vector<cairo_surface_t*> images_;  // of the run being written; taken ones null
  size_t taken_ = 0;
};

// Page `page` of `width` by `height` points on the current sheet, from the
// helper's drawing `image` (destroyed here); false with a message when the
// drawing does not fit the page.
bool drawPage(cairo_t* cr, cairo_surface_t* image, const ExportModel& model, const Page& page,
              double width, double height, const PdfOptions& options,
              const std::unordered_map<int, std::string>& labels, PangoFontDescription* small,
              std::string& error) {
  const int number = static_cast<int>(page.number) + 1;
  // A drawing of another size is not of the page whose boxes the model
  // has, as the reader saw it: its redactions would miss.
  const int w = cairo_image_surface_get_width(image), h = cairo_image_surface_get_height(image);
  if (std::abs(w - width * kDpi / 72) > 2 || std::abs(h - height * kDpi / 72) > 2) {
    cairo_surface_destroy(image);
    error = "page " + std::to_string(number) + " is drawn " + std::to_string(w) + " by " +
            std::to_string(h) + " pixels, not as the size its text was read with";
    return false;
  }
  const std::vector<Burn> burns = burnsOf(model, page, width, height, labels);
  burn(image, burns, width, height);
  cairo_save(cr);
  cairo_scale(cr, width / w, height / h);
  cairo_set_source_surface(cr, image, 0, 0);
  cairo_paint(cr);
  cairo_restore(cr);
  cairo_surface_destroy(image);
  drawHighlights(cr, small, model, page, width, height);
  drawLabels(cr, small, burns);
  drawTextLayer(cr, model, page, options.leaveRedactedText);
  return true;
}

}  // namespace

bool renderPdfPages(const ExportModel& model, std::ostream& out, const std::string& title,
                    const PdfOptions& options, uint64_t* bates, std::string& error) {
  std::vector<Page> pages = pagesOf(model);
  // The properties and any other section without a page size are no page.
  pages.erase(
      std::remove_if(pages.begin(), pages.end(),
                     [&](const Page& p) { return model.sections[p.firstSection].width <= 0; }),
      pages.end());
  const double firstWidth = pages.empty() ? 612 : model.sections[pages[0].firstSection].width;
  const double firstHeight = pages.empty() ? 792 : model.sections[pages[0].firstSection].height;
  // Only what is kept: the title, author, subject and keywords scrubbed.
  cairo_surface_t* surface = createPdfSurface(out, firstWidth, firstHeight,
                                              keptInfo(model, title, options.leaveRedactedInfo));
  cairo_t* cr = cairo_create(surface);
  PangoFontDescription* small = pango_font_description_from_string(kLabelFont);
  pango_font_description_set_absolute_size(small, kLabelSize * PANGO_SCALE);
  const std::unordered_map<int, std::string> labels = boxLabels(model);
  std::vector<Note> notes = notesOf(model);
  const std::vector<Marker> markers = markersOf(model, pages, notes);
  bool drawn = true;
  SourcePages source(pages, options);
  for (const Page& page : pages) {
    const Section& s = model.sections[page.firstSection];
    cairo_pdf_surface_set_size(surface, s.width, s.height);
    cairo_surface_t* image = source.next(error);
    drawn = image != nullptr &&
            drawPage(cr, image, model, page, s.width, s.height, options, labels, small, error);
    if (!drawn) break;
    drawMarkers(cr, small, markers, page.number, s.width);
    stampSheet(cr, small, s.width, s.height, options, bates);
    cairo_show_page(cr);
  }
  // The notes after the document's own pages, on sheets of its first
  // page's size.
  if (drawn && !notes.empty()) {
    cairo_pdf_surface_set_size(surface, firstWidth, firstHeight);
    PangoFontDescription* font = pango_font_description_from_string(kFlowFont);
    {
      Sheets sheets(cr, firstWidth, firstHeight, options, bates);
      drawNotes(cr, sheets, notes, font);
      sheets.finish();
    }
    pango_font_description_free(font);
  }
  pango_font_description_free(small);
  cairo_destroy(cr);
  std::string finishError;
  bool finished = finishPdfSurface(surface, finishError);
  if (drawn && !finished) error = finishError;
  return drawn && finished;
}

}  // namespace annoexport
