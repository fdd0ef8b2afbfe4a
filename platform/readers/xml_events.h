// The XML parts of the office packages as a stream of events (libxml2's
// SAX2 parser): the readers follow elements by namespace and local name,
// never by prefix, and never hold a whole part's tree in memory.
//
// A part with a DOCTYPE is refused: neither package format uses one, and
// without one no entity but the five predefined ones can be defined, so
// nothing expands beyond the part's own bytes.
#ifndef READERS_XML_EVENTS_H
#define READERS_XML_EVENTS_H

#include <cstdint>
#include <optional>
#include <string_view>

namespace readers {

// The namespaces the readers know; every other one is Ns::Other.
enum class Ns : uint8_t {
  Other,
  None,  // an attribute or element without namespace
  Xml,   // xml:space
  // Office Open XML
  W,
  R,
  Wp,
  A,
  Pic,
  V,
  O,
  Mc,
  Rel,
  Cp,
  Dc,
  DcTerms,
  Ep,
  Custom,
  Vt,
  // OpenDocument
  Office,
  Style,
  Text,
  Table,
  Draw,
  Fo,
  Svg,
  Xlink,
  Meta,
};

// The attributes of one element, valid during its start event.
class XmlAttributes {
 public:
  XmlAttributes(const char** raw, int count, const Ns* spaces)
      : raw_(raw), count_(count), spaces_(spaces) {}
  // The value of attribute `local` in namespace `ns`, if it is there.
  std::optional<std::string_view> find(Ns ns, std::string_view local) const;
  // The value, or an empty view when it is absent.
  std::string_view get(Ns ns, std::string_view local) const { return find(ns, local).value_or(""); }

 private:
  const char** raw_;  // libxml2's five pointers per attribute
  int count_;
  const Ns* spaces_;  // the namespace of each
};

class XmlHandler {
 public:
  virtual ~XmlHandler() = default;
  virtual void start(Ns ns, std::string_view local, const XmlAttributes& attributes) = 0;
  virtual void end(Ns ns, std::string_view local) = 0;
  // Character data, possibly in several pieces; entities decoded.
  virtual void text(std::string_view chars) = 0;
};

// Parses `bytes`, the part `part` of a package, into `handler`. Throws
// LoadError "PART: line L, column C: XML error: WHAT" for a malformed part;
// an exception of the handler ends the parse and is thrown on.
void parseXml(std::string_view part, std::string_view bytes, XmlHandler& handler);

}  // namespace readers

#endif  // READERS_XML_EVENTS_H
