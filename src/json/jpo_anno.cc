// Annotation elements: collecting the members, and adding the element's
// ranges with their comment and properties at its end.
#include "json/jpo_anno.h"

#include <memory>
#include <string>

#include "add/add_anno.h"
#include "anno/nuk/exception.h"
#include "document/guard.h"
#include "json/json_parser.h"

namespace anno {

namespace {

// Appends a new range to `list` and returns it (owned by the list).
JPORange* appendRange(RangeList& list, JSONAnnoParser& parser, uint64_t doc) {
  // The unique_ptr owns the range until append() has returned, so a throw there does not leak it;
  // release() then leaves it to the list.
  std::unique_ptr<JPORange> r(new JPORange(parser, doc));
  list.append(r.get());
  return r.release();
}

std::string codeText(uint32_t code) { return " (code " + std::to_string(code) + ")"; }

}  // namespace

JPOAnno::JPOAnno(JSONAnnoParser& p, uint64_t d) : JSONParserObject(p, d) {}

JPOAnno::~JPOAnno() {}

void JPOAnno::start_object(JSONTokentag tag) {
  switch (tag) {
    case kTokRange:
      // A second "range" in the element is read into the same object. The handler pushed is a part
      // of this element, not a copy.
      if (!range) range.emplace(*parser, doc);
      parser->push(&*range);
      break;
    case kTokProperties:
      if (!properties) properties.reset(new JPOPropertyList(*parser, doc));
      parser->push(properties.get());
      break;
    case kTokUnnamed:
      // Outside "ttrects" an unnamed object gets no handler here.
      if (inTTRects) parser->push(appendRange(*ttrects, *parser, doc));
      break;
    default:
      parser->skipObject();
      break;
  }
}

void JPOAnno::object_value(JSONTokentag tag, const nuk::String& value) {
  switch (tag) {
    case kTokLabel:
    case kTokComment:
      // Label and comment are kept as wide strings only, so the work is left to the wide overload;
      // "style" goes the opposite way.
      object_value(tag, nuk::WString(value));
      break;
    case kTokStyle:
      // A look-up may start the parser's cache afresh and then fail: hold
      // no style meanwhile, so that none is left dangling.
      style = nullptr;
      style = parser->style(value);
      // The problems are kept with the style, so each element that names it reports them again, as
      // a warning in a redaction and a notice elsewhere.
      for (const std::string& problem : style->problems) parser->report().memberProblem(problem);
      break;
    default:
      break;
  }
}

void JPOAnno::object_value(JSONTokentag tag, const nuk::WString& value) {
  switch (tag) {
    case kTokLabel:
      label.reset(new nuk::WString(value));
      break;
    case kTokStyle:
      object_value(tag, value.toString());
      break;
    case kTokComment:
      // A repeated "comment" replaces the earlier one, which is destroyed before the new one is
      // made.
      comment.reset();
      comment.reset(new JPOComment(*parser, doc));
      comment->object_value(kTokComment, value);
      break;
    default:
      break;
  }
}

void JPOAnno::end_object() {
  // The exception carries only the code and a fixed message; the particular reason was left in the
  // report by fail().
  const uint32_t r = addAnno();
  if (r != ANERR_OK) throw nuk::Exception(r, kAddFailureMessage);
}

void JPOAnno::start_array(JSONTokentag tag) {
  if (tag != kTokTTRects) {
    parser->skipObject();
    return;
  }
  // A second "ttrects" starts a new list and drops the ranges collected so far.
  ttrects.reset(new RangeList());
  hasTTRects = true;
  inTTRects = true;
}

void JPOAnno::end_array() { inTTRects = false; }

bool JPOAnno::isRedaction() const { return false; }

// Returns the code unchanged so that callers can record the cause and leave in one statement.
uint32_t JPOAnno::fail(uint32_t code, const std::string& cause) {
  parser->report().setCause(cause);
  return code;
}

uint32_t JPOAnno::missing(const char* what) {
  return fail(ANERR_BADPARAM, std::string("the element has no \"") + what + "\"");
}

uint32_t JPOAnno::addAnno() {
  if (!range) return missing("range");
  // The element's own range goes first, and a failure there fails the element before any "ttrects"
  // range is tried.
  uint32_t r = range->isRect ? addAreaHighlightAnno(nullptr) : addTextHighlightAnno(nullptr);
  if (r != ANERR_OK || !hasTTRects) return r;
  nuk::LinkedListIterator<JPORange*> it(ttrects.get());
  while (it.hasNext()) {
    const JPORange* extra = it.next();
    r = extra->isRect ? addAreaHighlightAnno(extra) : addTextHighlightAnno(extra);
    if (r == ANERR_OK) continue;
    // A redaction missing one of its ranges would show that text.
    if (isRedaction()) return fail(r, "a \"ttrects\" range: " + parser->report().cause());
    // The element's own range is in; the rest of the list is dropped.
    parser->report().warning("a \"ttrects\" range could not be added (" + parser->report().cause() +
                             "); it and the ranges after it are dropped");
    // The element counts as added after all, so the cause must not linger. It is cleared only here
    // because the warning above quotes it.
    parser->report().clearCause();
    return ANERR_OK;
  }
  return ANERR_OK;
}

uint32_t JPOAnno::addRanges(const RangeList& list) {
  // Without this test the loop would not run and an empty list would pass as success with nothing
  // added.
  if (list.isEmpty()) return fail(ANERR_BADPARAM, "the \"compound\" list is empty");
  uint32_t r = ANERR_OK;
  nuk::LinkedListIterator<JPORange*> it(list);
  while (r == ANERR_OK && it.hasNext()) {
    const JPORange* each = it.next();
    r = each->isRect ? addAreaHighlightAnno(each) : addTextHighlightAnno(each);
  }
  return r;
}

// 0 means that there is nothing to attach, so no id is drawn from the document.
uint32_t JPOAnno::newAnchorId() { return comment || properties ? ANNextAnchorId(doc) : 0; }

uint32_t JPOAnno::storeAnno(uint32_t type, const void* record, const MappedItem* read) {
  const uint32_t r =
      guardCall([&] { return addAnnoWithRecord(doc, parser->record(), type, record, read); });
  if (r != ANERR_OK) return fail(r, "the store refused the annotation" + codeText(r));
  // Counted for each stored record, not for each element, so one element with several ranges can
  // raise the count more than once.
  parser->report().annotationAdded();
  return ANERR_OK;
}

uint32_t JPOAnno::addComment(const JPOComment* c, unsigned id) {
  // Covers both a missing comment and one whose text was never set, before the text is
  // dereferenced below.
  if (c == nullptr || c->text() == nullptr) return fail(ANERR_BADPARAM, "the comment has no text");
  const uint32_t r = ANAddComment(doc, id, c->text()->chars());
  if (r != ANERR_OK) return fail(r, "the comment could not be attached" + codeText(r));
  return ANERR_OK;
}

uint32_t JPOAnno::addAnnoComment(unsigned id) {
  return comment ? addComment(comment.get(), id) : ANERR_OK;
}

uint32_t JPOAnno::addProperties(const JPOPropertyList* p, unsigned id) {
  if (p == nullptr) return ANERR_OK;
  for (const JPOPropertyList::Property& property : p->properties()) {
    // Key and value are resolved through the list that holds them. The first failure ends the
    // loop, and the properties after it are not tried.
    const uint32_t r = ANAddAnnoProperty(doc, id, p->text(property.key), p->text(property.value));
    if (r != ANERR_OK) return fail(r, "a property could not be attached" + codeText(r));
  }
  return ANERR_OK;
}

uint32_t JPOAnno::addAnnoProperties(unsigned id) {
  return properties ? addProperties(properties.get(), id) : ANERR_OK;
}

JPOHighlightTextAnno::JPOHighlightTextAnno(JSONAnnoParser& p, uint64_t d) : JPOAnno(p, d) {}
JPOHighlightTextAnno::~JPOHighlightTextAnno() {}

JPOHighlightAreaAnno::JPOHighlightAreaAnno(JSONAnnoParser& p, uint64_t d) : JPOAnno(p, d) {}
JPOHighlightAreaAnno::~JPOHighlightAreaAnno() {}

JPORedactionAnno::JPORedactionAnno(JSONAnnoParser& p, uint64_t d) : JPOAnno(p, d) {}
JPORedactionAnno::~JPORedactionAnno() {}

void JPORedactionAnno::start_object(JSONTokentag tag) {
  // Unnamed objects go to "compound" only while that array is open; the base class handles the
  // rest, including those of "ttrects".
  if (tag == kTokUnnamed && inCompound)
    parser->push(appendRange(*compound, *parser, doc));
  else
    JPOAnno::start_object(tag);
}

void JPORedactionAnno::start_array(JSONTokentag tag) {
  if (tag != kTokCompound) {
    JPOAnno::start_array(tag);
    return;
  }
  // As with "ttrects", a repeated "compound" replaces the list read before.
  compound.reset(new RangeList());
  hasCompound = true;
  inCompound = true;
}

void JPORedactionAnno::end_array() {
  // The closing event carries no name, so the flag tells which of the two arrays ends.
  if (inCompound)
    inCompound = false;
  else
    JPOAnno::end_array();
}

uint32_t JPORedactionAnno::addAnno() {
  if (!range) return missing("range");  // required even with "compound"
  if (!hasCompound) return JPOAnno::addAnno();
  // The list stands in for the base class's work: neither the element's own range nor its
  // "ttrects" ranges are added.
  return addRanges(*compound);
}

// Makes the base class fail the element when a "ttrects" range cannot be added, where a highlight
// would only warn.
bool JPORedactionAnno::isRedaction() const { return true; }

}  // namespace anno
