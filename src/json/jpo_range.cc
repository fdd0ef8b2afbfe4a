// Range members: integer edges count only when positive (cell numbers when
// not 0), floating-point edges are raised to 0 and set the exact edge too.
#include "json/jpo_range.h"

#include <cmath>
#include <limits>

#include "json/json_parser.h"

namespace anno {

namespace {

// trunc(v) for an edge already raised to 0; values beyond the 32-bit range
// give its maximum.
int32_t truncEdge(double v) {
  // Written as a negated "less than" so that NaN also takes this branch and never reaches the
  // cast. 3e9 gives 2147483647, while 12.9 gives 12.
  if (!(v < static_cast<double>(std::numeric_limits<int32_t>::max())))
    return std::numeric_limits<int32_t>::max();
  return static_cast<int32_t>(std::trunc(v));
}

}  // namespace

JPORange::JPORange(JSONAnnoParser& p, uint64_t d) : JSONParserObject(p, d) {}

JPORange::~JPORange() {}

void JPORange::object_value(JSONTokentag tag, int v) {
  switch (tag) {
    case kTokAcc:
      acc = v;
      break;
    case kTokAccEnd:
      accend = v;
      break;
    case kTokPage:
      page = v;
      break;
    case kTokSection:
      section = v;
      break;
    case kTokLeft:
      // A zero or negative edge leaves both fields as they were. Without an earlier value, right
      // then stays 0 while rightExact stays 100.0.
      if (v > 0) {
        left = v;
        leftExact = v;
      }
      break;
    case kTokRight:
      if (v > 0) {
        right = v;
        rightExact = v;
      }
      break;
    case kTokTop:
      if (v > 0) {
        top = v;
        topExact = v;
      }
      break;
    case kTokBottom:
      if (v > 0) {
        bottom = v;
        bottomExact = v;
      }
      break;
    // Cells share the edge fields: columns go to left and right, rows to top and bottom. The exact
    // edges are not touched, so they do not describe a cell range.
    case kTokC1:
      if (v != 0) left = v;
      break;
    case kTokR1:
      if (v != 0) top = v;
      break;
    case kTokC2:
      if (v != 0) right = v;
      break;
    case kTokR2:
      if (v != 0) bottom = v;
      break;
    case kTokEmbedId:
      embedId = v;
      break;
    default:
      break;
  }
}

void JPORange::object_value(JSONTokentag tag, double v) {
  if (!(v > 0.0)) v = 0.0;  // negative (and NaN) edges count as 0
  // Unlike the integer overload, a 0 is stored here: "right": 0.0 replaces the default rightExact
  // of 100.0, whereas "right": 0 does not.
  switch (tag) {
    case kTokLeft:
      leftExact = v;
      left = truncEdge(v);
      break;
    case kTokRight:
      rightExact = v;
      right = truncEdge(v);
      break;
    case kTokTop:
      topExact = v;
      top = truncEdge(v);
      break;
    case kTokBottom:
      bottomExact = v;
      bottom = truncEdge(v);
      break;
    default:
      break;
  }
}

void JPORange::object_value(JSONTokentag tag, const nuk::String& value) {
  const JSONTokentag keyword = keywordToken(value);
  if (tag == kTokType) {
    // "cell" also sets the units, so member order matters: a "units" member read after it
    // overrides cells, and a keyword not known there means pixels.
    if (keyword == kTokCell) {
      units = ANUNITS_CELLS;
      isRect = true;
    } else if (keyword == kTokRect) {
      isRect = true;
    }
  } else if (tag == kTokUnits) {
    if (keyword == kTokTwips)
      units = ANUNITS_TWIPS;
    else if (keyword == kTokPct)
      units = ANUNITS_PERCENT;
    else
      units = ANUNITS_PIXELS;
  }
}

// Only leaves the stack. The parser then finds another handler on top and does not delete this
// one.
void JPORange::end_object() { parser->pop(); }

RangeList::~RangeList() {
  // Runs before the base destructor, while the list can still be walked.
  nuk::LinkedListIterator<JPORange*> it(this);
  while (it.hasNext()) delete it.next();
}

}  // namespace anno
