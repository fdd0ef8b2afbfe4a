// The JSON fault locator's fallback (see json_error_locator.h): walks the
// text with simdjson's On-Demand parser and takes the place of the first
// error from current_location(). Used only when the grammar check finds no
// fault although the DOM parser refused the text.
#include <simdjson.h>

#include <string_view>
#include <utility>

#include "json_error_locator.h"

namespace nuk {
namespace internal {

namespace {

// ---- On-Demand fallback ----

using simdjson::error_code;
namespace od = simdjson::ondemand;

// Depth limit of the On-Demand fallback: above the reader's, so that a
// document the grammar check let pass is never refused for its depth.
constexpr size_t kOnDemandDepth = 1100;

class OnDemandWalk {
 public:
  explicit OnDemandWalk(od::document& doc) : doc_(doc) {}

  error_code walkValue(od::value value, int depth) {
    od::json_type type;
    error_code err = value.type().get(type);
    if (err) return err;
    switch (type) {
      case od::json_type::array: {
        od::array array;
        if ((err = value.get_array().get(array))) return err;
        for (auto child : array) {
          od::value v;
          if ((err = std::move(child).get(v))) return err;
          if ((err = walkValue(v, depth + 1))) return err;
        }
        return simdjson::SUCCESS;
      }
      case od::json_type::object: {
        od::object object;
        if ((err = value.get_object().get(object))) return err;
        for (auto field : object) {
          od::field f;
          if ((err = std::move(field).get(f))) return err;
          std::string_view key;
          if ((err = f.unescaped_key().get(key))) return err;
          if ((err = walkValue(f.value(), depth + 1))) return err;
        }
        return simdjson::SUCCESS;
      }
      case od::json_type::number: {
        od::number number;
        return value.get_number().get(number);
      }
      case od::json_type::string: {
        std::string_view s;
        return value.get_string().get(s);
      }
      case od::json_type::boolean: {
        bool b;
        return value.get_bool().get(b);
      }
      case od::json_type::null: {
        bool isNull = false;
        if ((err = value.is_null().get(isNull))) return err;
        return isNull ? simdjson::SUCCESS : simdjson::N_ATOM_ERROR;
      }
    }
    return simdjson::SUCCESS;
  }

  error_code walkDocument() {
    od::json_type type;
    error_code err = doc_.type().get(type);
    if (err) return err;
    switch (type) {
      case od::json_type::array:
      case od::json_type::object: {
        od::value v;
        if ((err = doc_.get_value().get(v))) return err;
        if ((err = walkValue(v, 1))) return err;
        // Past the container, a location other than "out of bounds" is
        // trailing content (scalar getters check that themselves).
        const char* rest = nullptr;
        if (!doc_.current_location().get(rest)) return simdjson::TRAILING_CONTENT;
        break;
      }
      case od::json_type::number: {
        od::number number;
        if ((err = doc_.get_number().get(number))) return err;
        break;
      }
      case od::json_type::string: {
        std::string_view s;
        if ((err = doc_.get_string().get(s))) return err;
        break;
      }
      case od::json_type::boolean: {
        bool b;
        if ((err = doc_.get_bool().get(b))) return err;
        break;
      }
      case od::json_type::null: {
        bool isNull = false;
        if ((err = doc_.is_null().get(isNull))) return err;
        if (!isNull) return simdjson::N_ATOM_ERROR;
        break;
      }
    }
    return simdjson::SUCCESS;
  }

 private:
  od::document& doc_;
};

}  // namespace

bool findJSONFaultOnDemand(const char* text, size_t length, JSONFault* fault) {
  // REQUIRES (see the header): the grammar check found the nesting within
  // bounds, so the walk's recursion stays below kOnDemandDepth.
  od::parser parser;
  od::document doc;
  error_code err = parser.allocate(length + 1, kOnDemandDepth);
  if (err) return false;
  err = parser.iterate(text, length, length + simdjson::SIMDJSON_PADDING).get(doc);
  bool iterated = !err;  // a document that failed to start has no location
  if (iterated) {
    OnDemandWalk walk(doc);
    err = walk.walkDocument();
  }
  if (!err) return false;
  fault->what = simdjson::error_message(err);
  const char* at = nullptr;
  if (!iterated || doc.current_location().get(at) || !at || at < text || at > text + length)
    fault->offset = length;  // position unknown: the end of the text
  else
    fault->offset = static_cast<size_t>(at - text);
  return true;
}

}  // namespace internal
}  // namespace nuk
