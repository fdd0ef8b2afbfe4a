// SPDX-License-Identifier: GPL-3.0-or-later
// PageRecorder and the visibility of each glyph it recorded.
#include "page_recorder.h"

#include <poppler/GfxState.h>

#include <algorithm>
#include <cmath>

namespace anno_pdf {

namespace {

// Transforms four corners and takes their extremes, so the result has x0 <= x1 and y0 <= y1 even
// when the matrix flips or rotates the page. For a slanted shape it is the enclosing box, larger
// than the shape itself.
Box deviceBoxOf(const GfxState* state, const double (&xs)[4], const double (&ys)[4]) {
  // Starts inside out, so the first corner replaces all four values.
  Box box{1e300, 1e300, -1e300, -1e300};
  for (int i = 0; i < 4; ++i) {
    double x, y;
    state->transform(xs[i], ys[i], &x, &y);
    box.x0 = std::min(box.x0, x);
    box.y0 = std::min(box.y0, y);
    box.x1 = std::max(box.x1, x);
    box.y1 = std::max(box.y1, y);
  }
  return box;
}

bool contains(const Box& box, double x, double y) {
  return x >= box.x0 && x <= box.x1 && y >= box.y0 && y <= box.y1;
}

// The device box of the current path when it is one axis-aligned
// rectangle; false for any other shape.
bool rectangleOf(const GfxState* state, Box* box) {
  const GfxPath* path = state->getPath();
  if (path == nullptr || path->getNumSubpaths() != 1) return false;
  const GfxSubpath* sub = path->getSubpath(0);
  int points = sub->getNumPoints();
  // A rectangle has four points, or five when the path returns to its start.
  if (points < 4 || points > 5) return false;
  double xs[5], ys[5];
  for (int i = 0; i < points; ++i) state->transform(sub->getX(i), sub->getY(i), &xs[i], &ys[i]);
  // Every edge horizontal or vertical.
  for (int i = 0; i < 4; ++i) {
    int j = (i + 1) % 4;
    bool horizontal = std::fabs(ys[i] - ys[j]) < 0.01;
    // The edges are tested after the transform, with a tolerance of a hundredth of a device unit
    // for rounding; a rectangle turned by 90 degrees still passes, one turned by 10 does not.
    bool vertical = std::fabs(xs[i] - xs[j]) < 0.01;
    if (!horizontal && !vertical) return false;
  }
  *box = Box{std::min({xs[0], xs[1], xs[2], xs[3]}), std::min({ys[0], ys[1], ys[2], ys[3]}),
             std::max({xs[0], xs[1], xs[2], xs[3]}), std::max({ys[0], ys[1], ys[2], ys[3]})};
  // A rectangle with no width or height covers nothing and is turned down.
  return box->x1 > box->x0 && box->y1 > box->y0;
}

// Channels run from 0 to 1, and each must differ by less than 0.04, about 10 steps of 255: a grey
// of 0.97 counts as white, one of 0.95 does not.
bool sameColour(double r1, double g1, double b1, double r2, double g2, double b2) {
  const double kClose = 0.04;
  return std::fabs(r1 - r2) < kClose && std::fabs(g1 - g2) < kClose && std::fabs(b1 - b2) < kClose;
}

}  // namespace

PageRecorder::PageRecorder() : TextOutputDev(nullptr, false, 0, false, false) {}

// Drops the previous page's records, so one recorder can serve page after page; whatever is needed
// from a page must be taken before the next one starts.
void PageRecorder::startPage(int pageNum, GfxState* state, XRef* xref) {
  TextOutputDev::startPage(pageNum, state, xref);
  glyphs_.clear();
  shapes_.clear();
  texts_.clear();
  charPos_ = 0;
  const double xs[4] = {cropUser_.x1, cropUser_.x2, cropUser_.x1, cropUser_.x2};
  const double ys[4] = {cropUser_.y1, cropUser_.y1, cropUser_.y2, cropUser_.y2};
  // The crop box goes through the same transform as glyphs and shapes, so that classifyGlyphs can
  // compare them directly.
  crop_ = state ? deviceBoxOf(state, xs, ys) : Box{};
}

void PageRecorder::drawChar(GfxState* state, double x, double y, double dx, double dy,
                            double originX, double originY, CharCode c, int nBytes,
                            const Unicode* u, int uLen) {
  TextOutputDev::drawChar(state, x, y, dx, dy, originX, originY, c, nBytes, u, uLen);
  Glyph glyph;
  // Positions count the bytes of the character codes, not glyphs: after a two-byte code at
  // position 6 the next glyph is at 8.
  glyph.charPos = charPos_;
  glyph.bytes = nBytes;
  charPos_ += nBytes;
  // The glyph holds an offset and a length into texts_ rather than a pointer, which would dangle
  // when the vector grows. A glyph without Unicode text adds nothing to it.
  glyph.textAt = texts_.size();
  if (u != nullptr && uLen > 0) {
    texts_.insert(texts_.end(), u, u + uLen);
    glyph.textLength = static_cast<size_t>(uLen);
  }
  // The centre: half the advance along the baseline, a third of the font
  // size above it (in text space, through the text matrix).
  const double* tm = state->getTextMat();
  double up = state->getFontSize() * 0.33;
  // tm[2] and tm[3] carry the text matrix's upward direction. With an identity text matrix, size
  // 12, an advance of 6 and an origin at (100, 700), the centre is (103, 703.96) before the page
  // transform.
  state->transform(x + dx / 2 + tm[2] * up, y + dy / 2 + tm[3] * up, &glyph.cx, &glyph.cy);
  // The low two bits say how the glyph is painted (0 fill, 1 stroke, 2 both, 3 neither), and 4
  // adds clipping. Modes 1 and 5 are therefore judged by the stroke colour, and 3 and 7 paint
  // nothing. Glyphs both filled and stroked are judged by their fill.
  int render = state->getRender() & 7;
  bool stroked = render == 1 || render == 5;
  GfxRGB rgb;
  if (stroked) {
    state->getStrokeRGB(&rgb);
  } else {
    state->getFillRGB(&rgb);
  }
  glyph.r = colToDbl(rgb.r);
  glyph.g = colToDbl(rgb.g);
  glyph.b = colToDbl(rgb.b);
  double opacity = stroked ? state->getStrokeOpacity() : state->getFillOpacity();
  if (render == 3 || render == 7 || opacity <= 0.01) glyph.reason = "invisible";
  // A pattern paints the glyph in colours the fill colour does not tell.
  GfxColorSpace* space = stroked ? state->getStrokeColorSpace() : state->getFillColorSpace();
  glyph.painted = space == nullptr || space->getMode() != csPattern;
  glyphs_.push_back(std::move(glyph));
}

// Characters that are counted but not drawn still take up positions, so charPos_ has to move on or
// later glyphs would get positions that are too low.
void PageRecorder::incCharCount(int nChars) {
  TextOutputDev::incCharCount(nChars);
  charPos_ += nChars;
}

// Shapes other than a plain rectangle are not recorded, so text under them is not reported as
// covered.
void PageRecorder::addFill(GfxState* state) {
  Shape shape;
  if (!rectangleOf(state, &shape.box)) return;
  // The number of glyphs drawn so far fixes the shape's place in the painting order: glyphs with a
  // lower index lie under it, the others on top.
  shape.glyphsBefore = glyphs_.size();
  GfxColorSpace* space = state->getFillColorSpace();
  if (space != nullptr && space->getMode() == csPattern) return;
  GfxRGB rgb;
  state->getFillRGB(&rgb);
  shape.r = colToDbl(rgb.r);
  shape.g = colToDbl(rgb.g);
  shape.b = colToDbl(rgb.b);
  // A see-through or blended fill lets what is under it show, so it can neither hide a glyph nor
  // serve as its background.
  shape.opaque = state->getFillOpacity() >= 0.99 && state->getBlendMode() == gfxBlendNormal;
  shapes_.push_back(shape);
}

void PageRecorder::fill(GfxState* state) {
  TextOutputDev::fill(state);
  addFill(state);
}

void PageRecorder::eoFill(GfxState* state) {
  TextOutputDev::eoFill(state);
  addFill(state);
}

void PageRecorder::addImage(GfxState* state, bool opaque) {
  Shape shape;
  // PDF paints every image into the unit square, which the current matrix places on the page; its
  // corners give the image's box.
  static const double xs[4] = {0, 1, 0, 1};
  static const double ys[4] = {0, 0, 1, 1};
  shape.box = deviceBoxOf(state, xs, ys);
  shape.glyphsBefore = glyphs_.size();
  shape.image = true;
  shape.opaque =
      opaque && state->getFillOpacity() >= 0.99 && state->getBlendMode() == gfxBlendNormal;
  shapes_.push_back(shape);
}

void PageRecorder::drawImage(GfxState* state, Object* ref, Stream* str, int width, int height,
                             GfxImageColorMap* colorMap, bool interpolate, const int* maskColors,
                             bool inlineImg) {
  TextOutputDev::drawImage(state, ref, str, width, height, colorMap, interpolate, maskColors,
                           inlineImg);
  // A colour-key mask leaves some pixels unpainted, so only an image without one can be opaque.
  // The masked kinds below pass false for the same reason.
  addImage(state, maskColors == nullptr);
}

void PageRecorder::drawImageMask(GfxState* state, Object* ref, Stream* str, int width, int height,
                                 bool invert, bool interpolate, bool inlineImg) {
  TextOutputDev::drawImageMask(state, ref, str, width, height, invert, interpolate, inlineImg);
  addImage(state, false);
}

void PageRecorder::drawMaskedImage(GfxState* state, Object* ref, Stream* str, int width, int height,
                                   GfxImageColorMap* colorMap, bool interpolate, Stream* maskStr,
                                   int maskWidth, int maskHeight, bool maskInvert,
                                   bool maskInterpolate) {
  TextOutputDev::drawMaskedImage(state, ref, str, width, height, colorMap, interpolate, maskStr,
                                 maskWidth, maskHeight, maskInvert, maskInterpolate);
  addImage(state, false);
}

void PageRecorder::drawSoftMaskedImage(GfxState* state, Object* ref, Stream* str, int width,
                                       int height, GfxImageColorMap* colorMap, bool interpolate,
                                       Stream* maskStr, int maskWidth, int maskHeight,
                                       GfxImageColorMap* maskColorMap, bool maskInterpolate) {
  TextOutputDev::drawSoftMaskedImage(state, ref, str, width, height, colorMap, interpolate, maskStr,
                                     maskWidth, maskHeight, maskColorMap, maskInterpolate);
  addImage(state, false);
}

// Runs after the page has been recorded, since a shape drawn last can cover the first glyph. The
// tests go from the strongest reason to the weakest, and a glyph that passes them all keeps a null
// reason. Only the glyph's centre is tested, so one covered just at its edge counts as visible.
void classifyGlyphs(PageRecorder& recorder) {
  const Box& crop = recorder.cropBox();
  const std::vector<Shape>& shapes = recorder.shapes();
  std::vector<Glyph>& glyphs = recorder.glyphs();
  for (size_t i = 0; i < glyphs.size(); ++i) {
    Glyph& glyph = glyphs[i];
    // Text drawn invisibly got its reason in drawChar and keeps it.
    if (glyph.reason != nullptr) continue;
    if (!contains(crop, glyph.cx, glyph.cy)) {
      glyph.reason = "outside";
      continue;
    }
    const Shape* beneath = nullptr;
    for (const Shape& shape : shapes) {
      if (!shape.opaque || !contains(shape.box, glyph.cx, glyph.cy)) continue;
      // A shape with glyphsBefore 3 was painted after glyphs 0 to 2 and covers them, while glyph 3
      // stands on it.
      if (shape.glyphsBefore > i) {
        glyph.reason = "covered";
        break;
      }
      // Shapes are in painting order, so the last one assigned is the topmost beneath the glyph,
      // the one whose colour shows around it.
      beneath = &shape;
    }
    if (glyph.reason != nullptr || !glyph.painted) continue;
    if (beneath != nullptr && beneath->image) continue;  // its colour there is not known
    // With no shape beneath, the glyph stands on the paper, taken as white: white text on a bare
    // page gets "colour", the same text on a black rectangle does not.
    double r = beneath ? beneath->r : 1, g = beneath ? beneath->g : 1, b = beneath ? beneath->b : 1;
    if (sameColour(glyph.r, glyph.g, glyph.b, r, g, b)) glyph.reason = "colour";
  }
}

}  // namespace anno_pdf
