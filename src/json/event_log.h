// EventLog: the reader's events kept for later. An element's members count
// whatever their order, but which handler takes them is known only at its
// "type": the parser records what comes before it here and plays it back
// to itself once the element is typed.
#ifndef ANNO_JSON_EVENT_LOG_H
#define ANNO_JSON_EVENT_LOG_H

#include <cstdint>
#include <string>
#include <vector>

#include "anno/nuk/json.h"

namespace anno {

class EventLog : public nuk::NKJSON {
 public:
  bool empty() const { return events_.empty(); }
  // The names of the members recorded outside any container recorded.
  std::vector<std::string> outerMembers() const;
  void clear() { events_.clear(); }
  // Raises the recorded events on `target` in their order, and forgets
  // them (also when `target` throws).
  void replay(nuk::NKJSON& target);

  NKJSON* create_substream() override { return this; }
  void release_substream(NKJSON&) override {}
  void start_object(const char* key, bool flag) override;
  void object_value(const char* key, const char* text, int length) override;
  void object_value(const char* key, const unsigned short* text, int length) override;
  void object_value(const char* key, const nuk::WString& value) override;
  void object_value(const char* key, int value) override;
  void object_value(const char* key, long long value) override;
  void object_value(const char* key, double value) override;
  void object_value(const char* key, bool value) override;
  void object_value(const char* key, const nuk::AbstractObject& value) override;
  void object_value(const char* key) override;
  void end_object() override;
  void start_array(const char* key, bool flag) override;
  void array_value(const char* text, int length) override;
  void array_value(const unsigned short* text, int length) override;
  void array_value(const nuk::WString& value) override;
  void array_value(int value) override;
  void array_value(long long value) override;
  void array_value(double value) override;
  void array_value(bool value) override;
  void array_value(const nuk::AbstractObject& value) override;
  void array_value() override;
  void end_array() override;

 private:
  enum class Kind : uint8_t {
    kStartObject,
    kEndObject,
    kStartArray,
    kEndArray,
    kText8,
    kText16,
    kInteger,
    kDouble,
    kBool,
    kNull
  };
  struct Event {
    Kind kind;
    bool member;  // an object member (with key), not an array element
    std::string key;
    std::string text8;
    std::u16string text16;
    long long integer = 0;
    double number = 0;
  };
  Event& add(Kind kind, const char* key, bool member);

  std::vector<Event> events_;
};

}  // namespace anno

#endif  // ANNO_JSON_EVENT_LOG_H
