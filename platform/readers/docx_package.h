// What the DOCX reader needs from a package beside the stories: the
// relationships of a part (which header, image or link an r:id names) and
// the styles that hide their text (w:vanish in a paragraph or character
// style, or in the document defaults).
#ifndef READERS_DOCX_PACKAGE_H
#define READERS_DOCX_PACKAGE_H

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "toggle.h"

namespace readers {

struct Relationship {
  std::string id;
  std::string kind;    // the last segment of its type: "header", "image", "hyperlink"
  std::string target;  // a part name (resolved against the source part), or a URL
  bool external = false;
};

class Relationships {
 public:
  // The relationships of `part` from its .rels part `xml` (empty: none).
  // Throws LoadError naming the .rels part when it is malformed.
  Relationships(std::string_view part, std::string_view xml);
  const Relationship* find(std::string_view id) const;
  const std::vector<Relationship>& all() const { return all_; }
  // The .rels part of `part`: "word/document.xml" gives
  // "word/_rels/document.xml.rels".
  static std::string partOf(std::string_view part);

 private:
  std::vector<Relationship> all_;
};

class DocxStyles {
 public:
  // From word/styles.xml (empty: no styles). Throws LoadError when malformed.
  DocxStyles(std::string_view part, std::string_view xml);
  // Whether style `id` (following its w:basedOn chain) hides text; Unset
  // when no style of the chain says.
  Toggle vanish(std::string_view id) const;
  Toggle defaultVanish() const { return defaultVanish_; }

 private:
  friend class DocxStylesHandler;
  struct Style {
    std::string basedOn;
    Toggle vanish = Toggle::Unset;
  };
  std::unordered_map<std::string, Style> styles_;
  Toggle defaultVanish_ = Toggle::Unset;
};

// A toggle property's w:val: absent, "1", "true" or "on" is on.
Toggle toggleOf(std::string_view value, bool present);

}  // namespace readers

#endif  // READERS_DOCX_PACKAGE_H
