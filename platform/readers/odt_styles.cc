// OdtStyleCollector and the look-up along a style's parents.
#include "odt_styles.h"

namespace readers {

namespace {

// The family is part of the key, so a text style and a paragraph style of the same name stay
// apart.
std::string keyOf(std::string_view family, std::string_view name) {
  std::string key(family);
  key += '/';
  key += name;
  return key;
}

// A value other than "page" (such as "auto") gives Off, not Unset: it stops the look-up, so a
// parent's page break is not inherited.
Toggle pageBreak(const XmlAttributes& attributes, std::string_view local) {
  auto value = attributes.find(Ns::Fo, local);
  if (!value) return Toggle::Unset;
  return *value == "page" ? Toggle::On : Toggle::Off;
}

}  // namespace

void OdtStyleCollector::start(Ns ns, std::string_view local, const XmlAttributes& attributes) {
  if (ns != Ns::Style) return;
  if (local == "style") {
    std::string_view family = attributes.get(Ns::Style, "family");
    // Entries of an unordered_map keep their address when it grows, so this pointer holds while
    // later styles are added. The entry is made even for a style without properties, which keeps
    // its parent link.
    current_ = &into_[keyOf(family, attributes.get(Ns::Style, "name"))];
    current_->parent = attributes.get(Ns::Style, "parent-style-name");
  } else if (current_ != nullptr && local == "text-properties") {
    auto display = attributes.find(Ns::Text, "display");
    if (display) current_->hidden = *display == "none" ? Toggle::On : Toggle::Off;
  } else if (current_ != nullptr &&
             (local == "paragraph-properties" || local == "table-properties")) {
    Toggle before = pageBreak(attributes, "break-before");
    Toggle after = pageBreak(attributes, "break-after");
    // An absent attribute leaves the field alone, so a second properties element in the same style
    // doesn't erase what the first one set.
    if (before != Toggle::Unset) current_->breakBefore = before;
    if (after != Toggle::Unset) current_->breakAfter = after;
  }
}

void OdtStyleCollector::end(Ns ns, std::string_view local) {
  // Properties elements met after this, outside a style:style, are ignored until the next one
  // opens.
  if (ns == Ns::Style && local == "style") current_ = nullptr;
}

// The nearest style that sets the member decides, and Off decides as much as On. If P1 leaves it
// Unset and its parent has Off, the answer is false, whatever the grandparent says. A missing
// style or an exhausted chain is also false.
bool OdtStyles::find(std::string_view family, std::string_view name,
                     Toggle OdtStyle::*member) const {
  const OdtStyleMap* map = &automatic_;
  std::string key = keyOf(family, name);
  // A chain longer than this is a loop.
  for (int step = 0; step < 64 && !name.empty(); ++step) {
    auto found = map->find(key);
    // Can only apply on the first step, since later ones already search the common styles.
    if (found == map->end() && map == &automatic_) {
      map = &common_;
      found = map->find(key);
    }
    if (found == map->end()) return false;
    if (found->second.*member != Toggle::Unset) return found->second.*member == Toggle::On;
    // Parents are common styles.
    map = &common_;
    // The view points into the map's own string, which stays put because the look-up changes
    // nothing. An empty parent ends the loop.
    name = found->second.parent;
    key = keyOf(family, name);
  }
  return false;
}

}  // namespace readers
