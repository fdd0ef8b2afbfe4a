// parseXml over libxml2's push parser with SAX2 callbacks. Namespace URIs
// are resolved to Ns once per distinct string: the parser interns them, so
// a pointer seen before has the same answer.
#include "xml_events.h"

#include <libxml/parser.h>
#include <libxml/xmlerror.h>

#include <cstring>
#include <exception>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "anno/engine_builder.h"

namespace readers {

using engine::LoadError;

namespace {

// Turns the bytes of one XML part into start, end and text calls on an XmlHandler. parseXml makes
// a Parse for a single use; its run feeds the parser chunk by chunk, and the parser calls back
// static functions that find their Parse again through the context's _private pointer. A handler's
// exception and a parse error both end up in failure_, where the first one stays. It is thrown on
// only after the parser context has been freed. Namespace pointers are cached for the life of that
// one parser, whose strings they are.
struct KnownNamespace {
  const char* uri;
  Ns ns;
};

// Transitional and strict Office Open XML spell their namespaces apart.
constexpr KnownNamespace kKnown[] = {
    {"http://www.w3.org/XML/1998/namespace", Ns::Xml},
    {"http://schemas.openxmlformats.org/wordprocessingml/2006/main", Ns::W},
    {"http://purl.oclc.org/ooxml/wordprocessingml/main", Ns::W},
    {"http://schemas.openxmlformats.org/officeDocument/2006/relationships", Ns::R},
    {"http://purl.oclc.org/ooxml/officeDocument/relationships", Ns::R},
    {"http://schemas.openxmlformats.org/drawingml/2006/wordprocessingDrawing", Ns::Wp},
    {"http://purl.oclc.org/ooxml/drawingml/wordprocessingDrawing", Ns::Wp},
    {"http://schemas.openxmlformats.org/drawingml/2006/main", Ns::A},
    {"http://purl.oclc.org/ooxml/drawingml/main", Ns::A},
    {"http://schemas.openxmlformats.org/drawingml/2006/picture", Ns::Pic},
    {"urn:schemas-microsoft-com:vml", Ns::V},
    {"urn:schemas-microsoft-com:office:office", Ns::O},
    {"http://schemas.openxmlformats.org/markup-compatibility/2006", Ns::Mc},
    {"http://schemas.openxmlformats.org/package/2006/relationships", Ns::Rel},
    {"http://schemas.openxmlformats.org/package/2006/metadata/core-properties", Ns::Cp},
    {"http://purl.org/dc/elements/1.1/", Ns::Dc},
    {"http://purl.org/dc/terms/", Ns::DcTerms},
    {"http://schemas.openxmlformats.org/officeDocument/2006/extended-properties", Ns::Ep},
    {"http://purl.oclc.org/ooxml/officeDocument/extendedProperties", Ns::Ep},
    {"http://schemas.openxmlformats.org/officeDocument/2006/custom-properties", Ns::Custom},
    {"http://purl.oclc.org/ooxml/officeDocument/customProperties", Ns::Custom},
    {"http://schemas.openxmlformats.org/officeDocument/2006/docPropsVTypes", Ns::Vt},
    {"http://purl.oclc.org/ooxml/officeDocument/docPropsVTypes", Ns::Vt},
    {"urn:oasis:names:tc:opendocument:xmlns:office:1.0", Ns::Office},
    {"urn:oasis:names:tc:opendocument:xmlns:style:1.0", Ns::Style},
    {"urn:oasis:names:tc:opendocument:xmlns:text:1.0", Ns::Text},
    {"urn:oasis:names:tc:opendocument:xmlns:table:1.0", Ns::Table},
    {"urn:oasis:names:tc:opendocument:xmlns:drawing:1.0", Ns::Draw},
    {"urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0", Ns::Fo},
    {"urn:oasis:names:tc:opendocument:xmlns:svg-compatible:1.0", Ns::Svg},
    {"http://www.w3.org/1999/xlink", Ns::Xlink},
    {"urn:oasis:names:tc:opendocument:xmlns:meta:1.0", Ns::Meta},
};

class Parse {
 public:
  Parse(std::string_view part, XmlHandler& handler) : part_(part), handler_(handler) {}

  void run(std::string_view bytes);

