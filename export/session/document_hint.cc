#include "document_hint.h"

#include <simdjson.h>

#include <filesystem>
#include <fstream>
#include <iterator>

namespace annoexport {
namespace {

// Larger files are not parsed for a hint.
constexpr uintmax_t kMostParsed = 16u << 20;

// An annotation file: an array whose elements are objects with a "type"
// or a "range", or a wrapper with "annotations".
bool annotationLike(simdjson::dom::element root) {
  simdjson::dom::object wrapper;
  if (root.get(wrapper) == simdjson::SUCCESS)
    return wrapper["annotations"].error() == simdjson::SUCCESS;
  simdjson::dom::array list;
  if (root.get(list) != simdjson::SUCCESS || list.size() == 0) return false;
  for (simdjson::dom::element e : list) {
    simdjson::dom::object o;
    if (e.get(o) != simdjson::SUCCESS) return false;
    if (o["type"].error() != simdjson::SUCCESS && o["range"].error() != simdjson::SUCCESS)
      return false;
  }
  return true;
}

}  // namespace

std::string documentHint(const std::string& document, bool refused) {
  std::error_code ec;
  if (document == "-" || !std::filesystem::is_regular_file(document, ec)) return "";
  uintmax_t size = std::filesystem::file_size(document, ec);
  if (ec || size > kMostParsed) return "";
  // Only JSON is parsed: a look at its start first.
  std::ifstream in(document, std::ios::binary);
  std::string bytes(4096, '\0');
  in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  bytes.resize(static_cast<size_t>(in.gcount()));
  size_t first = bytes.find_first_not_of(" \t\r\n");
  if (first == std::string::npos || (bytes[first] != '[' && bytes[first] != '{')) return "";
  bytes.append(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  const std::string notFixture =
      document + ": this is not a fixture; --as text reads it as plain text\n";
  simdjson::dom::parser parser;
  simdjson::dom::element root;
  if (parser.parse(simdjson::padded_string(bytes)).get(root) != simdjson::SUCCESS)
    return refused && bytes[first] == '{' ? notFixture : "";
  if (annotationLike(root))
    return document +
           ": this looks like an annotation file: did you swap DOCUMENT and ANNOTATIONS? (the "
           "document comes first)\n";
  if (refused && root.is_object()) return notFixture;
  return "";
}

}  // namespace annoexport
