// The relationships and styles parts of a DOCX, each read in one pass.
#include "docx_package.h"

#include "xml_events.h"

namespace readers {

namespace {

// "word/media/../media/a.png" to "word/media/a.png"; a leading "/" is the
// package root.
std::string resolvePart(std::string_view folder, std::string_view target) {
  // A relative target is appended to `folder` as it stands, so `folder` must be empty or end with
  // "/". From "word/", the target "../customXml/item1.xml" joins to "word/../customXml/item1.xml",
  // and the loop reduces it to "customXml/item1.xml".
  std::string path = target.substr(0, 1) == "/" ? std::string(target.substr(1))
                                                : std::string(folder) + std::string(target);
  std::vector<std::string> kept;
  size_t at = 0;
  while (at <= path.size()) {
    size_t slash = path.find('/', at);
    if (slash == std::string::npos) slash = path.size();
    std::string segment = path.substr(at, slash - at);
    if (segment == "..") {
      // A ".." with nothing left to remove is dropped, so no name climbs above the package root:
      // "../../a.xml" from "word/" gives "a.xml".
      if (!kept.empty()) kept.pop_back();
    } else if (!segment.empty() && segment != ".") {
      kept.push_back(segment);
    }
    at = slash + 1;
  }
  std::string resolved;
  for (const std::string& segment : kept) resolved += (resolved.empty() ? "" : "/") + segment;
  return resolved;
}

class RelationshipsHandler : public XmlHandler {
 public:
  RelationshipsHandler(std::string folder, std::vector<Relationship>& out)
      : folder_(std::move(folder)), out_(out) {}
  void start(Ns ns, std::string_view local, const XmlAttributes& attributes) override {
    if (ns != Ns::Rel || local != "Relationship") return;
    Relationship rel;
    rel.id = attributes.get(Ns::None, "Id");
    std::string_view type = attributes.get(Ns::None, "Type");
    // Without a "/" in the type, rfind returns npos and npos + 1 wraps to 0, so the whole type
    // becomes the kind.
    rel.kind = type.substr(type.rfind('/') + 1);
    rel.external = attributes.get(Ns::None, "TargetMode") == "External";
    std::string_view target = attributes.get(Ns::None, "Target");
    // An external target stays as written: resolvePart would drop the empty segment inside a URL's
    // "//" and break it.
    rel.target = rel.external ? std::string(target) : resolvePart(folder_, target);
    out_.push_back(std::move(rel));
  }
  void end(Ns, std::string_view) override {}
  void text(std::string_view) override {}

 private:
  std::string folder_;
  std::vector<Relationship>& out_;
};

}  // namespace

// `present` keeps two cases apart: a property that is not there is Unset and leaves the decision
// to the next source, while one written without a value is On. Any value outside the list, such as
// "0" or "false", is Off.
Toggle toggleOf(std::string_view value, bool present) {
  if (!present) return Toggle::Unset;
  return value.empty() || value == "1" || value == "true" || value == "on" ? Toggle::On
                                                                           : Toggle::Off;
}

// `part` is the source part, not the .rels part: its folder, with the closing "/", is the base for
// relative targets. An empty `part` stands for the package itself and resolves from the root.
Relationships::Relationships(std::string_view part, std::string_view xml) {
  if (xml.empty()) return;
  size_t slash = part.rfind('/');
  std::string folder(slash == std::string_view::npos ? "" : part.substr(0, slash + 1));
  RelationshipsHandler handler(folder, all_);
  parseXml(partOf(part), xml, handler);
}

std::string Relationships::partOf(std::string_view part) {
  size_t slash = part.rfind('/');
  if (slash == std::string_view::npos) return "_rels/" + std::string(part) + ".rels";
  return std::string(part.substr(0, slash + 1)) + "_rels/" + std::string(part.substr(slash + 1)) +
         ".rels";
}

// The first match wins when an id is repeated. The pointer leads into `all_`, which is filled only
// during construction, and callers must expect nullptr for an unknown id.
const Relationship* Relationships::find(std::string_view id) const {
  for (const Relationship& rel : all_) {
    if (rel.id == id) return &rel;
  }
  return nullptr;
}

// Kept outside the unnamed namespace because DocxStyles befriends readers::DocxStylesHandler; a
// class of that name inside it would be another type, without access to `styles_`.
class DocxStylesHandler : public XmlHandler {
 public:
  explicit DocxStylesHandler(DocxStyles& styles) : styles_(styles) {}
  void start(Ns ns, std::string_view local, const XmlAttributes& attributes) override {
    if (ns != Ns::W) return;
    if (local == "style") {
      // Creates the entry, or reopens it when the id comes again. The pointer survives later
      // insertions, since an unordered_map does not move its elements when it rehashes.
      current_ = &styles_.styles_[std::string(attributes.get(Ns::W, "styleId"))];
    } else if (local == "rPrDefault") {
      inDefaults_ = true;
    } else if (local == "basedOn" && current_ != nullptr) {
      current_->basedOn = attributes.get(Ns::W, "val");
    } else if (local == "vanish") {
      auto value = attributes.find(Ns::W, "val");
      Toggle toggle = toggleOf(value.value_or(""), true);
      // An open style takes the value before the defaults do; a w:vanish outside both is ignored.
      if (current_ != nullptr)
        current_->vanish = toggle;
      else if (inDefaults_)
        styles_.defaultVanish_ = toggle;
    }
  }
  void end(Ns ns, std::string_view local) override {
    if (ns != Ns::W) return;
    if (local == "style") current_ = nullptr;
    if (local == "rPrDefault") inDefaults_ = false;
  }
  void text(std::string_view) override {}

 private:
  DocxStyles& styles_;
  DocxStyles::Style* current_ = nullptr;
  bool inDefaults_ = false;
};

DocxStyles::DocxStyles(std::string_view part, std::string_view xml) {
  if (xml.empty()) return;
  DocxStylesHandler handler(*this);
  parseXml(part, xml, handler);
}

// The nearest style that sets the property decides: an Off in the derived style ends the walk
// before an On in its base is reached. An id with no entry ends it too, as Unset.
Toggle DocxStyles::vanish(std::string_view id) const {
  // A chain longer than this is a loop.
  for (int step = 0; step < 64 && !id.empty(); ++step) {
    auto found = styles_.find(std::string(id));
    if (found == styles_.end()) break;
    if (found->second.vanish != Toggle::Unset) return found->second.vanish;
    id = found->second.basedOn;
  }
  return Toggle::Unset;
}

}  // namespace readers