 private:
  // The context is the parser itself, because run passes no user data of its own to
  // xmlCreatePushParserCtxt and libxml2 then hands its callbacks the parser context.
  static Parse& of(void* context) {
    return *static_cast<Parse*>(static_cast<xmlParserCtxt*>(context)->_private);
  }
  Ns resolve(const xmlChar* uri);
  // Runs a handler call; an exception stops the parser and is kept.
  template <class F>
  void guarded(F&& call);
  void fail(const std::string& what, int line, int column);

  static void onStart(void* context, const xmlChar* local, const xmlChar* prefix,
                      const xmlChar* uri, int namespaces, const xmlChar** declarations,
                      int attributes, int defaulted, const xmlChar** raw);
  static void onEnd(void* context, const xmlChar* local, const xmlChar* prefix, const xmlChar* uri);
  static void onText(void* context, const xmlChar* chars, int length);
  static void onDoctype(void* context, const xmlChar* name, const xmlChar* publicId,
                        const xmlChar* systemId);
  static void onError(void* context, xmlError* error);

  std::string part_;
  XmlHandler& handler_;
  xmlParserCtxt* parser_ = nullptr;
  // The keys are borrowed pointers into the parser's own strings, compared by address. They mean
  // nothing once the parser is freed, so the list must not be shared between parses.
  std::vector<std::pair<const xmlChar*, Ns>> resolved_;
  // One buffer reused by each start event. XmlAttributes points into it, so the next element
  // overwrites what an earlier view saw.
  std::vector<Ns> attributeSpaces_;
  std::exception_ptr failure_;
};

Ns Parse::resolve(const xmlChar* uri) {
  // libxml2 gives a null URI for a name without a namespace. An attribute without a prefix is such
  // a name even where a default namespace is declared, so it has to be looked up with Ns::None.
  if (uri == nullptr) return Ns::None;
  // A part uses a handful of namespaces: a short list is the fastest map.
  for (const auto& [seen, ns] : resolved_) {
    if (seen == uri) return ns;
  }
  Ns ns = Ns::Other;
  // The loop goes on after a match, which is harmless as the URIs in the table are distinct.
  // Several URIs may share one Ns, which is how both spellings of Office Open XML give the same
  // answer.
  for (const KnownNamespace& known : kKnown) {
    if (std::strcmp(known.uri, reinterpret_cast<const char*>(uri)) == 0) ns = known.ns;
  }
  // Ns::Other is remembered as well, so an unknown namespace costs the string comparisons only
  // once.
  resolved_.emplace_back(uri, ns);
  return ns;
}

template <class F>
void Parse::guarded(F&& call) {
  // Once something has failed the handler gets no further events, and the first cause is not
  // replaced by a later one.
  if (failure_) return;
  try {
    call();
  } catch (...) {
    // The exception is stored rather than let through, as the caller of this callback is C code
    // that cannot be unwound. run throws it on.
    failure_ = std::current_exception();
    xmlStopParser(parser_);
  }
}

void Parse::fail(const std::string& what, int line, int column) {
  if (failure_) return;
  // The position is unsigned in LoadError, so an unknown or negative line or column becomes 0.
  failure_ = std::make_exception_ptr(
      LoadError::at(part_, static_cast<uint32_t>(line > 0 ? line : 0),
                    static_cast<uint32_t>(column > 0 ? column : 0), "XML error: " + what));
  xmlStopParser(parser_);
}

void Parse::onStart(void* context, const xmlChar* local, const xmlChar*, const xmlChar* uri, int,
                    const xmlChar**, int attributes, int, const xmlChar** raw) {
  Parse& parse = of(context);
  parse.guarded([&] {
    parse.attributeSpaces_.resize(static_cast<size_t>(attributes));
    for (int i = 0; i < attributes; ++i) {
      // Each attribute takes five pointers: local name, prefix, URI, start and end of the value.
      // The URI of attribute 1 is therefore raw[7].
      parse.attributeSpaces_[static_cast<size_t>(i)] = parse.resolve(raw[i * 5 + 2]);
    }
    XmlAttributes view(reinterpret_cast<const char**>(raw), attributes,
                       parse.attributeSpaces_.data());
    parse.handler_.start(parse.resolve(uri), reinterpret_cast<const char*>(local), view);
  });
}

void Parse::onEnd(void* context, const xmlChar* local, const xmlChar*, const xmlChar* uri) {
  Parse& parse = of(context);
  parse.guarded(
      [&] { parse.handler_.end(parse.resolve(uri), reinterpret_cast<const char*>(local)); });
}

void Parse::onText(void* context, const xmlChar* chars, int length) {
  Parse& parse = of(context);
  parse.guarded([&] {
    parse.handler_.text(
        std::string_view(reinterpret_cast<const char*>(chars), static_cast<size_t>(length)));
  });
}

void Parse::onDoctype(void* context, const xmlChar*, const xmlChar*, const xmlChar*) {
  Parse& parse = of(context);
  parse.fail("a DOCTYPE, which a package part never has", xmlSAX2GetLineNumber(context),
             xmlSAX2GetColumnNumber(context));
}

void Parse::onError(void* context, xmlError* error) {
  // Warnings pass. Errors that libxml2 could recover from are refused just like fatal ones.
  if (error == nullptr || error->level < XML_ERR_ERROR) return;
  Parse& parse = of(context);
  std::string what = error->message != nullptr ? error->message : "malformed";
  while (!what.empty() && (what.back() == '\n' || what.back() == ' ')) what.pop_back();
  // For a parser error libxml2 keeps the column in int2.
  parse.fail(what, error->line, error->int2);
}

void Parse::run(std::string_view bytes) {
  static std::once_flag init;
  // Parses may start on several threads at once; call_once lets one of them do the library's
  // global setup while the others wait.
  std::call_once(init, [] { xmlInitParser(); });
  xmlSAXHandler sax;
  // Callbacks left null are skipped by the parser. With none of the tree-building ones set, no
  // document tree grows while the events go by.
  std::memset(&sax, 0, sizeof sax);
  sax.initialized = XML_SAX2_MAGIC;
  sax.startElementNs = onStart;
  sax.endElementNs = onEnd;
  sax.characters = onText;
  sax.cdataBlock = onText;
  sax.internalSubset = onDoctype;
  sax.serror = onError;
  parser_ = xmlCreatePushParserCtxt(&sax, nullptr, nullptr, 0, part_.c_str());
  if (parser_ == nullptr) throw std::bad_alloc();
  // Must be set before the first chunk is parsed, since the callbacks dereference it. The creation
  // above gets no bytes and so triggers none.
  parser_->_private = this;
  // Entities are replaced so that attribute values come decoded; with the
  // DOCTYPE refused only the predefined ones exist.
  xmlCtxtUseOptions(parser_, XML_PARSE_NOENT | XML_PARSE_NONET);
  constexpr size_t kChunk = 1 << 20;
  size_t at = 0;
  // The body runs at least once, so an empty part still gets a final call and is reported as an
  // error. A part of 1.5 MiB takes two rounds: 1048576 bytes, then 524288 with the last flag set.
  do {
    const size_t n = std::min(kChunk, bytes.size() - at);
    const bool last = at + n == bytes.size();
    xmlParseChunk(parser_, bytes.data() + at, static_cast<int>(n), last ? 1 : 0);
    at += n;
  } while (at < bytes.size() && !failure_);
  const bool wellFormed = parser_->wellFormed != 0;
  const int line = xmlSAX2GetLineNumber(parser_), column = xmlSAX2GetColumnNumber(parser_);
  // Catches a part that ended badly without an error callback. It must come before the context is
  // freed, because fail still stops the parser through parser_.
  if (!failure_ && !wellFormed) fail("malformed", line, column);
  xmlFreeParserCtxt(parser_);
  parser_ = nullptr;
  if (failure_) std::rethrow_exception(failure_);
}

}  // namespace

std::optional<std::string_view> XmlAttributes::find(Ns ns, std::string_view local) const {
  for (int i = 0; i < count_; ++i) {
    if (spaces_[i] == ns && local == raw_[i * 5]) {
      // The value is not zero-terminated, so its length is the distance between the two pointers.
      // An attribute that is present but empty gives an empty view, not nullopt; get makes the two
      // look alike.
      return std::string_view(raw_[i * 5 + 3],
                              static_cast<size_t>(raw_[i * 5 + 4] - raw_[i * 5 + 3]));
    }
  }
  return std::nullopt;
}

void parseXml(std::string_view part, std::string_view bytes, XmlHandler& handler) {
  Parse(part, handler).run(bytes);
}

}  // namespace readers
