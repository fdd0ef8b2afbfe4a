// Range members: integer edges count only when positive (cell numbers when
// not 0), floating-point edges are raised to 0 and set the exact edge too.
// Positions, pages, sections and cells take whole numbers only.
#include "json/jpo_range.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <limits>
#include <string>
#include <string_view>

#include "json/file_wrapper.h"
#include "json/json_parser.h"
#include "json/nearest_name.h"

namespace anno {

namespace {

// trunc(v) for an edge already raised to 0; values beyond the 32-bit range
// give its maximum.
int32_t truncEdge(double v) {
  // The negated test also catches NaN, so the cast below only sees values that fit: 12.9 gives 12,
  // 3e9 gives 2147483647.
  if (!(v < static_cast<double>(std::numeric_limits<int32_t>::max())))
    return std::numeric_limits<int32_t>::max();
  return static_cast<int32_t>(std::trunc(v));
}

// What a member of a range holds.
enum class MemberKind { kUnknown, kInteger, kNumber, kString };

// Sorts the keys a range knows by the value they take. kInteger also makes the double overload
// insist on a whole number; a key of the format that has no place in a range is kUnknown and only
// earns a warning.
MemberKind kindOf(JSONTokentag tag) {
  switch (tag) {
    case kTokAcc:
    case kTokAccEnd:
    case kTokPage:
    case kTokSection:
    case kTokC1:
    case kTokR1:
    case kTokC2:
    case kTokR2:
    case kTokEmbedId:
      return MemberKind::kInteger;
    case kTokLeft:
    case kTokRight:
    case kTokTop:
    case kTokBottom:
      return MemberKind::kNumber;
    case kTokType:
    case kTokUnits:
      return MemberKind::kString;
    default:
      return MemberKind::kUnknown;
  }
}

const char* expectedOf(MemberKind kind) {
  switch (kind) {
    case MemberKind::kInteger:
      return "an integer";
    case MemberKind::kNumber:
      return "a number";
    // Stands for kString; unexpected() deals with kUnknown before it asks for a wording.
    default:
      return "a string";
  }
}

// 17 significant digits tell any two doubles apart, so 14.000000000000002 is not shown as 14 in
// the message. The longest result, with sign, point and exponent, fits the 32 characters.
std::string decimalText(double v) {
  char text[32];
  std::snprintf(text, sizeof text, "%.17g", v);
  return text;
}

// The text members, which are no keys of the key map.
bool isTextMember(const char* key) {
  return std::strcmp(key, "quote") == 0 || std::strcmp(key, "prefix") == 0 ||
         std::strcmp(key, "suffix") == 0 || std::strcmp(key, "unit") == 0;
}

// Every member a range knows, for the "did you mean" of one it does not.
constexpr std::string_view kRangeMembers[] = {
    "type",   "acc",   "accend", "page",    "section", "left",   "top",   "right",
    "bottom", "x1",    "y1",     "x2",      "y2",      "c1",     "r1",    "c2",
    "r2",     "units", "unit",   "embedId", "quote",   "prefix", "suffix"};

// The length is passed along, so the copy does not depend on a terminating zero.
std::u16string utf16Of(const nuk::WString& w) {
  return std::u16string(reinterpret_cast<const char16_t*>(w.chars()),
                        static_cast<size_t>(w.length()));
}

}  // namespace

JPORange::JPORange(JSONAnnoParser& p, uint64_t d) : JSONParserObject(p, d) {}

void JPORange::wrongType(const char* name, const char* expected, const char* found) {
  parser->failElement(std::string("the range member \"") + name + "\" must be " + expected +
                      ", not " + found);
}

void JPORange::unknownMember() {
  const char* name = parser->memberName();
  parser->report().memberProblem(
      std::string("the range has an unknown member \"") + name + "\"" +
      didYouMean(nearestName(name, kRangeMembers, std::size(kRangeMembers))) + " (it is ignored)");
}

void JPORange::unexpected(JSONTokentag tag, const char* found) {
  // The kind decides the outcome: an unknown member returns to the caller after a warning, while a
  // known one ends in wrongType(), which does not return.
  const MemberKind kind = kindOf(tag);
  if (kind == MemberKind::kUnknown)
    unknownMember();
  else
    wrongType(parser->memberName(), expectedOf(kind), found);
}

void JPORange::start_object(JSONTokentag tag) {
  // Text members have no tag that kindOf() knows, so unexpected() alone would merely warn about
  // them. Testing the name first makes "quote": {} fail the element.
  if (isTextMember(parser->memberName())) wrongType(parser->memberName(), "a string", "an object");
  unexpected(tag, "an object");
  // Reached only for an unknown member, whose content must be passed over so that its inner
  // members are not taken for the range's own.
  parser->skipObject();
}

void JPORange::start_array(JSONTokentag tag) {
  if (isTextMember(parser->memberName())) wrongType(parser->memberName(), "a string", "an array");
  unexpected(tag, "an array");
  parser->skipObject();
}

void JPORange::object_value(JSONTokentag tag, bool) { unexpected(tag, "a boolean"); }

void JPORange::object_value(JSONTokentag tag) { unexpected(tag, "null"); }

void JPORange::object_value(const char* key, int) {
  // wrongType() does not return, so the warning below is only for names that are not text members.
  if (isTextMember(key)) wrongType(key, "a string", "a number");
  unknownMember();
}

void JPORange::object_value(const char* key, double) {
  if (isTextMember(key)) wrongType(key, "a string", "a number");
  unknownMember();
}

void JPORange::object_value(const char* key, bool) {
  if (isTextMember(key)) wrongType(key, "a string", "a boolean");
  unknownMember();
}

void JPORange::object_value(const char* key) {
  if (isTextMember(key)) wrongType(key, "a string", "null");
  unknownMember();
}

// Converts first, so that both string forms share one handling of the text members.
void JPORange::object_value(const char* key, const nuk::String& value) {
  object_value(key, nuk::WString(value));
}

void JPORange::object_value(const char* key, const nuk::WString& value) {
  if (std::strcmp(key, "unit") == 0) {
    // A negative result means the name is none of the accepted ones; it fails the element and is
    // never stored.
    const int32_t named = unitOfName(value.toString().chars());
    if (named < 0)
      parser->failElement("the range's \"unit\" must be \"utf16\", \"codepoint\" or \"utf8\"");
    unit = named;
    return;
  }
  std::unique_ptr<std::u16string>* slot = nullptr;
  if (std::strcmp(key, "quote") == 0)
    slot = &quote;
  else if (std::strcmp(key, "prefix") == 0)
    slot = &prefix;
  else if (std::strcmp(key, "suffix") == 0)
    slot = &suffix;
  if (slot == nullptr) {
    unknownMember();
    return;
  }
  // A repeated member replaces the earlier text. An empty string still makes the pointer non-null,
  // so "quote": "" counts as given and is refused later by anchorQuote().
  slot->reset(new std::u16string(utf16Of(value)));
}

JPORange::~JPORange() {}

void JPORange::object_value(JSONTokentag tag, int v) {
  switch (tag) {
    case kTokAcc:
      acc = v;
      // Recorded apart from the value, since a given 0 looks the same as the default.
      // anchorQuote() uses it to decide where to search near and whether moving the range deserves
      // a warning.
      hasAcc = true;
      break;
    case kTokAccEnd:
      accend = v;
      hasAccEnd = true;
      break;
    case kTokPage:
      page = v;
      break;
    case kTokSection:
      section = v;
      break;
    case kTokLeft:
      // Zero or less leaves both fields as they were. This matters most for right and bottom,
      // whose exact edges start at 100: an integer "right": 0 keeps 100.0, while a decimal 0.0
      // sets it to 0.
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
    case kTokC1:
      // Cell numbers share the integer edge fields with left, top, right and bottom but leave the
      // exact edges alone. Negative numbers are kept, and 0 does not undo a value read earlier.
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
      // Fails the element for "type" and "units", which take strings; any other tag is warned
      // about.
      unexpected(tag, "a number");
      break;
  }
}

void JPORange::object_value(JSONTokentag tag, double v) {
  if (kindOf(tag) == MemberKind::kInteger) {
    // A whole number written as a decimal ("14.0", "1.4e1") counts as it.
    if (!(std::trunc(v) == v))
      parser->failElement(std::string("the range member \"") + parser->memberName() +
                          "\" must be a whole number, not " + decimalText(v));
    // Must come before the cast, which is undefined for a value outside the int range. Infinity
    // passes the whole-number test above and is stopped here; NaN has already failed that test.
    if (v < std::numeric_limits<int32_t>::min() || v > std::numeric_limits<int32_t>::max())
      parser->failElement(std::string("the range member \"") + parser->memberName() +
                          "\" is out of range");
    // Handing over to the integer overload keeps its side effects: "acc": 14.0 also sets hasAcc,
    // and a cell number of 0.0 is ignored like 0.
    object_value(tag, static_cast<int>(v));
    return;
  }
  if (!(v > 0.0)) v = 0.0;  // negative (and NaN) edges count as 0
  // Both forms of the edge are set together: 12.7 gives 12 and an exact 12.7. Unlike the integer
  // overload, a 0 is stored here.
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
      unexpected(tag, "a number");
      break;
  }
}

