// The styles of an OpenDocument text that change what the readers see:
// text:display="none" in a style's text properties hides its text, and
// fo:break-before / fo:break-after="page" start a page. Common styles
// (styles.xml) are shared; each part has automatic styles of its own,
// which are found first and inherit from common ones.
#ifndef READERS_ODT_STYLES_H
#define READERS_ODT_STYLES_H

#include <string>
#include <string_view>
#include <unordered_map>

#include "toggle.h"
#include "xml_events.h"

namespace readers {

struct OdtStyle {
  std::string parent;
  Toggle hidden = Toggle::Unset;
  Toggle breakBefore = Toggle::Unset;
  Toggle breakAfter = Toggle::Unset;
};

// Styles by family and name ("paragraph/P1").
using OdtStyleMap = std::unordered_map<std::string, OdtStyle>;

// Reads the style definitions of office:styles or office:automatic-styles,
// fed the events of their subtree.
class OdtStyleCollector {
 public:
  explicit OdtStyleCollector(OdtStyleMap& into) : into_(into) {}
  void start(Ns ns, std::string_view local, const XmlAttributes& attributes);
  void end(Ns ns, std::string_view local);

 private:
  OdtStyleMap& into_;
  OdtStyle* current_ = nullptr;
};

class OdtStyles {
 public:
  OdtStyles(const OdtStyleMap& automatic, const OdtStyleMap& common)
      : automatic_(automatic), common_(common) {}
  bool hidden(std::string_view family, std::string_view name) const {
    return find(family, name, &OdtStyle::hidden);
  }
  bool breakBefore(std::string_view family, std::string_view name) const {
    return find(family, name, &OdtStyle::breakBefore);
  }
  bool breakAfter(std::string_view family, std::string_view name) const {
    return find(family, name, &OdtStyle::breakAfter);
  }

 private:
  bool find(std::string_view family, std::string_view name, Toggle OdtStyle::*member) const;

  const OdtStyleMap& automatic_;
  const OdtStyleMap& common_;
};

}  // namespace readers

#endif  // READERS_ODT_STYLES_H
