// Recording and playing back reader events.
#include "json/event_log.h"

namespace anno {

// Flattens a stream of reader callbacks into a vector and raises them again later on another
// handler. The callbacks append through add() and fill the one payload field that fits the kind,
// through the reference it returns; that reference holds only until the next add(). Nesting is not
// stored as a tree: it follows from the order of start and end events, which replay() and
// outerMembers() walk from front to back.
EventLog::Event& EventLog::add(Kind kind, const char* key, bool member) {
  events_.push_back(Event{kind, member && key != nullptr, key != nullptr ? key : "", {}, {}});
  return events_.back();
}

void EventLog::start_object(const char* key, bool) { add(Kind::kStartObject, key, true); }
void EventLog::end_object() { add(Kind::kEndObject, nullptr, false); }
void EventLog::start_array(const char* key, bool) { add(Kind::kStartArray, key, true); }
void EventLog::end_array() { add(Kind::kEndArray, nullptr, false); }

// The text is copied, so the reader may reuse its buffer. A length of zero or less records an
// empty string.
void EventLog::object_value(const char* key, const char* text, int length) {
  add(Kind::kText8, key, true).text8.assign(text, length > 0 ? static_cast<size_t>(length) : 0);
}
// Here length counts 16-bit units, not bytes.
void EventLog::object_value(const char* key, const unsigned short* text, int length) {
  add(Kind::kText16, key, true)
      .text16.assign(reinterpret_cast<const char16_t*>(text),
                     length > 0 ? static_cast<size_t>(length) : 0);
}
void EventLog::object_value(const char* key, const nuk::WString& value) {
  object_value(key, value.chars(), value.length());
}
// An int shares kInteger with long long, so replay() raises it through the long long overload.
void EventLog::object_value(const char* key, int value) {
  add(Kind::kInteger, key, true).integer = value;
}
void EventLog::object_value(const char* key, long long value) {
  add(Kind::kInteger, key, true).integer = value;
}
void EventLog::object_value(const char* key, double value) {
  add(Kind::kDouble, key, true).number = value;
}
// Kept as 1 or 0 in the integer field; the kind is what sets it apart from a number on playback.
void EventLog::object_value(const char* key, bool value) {
  add(Kind::kBool, key, true).integer = value ? 1 : 0;
}
// The object is turned into its text at once, since the log keeps no reference to it; the target
// later gets a string.
void EventLog::object_value(const char* key, const nuk::AbstractObject& value) {
  const nuk::String text = value.toString();
  object_value(key, text.chars(), text.length());
}
void EventLog::object_value(const char* key) { add(Kind::kNull, key, true); }

// Array elements are recorded with member false, which is what makes replay() choose array_value
// over object_value.
void EventLog::array_value(const char* text, int length) {
  add(Kind::kText8, nullptr, false)
      .text8.assign(text, length > 0 ? static_cast<size_t>(length) : 0);
}
void EventLog::array_value(const unsigned short* text, int length) {
  add(Kind::kText16, nullptr, false)
      .text16.assign(reinterpret_cast<const char16_t*>(text),
                     length > 0 ? static_cast<size_t>(length) : 0);
}
void EventLog::array_value(const nuk::WString& value) {
  array_value(value.chars(), value.length());
}
void EventLog::array_value(int value) { add(Kind::kInteger, nullptr, false).integer = value; }
void EventLog::array_value(long long value) { add(Kind::kInteger, nullptr, false).integer = value; }
void EventLog::array_value(double value) { add(Kind::kDouble, nullptr, false).number = value; }
void EventLog::array_value(bool value) { add(Kind::kBool, nullptr, false).integer = value ? 1 : 0; }
void EventLog::array_value(const nuk::AbstractObject& value) {
  const nuk::String text = value.toString();
  array_value(text.chars(), text.length());
}
void EventLog::array_value() { add(Kind::kNull, nullptr, false); }

std::vector<std::string> EventLog::outerMembers() const {
  std::vector<std::string> names;
  int depth = 0;
  for (const Event& e : events_) {
    // Tested before the depth moves, so a member that opens a container is itself listed. For "a":
    // 1, "b": {"c": 2} the result is a, b: "c" comes at depth 1. A repeated name is listed again.
    if (depth == 0 && e.member) names.push_back(e.key);
    if (e.kind == Kind::kStartObject || e.kind == Kind::kStartArray) ++depth;
    if (e.kind == Kind::kEndObject || e.kind == Kind::kEndArray) --depth;
  }
  return names;
}

void EventLog::replay(nuk::NKJSON& target) {
  std::vector<Event> events;
  // Emptying the log first also means that events recorded into it during playback land in
  // events_, not in the vector being walked.
  events.swap(events_);
  for (const Event& e : events) {
    // The flag decides, not the string: a member named "" keeps its empty name, while an event
    // without a name gets null.
    const char* key = e.member ? e.key.c_str() : nullptr;
    // These point into the local vector, so they are valid only until replay() ends.
    const auto* units = reinterpret_cast<const unsigned short*>(e.text16.data());
    const int units16 = static_cast<int>(e.text16.size());
    const int bytes = static_cast<int>(e.text8.size());
    switch (e.kind) {
      case Kind::kStartObject:
        // The flag passed at recording is not kept; false stands in for it.
        target.start_object(key, false);
        break;
      case Kind::kEndObject:
        target.end_object();
        break;
      case Kind::kStartArray:
        target.start_array(key, false);
        break;
      case Kind::kEndArray:
        target.end_array();
        break;
      case Kind::kText8:
        if (e.member)
          target.object_value(key, e.text8.data(), bytes);
        else
          target.array_value(e.text8.data(), bytes);
        break;
      case Kind::kText16:
        if (e.member)
          target.object_value(key, units, units16);
        else
          target.array_value(units, units16);
        break;
      case Kind::kInteger:
        if (e.member)
          target.object_value(key, e.integer);
        else
          target.array_value(e.integer);
        break;
      case Kind::kDouble:
        if (e.member)
          target.object_value(key, e.number);
        else
          target.array_value(e.number);
        break;
      case Kind::kBool:
        if (e.member)
          target.object_value(key, e.integer != 0);
        else
          target.array_value(e.integer != 0);
        break;
      case Kind::kNull:
        if (e.member)
          target.object_value(key);
        else
          target.array_value();
        break;
    }
  }
}

}  // namespace anno
