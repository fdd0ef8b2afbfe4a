/*
 * Parses a result file with simdjson and turns its entries into Findings, whatever the producer's
 * layout. readFindings locates the entries through resultList and hands them one by one to the
 * function for their format; those take most members through Reader, which accepts absent ones and
 * leaves it to the caller to require them. Failures travel as false with the message in one shared
 * error string, and the first one ends the reading. The DOM elements are views into the parser, so
 * strings are copied into the Finding.
 */
#include "producer_results.h"

#include <simdjson.h>

#include <cmath>
#include <new>
#include <string_view>

#include "json_place.h"

namespace annoconvert {
namespace {

using simdjson::dom::array;
using simdjson::dom::element;
using simdjson::dom::object;

// Builds the message of a result that cannot be read.
struct Reader {
  std::string& error;
  std::string where;  // "result 3" of the result being read

  bool fail(const std::string& why) {
    error = where + ": " + why;
    return false;
  }

  // A whole number of code points, 14 or 14.0; absent is false with *found
  // false.
  bool offset(object o, const char* key, int64_t& value, bool& found) {
    element e;
    // A null member counts as present and is refused below as not a whole number.
    found = o[key].get(e) == simdjson::SUCCESS;
    if (!found) return true;
    int64_t i;
    double d;
    if (e.get(i) == simdjson::SUCCESS) {
      value = i;
    } else if (e.get(d) == simdjson::SUCCESS && std::floor(d) == d && std::fabs(d) < 9e15) {
      value = static_cast<int64_t>(d);
    } else {
      return fail("\"" + std::string(key) + "\" is not a whole number");
    }
    if (value < 0) return fail("\"" + std::string(key) + "\" is negative");
    return true;
  }

  // Reads both ends or neither. With neither it succeeds and leaves f.positioned false, so callers
  // that need a position test that themselves. An empty range such as 5 to 5 is refused, the end
  // being exclusive.
  bool range(object o, const char* startKey, const char* endKey, Finding& f) {
    bool hasStart, hasEnd;
    if (!offset(o, startKey, f.start, hasStart) || !offset(o, endKey, f.end, hasEnd)) return false;
    if (hasStart != hasEnd)
      return fail(std::string("has \"") + (hasStart ? startKey : endKey) + "\" but no \"" +
                  (hasStart ? endKey : startKey) + "\"");
    if (hasStart && f.end <= f.start)
      return fail("\"" + std::string(endKey) + "\" is not after \"" + startKey + "\"");
    f.positioned = hasStart;
    return true;
  }

  // A string member; absent leaves `value` as it is.
  bool text(object o, const char* key, std::string& value) {
    element e;
    if (o[key].get(e) != simdjson::SUCCESS) return true;
    std::string_view s;
    if (e.get(s) != simdjson::SUCCESS) return fail("\"" + std::string(key) + "\" is not a string");
    value.assign(s);
    return true;
  }