void JPORange::object_value(JSONTokentag tag, const nuk::String& value) {
  const JSONTokentag keyword = keywordToken(value);
  if (tag == kTokType) {
    // Both flags are assigned on each reading, so a repeated "type" fully replaces the earlier
    // one. Any word other than the two area types leaves a character range.
    cellType = keyword == kTokCell;
    isRect = keyword == kTokCell || keyword == kTokRect;
  } else if (tag == kTokUnits) {
    if (keyword == kTokTwips)
      unitsGiven = ANUNITS_TWIPS;
    else if (keyword == kTokPct)
      unitsGiven = ANUNITS_PERCENT;
    else
      unitsGiven = ANUNITS_PIXELS;
  } else {
    // A number in quotes is not converted: "acc": "5" fails the element.
    unexpected(tag, "a string");
  }
}

void JPORange::end_object() {
  // Settled only now because "type" and "units" may come in either order. Given units win over the
  // cell default. With cell units the area record counts both edge cells, so c1 2 and c2 4 make a
  // width of 3.
  units = unitsGiven >= 0 ? unitsGiven : cellType ? ANUNITS_CELLS : ANUNITS_PIXELS;
  parser->pop();
}

// The list holds plain pointers, so each range in it must come from new and have no other owner.
RangeList::~RangeList() {
  nuk::LinkedListIterator<JPORange*> it(this);
  while (it.hasNext()) delete it.next();
}

}  // namespace anno
