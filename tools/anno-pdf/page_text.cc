// SPDX-License-Identifier: GPL-3.0-or-later
// writePage: poppler's reading order (flows, blocks, lines, words) with the
// visibility PageRecorder worked out for the glyphs under each word.
#include "page_text.h"

#include <poppler/OptionalContent.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <tuple>

#include "ocr.h"

namespace anno_pdf {

namespace {

// The hidden reason of the glyphs a word was made of (the first found), or
// null; marks them as placed.
const char* reasonOf(const TextWord* word, std::vector<Glyph>& glyphs, std::vector<bool>& placed) {
  int first = word->getCharPos();
  int last = first + word->getCharLen();
  auto it = std::lower_bound(glyphs.begin(), glyphs.end(), first,
                             [](const Glyph& g, int pos) { return g.charPos + g.bytes <= pos; });
  const char* reason = nullptr;
  for (; it != glyphs.end() && it->charPos < last; ++it) {
    placed[static_cast<size_t>(it - glyphs.begin())] = true;
    if (reason == nullptr) reason = it->reason;
  }
  return reason;
}

bool blank(const unsigned* text, size_t length) {
  for (const unsigned* c = text; c < text + length; ++c) {
    bool space = *c == 0x20 || (*c >= 0x09 && *c <= 0x0D) || *c == 0xA0 ||
                 (*c >= 0x2000 && *c <= 0x200B) || *c == 0x202F || *c == 0x3000 || *c == 0xFEFF;
    if (!space) return false;
  }
  return true;
}

// Words of the page in reading order; returns how many.
size_t writeWords(PageRecorder& recorder, AnswerWriter& out) {
  std::vector<Glyph>& glyphs = recorder.glyphs();
  std::vector<bool> placed(glyphs.size(), false);
  const Box& crop = recorder.cropBox();
  size_t count = 0;
  std::vector<unsigned> text;
  std::vector<Box> boxes;
  for (const TextFlow* flow = recorder.getFlows(); flow; flow = flow->getNext()) {
    for (const TextBlock* block = flow->getBlocks(); block; block = block->getNext()) {
      for (const TextLine* line = block->getLines(); line; line = line->getNext()) {
        for (const TextWord* word = line->getWords(); word; word = word->getNext()) {
          text.clear();
          boxes.clear();
          for (int i = 0; i < word->getLength(); ++i) {
            Box box;
            word->getCharBBox(i, &box.x0, &box.y0, &box.x1, &box.y1);
            box.x0 -= crop.x0;
            box.x1 -= crop.x0;
            box.y0 -= crop.y0;
            box.y1 -= crop.y0;
            text.push_back(*word->getChar(i));
            boxes.push_back(box);
          }
          if (text.empty()) continue;
          const char* after = word->getNext() ? (word->hasSpaceAfter() ? "space" : "none")
                                              : (line->getNext() ? "line" : "block");
          const char* reason = reasonOf(word, glyphs, placed);
          out.word(reason ? reason : "visible", after, text, boxes);
          ++count;
        }
      }
    }
  }
  // Glyphs the reading order left out (drawn beyond the page, or more than
  // it keeps): hidden text, so that nothing drawn is lost. Glyphs drawn one
  // after the other with the same reason make one word.
  std::vector<unsigned> run;
  std::vector<Box> runBoxes;
  const char* runReason = nullptr;
  auto flush = [&] {
    if (!run.empty()) out.word(runReason, "space", run, runBoxes);
    count += run.empty() ? 0 : 1;
    run.clear();
    runBoxes.clear();
  };
  for (size_t i = 0; i < glyphs.size(); ++i) {
    const Glyph& glyph = glyphs[i];
    const unsigned* text = recorder.textOf(glyph);
    if (placed[i] || glyph.textLength == 0 || blank(text, glyph.textLength)) {
      flush();
      continue;
    }
    const char* reason = glyph.reason ? glyph.reason : "unplaced";
    if (reason != runReason) flush();
    runReason = reason;
    double x = glyph.cx - crop.x0, y = glyph.cy - crop.y0;
    run.insert(run.end(), text, text + glyph.textLength);
    runBoxes.insert(runBoxes.end(), glyph.textLength, Box{x - 2, y - 2, x + 2, y + 2});
  }
  flush();
  return count;
}

// Where a glyph was drawn and what it was: the same in two drawings of a
// page.
using GlyphKey = std::tuple<long, long, unsigned>;

GlyphKey keyOf(const PageRecorder& recorder, const Glyph& glyph) {
  return GlyphKey(std::lround(glyph.cx * 4), std::lround(glyph.cy * 4),
                  glyph.textLength == 0 ? 0u : recorder.textOf(glyph)[0]);
}

// The optional-content groups (layers) a viewer hides at first.
std::vector<OptionalContentGroup*> layersOff(PDFDoc& doc) {
  std::vector<OptionalContentGroup*> off;
  const OCGs* groups = doc.getOptContentConfig();
  if (groups == nullptr) return off;
  for (const auto& entry : groups->getOCGs()) {
    if (entry.second->getState() == OptionalContentGroup::Off) off.push_back(entry.second.get());
  }
  return off;
}

void drawPage(PDFDoc& doc, int number, PageRecorder& recorder) {
  // The media box, uncropped: text outside the crop box is read too.
  doc.displayPageSlice(&recorder, number, 72, 72, 0, true, false, false, -1, -1, -1, -1);
}

// Draws the page with every layer shown, and marks as hidden ("layer")
// each glyph that the page drawn as a viewer first shows it lacks.
void drawWithHiddenLayers(PDFDoc& doc, int number, PageRecorder& recorder,
                          const std::vector<OptionalContentGroup*>& off) {
  std::map<GlyphKey, int> shown;
  {
    PageRecorder viewer;
    viewer.setCropBox(*doc.getPage(number)->getCropBox());
    drawPage(doc, number, viewer);
    for (const Glyph& glyph : viewer.glyphs()) ++shown[keyOf(viewer, glyph)];
  }
  for (OptionalContentGroup* group : off) group->setState(OptionalContentGroup::On);
  drawPage(doc, number, recorder);
  for (OptionalContentGroup* group : off) group->setState(OptionalContentGroup::Off);
  for (Glyph& glyph : recorder.glyphs()) {
    auto it = shown.find(keyOf(recorder, glyph));
    if (it != shown.end() && it->second > 0) {
      --it->second;
    } else {
      glyph.reason = "layer";
    }
  }
}

}  // namespace

void writePage(PDFDoc& doc, int number, PageRecorder& recorder, OcrEngine* ocr, AnswerWriter& out) {
  Page* page = doc.getPage(number);
  if (page == nullptr) {
    out.page(number, 0, 0);
    return;
  }
  recorder.setCropBox(*page->getCropBox());
  std::vector<OptionalContentGroup*> off = layersOff(doc);
  if (off.empty()) {
    drawPage(doc, number, recorder);
  } else {
    drawWithHiddenLayers(doc, number, recorder, off);
  }
  classifyGlyphs(recorder);
  const Box& crop = recorder.cropBox();
  double width = crop.x1 - crop.x0, height = crop.y1 - crop.y0;
  out.page(number, width, height);
  size_t words = writeWords(recorder, out);
  double imageArea = 0;
  for (const Shape& shape : recorder.shapes()) {
    if (!shape.image) continue;
    Box box{shape.box.x0 - crop.x0, shape.box.y0 - crop.y0, shape.box.x1 - crop.x0,
            shape.box.y1 - crop.y0};
    out.image(box);
    double w = std::min(box.x1, width) - std::max(box.x0, 0.0);
    double h = std::min(box.y1, height) - std::max(box.y0, 0.0);
    if (w > 0 && h > 0) imageArea = std::max(imageArea, w * h);
  }
  bool scanned = words == 0 && imageArea >= 0.25 * width * height;
  if (!scanned) return;
  if (ocr == nullptr) {
    out.scan();
    return;
  }
  out.ocr(ocr->lang());
  ocr->readPage(doc, number, out);
}

}  // namespace anno_pdf