  // Without a score the finding keeps its default of 1.0, so it passes a minimum of up to 1.
  bool score(object o, Finding& f) {
    element e;
    if (o["score"].get(e) != simdjson::SUCCESS) return true;
    double d;
    if (e.get(d) != simdjson::SUCCESS) return fail("\"score\" is not a number");
    f.score = d;
    return true;
  }
};

// One result of a PII analyzer: {"entity_type", "start", "end", "score"}.
bool readAnalyzerResult(object o, Reader& r, Finding& f) {
  if (!r.text(o, "entity_type", f.label) || !r.range(o, "start", "end", f) || !r.score(o, f))
    return false;
  if (!f.positioned) return r.fail("has no \"start\" and \"end\"");
  if (f.label.empty()) return r.fail("has no \"entity_type\"");
  return true;
}

// One entity: {"start_char", "end_char", "label"} or, in a document's
// "ents", {"start", "end", "label"}; "text" is the text found.
bool readEntity(object o, Reader& r, Finding& f) {
  element e;
  // One key decides the pair, so the two layouts are not mixed: "start_char" beside "end" is
  // refused for lacking "end_char".
  bool charKeys = o["start_char"].get(e) == simdjson::SUCCESS;
  if (!r.range(o, charKeys ? "start_char" : "start", charKeys ? "end_char" : "end", f) ||
      !r.text(o, "label", f.label) || !r.text(o, "text", f.quote) || !r.score(o, f))
    return false;
  // The result needs no test: a "label_" that is not a string leaves the label empty, which is
  // refused below.
  if (f.label.empty()) r.text(o, "label_", f.label);
  if (!f.positioned) return r.fail("has no \"start_char\" and \"end_char\"");
  if (f.label.empty()) return r.fail("has no \"label\"");
  return true;
}

// The label of a Web Annotation: the value of its first textual body (a
// tag, a classification), or "annotation".
std::string bodyLabel(object annotation) {
  element body;
  if (annotation["body"].get(body) != simdjson::SUCCESS) return "annotation";
  array bodies;
  if (body.get(bodies) == simdjson::SUCCESS) {
    if (bodies.size() == 0) return "annotation";
    body = *bodies.begin();
  }
  std::string_view value;
  // The body is either the string itself or an object with a string "value"; on anything else the
  // lookup yields an error code, not an exception, and the fallback applies.
  if (body.get(value) == simdjson::SUCCESS || body["value"].get(value) == simdjson::SUCCESS)
    return std::string(value);
  return "annotation";
}

// The selectors of a Web Annotation's target: a text position selector
// gives the range, a text quote selector the quote and its context; any
// other selector is refused, since what it selects would be lost.
bool readSelector(element selector, Reader& r, Finding& f) {
  object o;
  std::string_view type;
  if (selector.get(o) != simdjson::SUCCESS || o["type"].get(type) != simdjson::SUCCESS)
    return r.fail("a selector without \"type\"");
  if (type == "TextPositionSelector") {
    if (!r.range(o, "start", "end", f)) return false;
    if (!f.positioned) return r.fail("a TextPositionSelector without \"start\" and \"end\"");
    return true;
  }
  if (type == "TextQuoteSelector") {
    if (!r.text(o, "exact", f.quote) || !r.text(o, "prefix", f.prefix) ||
        !r.text(o, "suffix", f.suffix))
      return false;
    if (f.quote.empty()) return r.fail("a TextQuoteSelector without \"exact\"");
    return true;
  }
  return r.fail("a selector of type \"" + std::string(type) +
                "\", which this tool cannot place; give a TextPositionSelector or a "
                "TextQuoteSelector");
}

// Each selector fills its own members of the same Finding, so a position and a quote given
// together both reach the output. No score is read, so it stays 1.0.
bool readWebAnnotation(object o, Reader& r, Finding& f) {
  f.label = bodyLabel(o);
  element target, selector;
  if (o["target"].get(target) != simdjson::SUCCESS) return r.fail("has no \"target\"");
  array targets;
  if (target.get(targets) == simdjson::SUCCESS) {
    if (targets.size() != 1) return r.fail("has more than one target; give one a result");
    target = *targets.begin();
  }
  if (target["selector"].get(selector) != simdjson::SUCCESS)
    return r.fail("its target has no \"selector\"");
  array selectors;
  if (selector.get(selectors) == simdjson::SUCCESS) {
    for (element s : selectors)
      if (!readSelector(s, r, f)) return false;
  } else if (!readSelector(selector, r, f)) {
    return false;
  }
  // An empty selector array passes the loop above without setting anything and is caught here.
  if (!f.positioned && f.quote.empty()) return r.fail("its selectors give no text");
  return true;
}

// The list of results in a file: a top-level array, or the member that
// holds it ("results"; "ents" or "entities"; "items", also under "first").
bool resultList(element root, Producer producer, array& list, std::string& error) {
  if (root.get(list) == simdjson::SUCCESS) return true;
  object o;
  if (root.get(o) != simdjson::SUCCESS) {
    error = "the file holds no list of results";
    return false;
  }
  const char* keys[3] = {"results", nullptr, nullptr};
  if (producer == Producer::Entities) {
    keys[0] = "ents";
    keys[1] = "entities";
  } else if (producer == Producer::WebAnnotation) {
    keys[0] = "items";
    // A "first" that is not an object with an "items" array fails the lookup, and "items" at the
    // top level is tried instead.
    element first;
    if (o["first"].get(first) == simdjson::SUCCESS && first["items"].get(list) == simdjson::SUCCESS)
      return true;
    std::string_view type;
    // False with `error` left empty tells readFindings that the root is itself one annotation;
    // this relies on the caller passing in an empty `error`.
    if (o["type"].get(type) == simdjson::SUCCESS && type == "Annotation") return false;
  }
  for (const char* key : keys)
    if (key != nullptr && o[key].get(list) == simdjson::SUCCESS) return true;
  error =
      std::string("the file holds no list of results (a top-level array or \"") + keys[0] + "\")";
  return false;
}

}  // namespace

bool producerNamed(const std::string& name, Producer& producer) {
  if (name == "presidio" || name == "analyzer") {
    producer = Producer::Analyzer;
  } else if (name == "spacy" || name == "entities") {
    producer = Producer::Entities;
  } else if (name == "w3c" || name == "web-annotation") {
    producer = Producer::WebAnnotation;
  } else {
    return false;
  }
  return true;
}

bool readFindings(const std::string& json, Producer producer, std::vector<Finding>& findings,
                  std::string& error) {
  // Copies the input with the padding that simdjson needs past its end. A failed allocation shows
  // as null data rather than an exception, hence the test.
  simdjson::padded_string text(json);
  if (text.data() == nullptr && !json.empty()) throw std::bad_alloc();
  simdjson::dom::parser parser;
  element root;
  if (auto err = parser.parse(text).get(root)) {
    // Thrown on so that a memory shortage is not reported as invalid JSON.
    if (err == simdjson::MEMALLOC) throw std::bad_alloc();
    error = annotools::syntaxFault(
        text, "not valid JSON (" + std::string(simdjson::error_message(err)) + ")");
    return false;
  }
  array list;
  object single;
  bool one = false;
  if (!resultList(root, producer, list, error)) {
    // A lone Web Annotation is a list of one.
    if (!error.empty() || root.get(single) != simdjson::SUCCESS) return false;
    one = true;
  }
  Reader reader{error, ""};
  size_t index = 0;
  // Counts from 1, so "result 3" is the third entry. A finding is added only once it is fully
  // read, and those added before a failure stay in `findings`.
  auto readOne = [&](element e) {
    reader.where = "result " + std::to_string(++index);
    object o;
    if (e.get(o) != simdjson::SUCCESS) return reader.fail("is not an object");
    Finding f;
    // Web annotations are the final else, so a new Producer value would need a branch of its own
    // here.
    bool ok = producer == Producer::Analyzer   ? readAnalyzerResult(o, reader, f)
              : producer == Producer::Entities ? readEntity(o, reader, f)
                                               : readWebAnnotation(o, reader, f);
    if (ok) findings.push_back(std::move(f));
    return ok;
  };
  if (one) return readOne(root);
  // An empty list succeeds and adds no findings.
  for (element e : list)
    if (!readOne(e)) return false;
  return true;
}

}  // namespace annoconvert
