// SPDX-License-Identifier: GPL-3.0-or-later
// PageRecorder: poppler's text output device (reading order, words, character
// boxes) that also keeps what decides whether a viewer shows a glyph: its
// render mode and colours, the opaque rectangles and images drawn before and
// after it, and the page's crop box.
#ifndef ANNO_PDF_PAGE_RECORDER_H
#define ANNO_PDF_PAGE_RECORDER_H

#include <poppler/Page.h>
#include <poppler/TextOutputDev.h>

#include <vector>

#include "answer_writer.h"

namespace anno_pdf {

// One glyph as drawn, in device space (points, the media box's top left).
struct Glyph {
  int charPos = 0;        // as poppler's text page counts them
  int bytes = 0;          // code bytes it took (the next glyph's charPos follows)
  double cx = 0, cy = 0;  // the centre of its box
  size_t textAt = 0;      // its code points: PageRecorder::textOf
  size_t textLength = 0;
  const char* reason = nullptr;  // why a viewer hides it so far, or null
  double r = 0, g = 0, b = 0;    // the colour it is painted in
  bool painted = true;           // its colour is known and it covers something
};

// A filled opaque rectangle or an image, in device space.
struct Shape {
  Box box;
  size_t glyphsBefore = 0;  // glyphs drawn before it
  bool image = false;       // an image: its colour beneath text is not known
  bool opaque = true;       // hides what was drawn before
  double r = 1, g = 1, b = 1;
};

class PageRecorder : public TextOutputDev {
 public:
  PageRecorder();
  // The crop box (user space) of the page about to be drawn.
  void setCropBox(const PDFRectangle& crop) { cropUser_ = crop; }

  bool needNonText() override { return true; }
  void startPage(int pageNum, GfxState* state, XRef* xref) override;
  void drawChar(GfxState* state, double x, double y, double dx, double dy, double originX,
                double originY, CharCode c, int nBytes, const Unicode* u, int uLen) override;
  void incCharCount(int nChars) override;
  void fill(GfxState* state) override;
  void eoFill(GfxState* state) override;
  void drawImage(GfxState* state, Object* ref, Stream* str, int width, int height,
                 GfxImageColorMap* colorMap, bool interpolate, const int* maskColors,
                 bool inlineImg) override;
  void drawImageMask(GfxState* state, Object* ref, Stream* str, int width, int height, bool invert,
                     bool interpolate, bool inlineImg) override;
  void drawMaskedImage(GfxState* state, Object* ref, Stream* str, int width, int height,
                       GfxImageColorMap* colorMap, bool interpolate, Stream* maskStr, int maskWidth,
                       int maskHeight, bool maskInvert, bool maskInterpolate) override;
  void drawSoftMaskedImage(GfxState* state, Object* ref, Stream* str, int width, int height,
                           GfxImageColorMap* colorMap, bool interpolate, Stream* maskStr,
                           int maskWidth, int maskHeight, GfxImageColorMap* maskColorMap,
                           bool maskInterpolate) override;

  // What the last page drew; valid until the next page starts.
  const std::vector<Glyph>& glyphs() const { return glyphs_; }
  std::vector<Glyph>& glyphs() { return glyphs_; }
  const std::vector<Shape>& shapes() const { return shapes_; }
  // The code points of a glyph of this page (all of a page's in one vector,
  // rather than an allocation per glyph).
  const unsigned* textOf(const Glyph& glyph) const { return texts_.data() + glyph.textAt; }
  const Box& cropBox() const { return crop_; }  // device space

 private:
  void addFill(GfxState* state);
  void addImage(GfxState* state, bool opaque);

  std::vector<Glyph> glyphs_;
  std::vector<Shape> shapes_;
  std::vector<unsigned> texts_;
  PDFRectangle cropUser_;
  Box crop_;
  int charPos_ = 0;
};

// Decides for every glyph whether a viewer shows it: render mode 3 or 7 or a
// transparent paint ("invisible"), centre outside the crop box ("outside"),
// an opaque rectangle or image drawn over it later ("covered"), its colour
// that of the rectangle beneath it or of the white page ("colour").
void classifyGlyphs(PageRecorder& recorder);

}  // namespace anno_pdf

#endif  // ANNO_PDF_PAGE_RECORDER_H
