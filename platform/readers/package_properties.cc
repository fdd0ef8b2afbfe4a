// The properties parts are flat: a property is an element whose text is its
// value (or, for custom properties, an element named by an attribute whose
// child holds the value). One table names them all.
#include "package_properties.h"

#include <string>
#include <utility>
#include <vector>

#include "xml_events.h"

namespace readers {

namespace {

struct KnownProperty {
  Ns ns;
  std::string_view local;
  std::string_view name;  // as the properties section shows it
};

constexpr KnownProperty kProperties[] = {
    {Ns::Dc, "title", "Title"},
    {Ns::Dc, "subject", "Subject"},
    // In docProps/core.xml dc:creator is the author; in meta.xml, the last
    // one to save the document (the author is meta:initial-creator).
    {Ns::Dc, "creator", "Author"},
    {Ns::Meta, "initial-creator", "Author"},
    {Ns::Cp, "keywords", "Keywords"},
    {Ns::Meta, "keyword", "Keywords"},
    {Ns::Dc, "description", "Description"},
    {Ns::Cp, "lastModifiedBy", "Last modified by"},
    {Ns::Cp, "category", "Category"},
    {Ns::Ep, "Company", "Company"},
    {Ns::Ep, "Manager", "Manager"},
};

class PropertiesHandler : public XmlHandler {
 public:
  explicit PropertiesHandler(bool odf) : odf_(odf) {}

  void start(Ns ns, std::string_view local, const XmlAttributes& attributes) override {
    ++depth_;
    if (open_ != 0) return;
    std::string name;
    if (ns == Ns::Custom && local == "property") {
      name = attributes.get(Ns::None, "name");
    } else if (ns == Ns::Meta && local == "user-defined") {
      name = attributes.get(Ns::Meta, "name");
    } else if (odf_ && ns == Ns::Dc && local == "creator") {
      name = "Last modified by";
    } else {
      for (const KnownProperty& known : kProperties) {
        if (known.ns == ns && known.local == local) name = known.name;
      }
    }
    if (name.empty()) return;
    open_ = depth_;
    name_ = std::move(name);
    value_.clear();
  }

  void end(Ns, std::string_view) override {
    if (open_ == depth_) {
      add(name_, value_);
      open_ = 0;
    }
    --depth_;
  }

  void text(std::string_view chars) override {
    if (open_ != 0) value_.append(chars);
  }

  // Repeated properties (one keyword an element) become one, in order.
  void finish(engine::DocumentBuilder& builder) const {
    for (const auto& [name, value] : found_) builder.addProperty(name, value);
  }

 private:
  void add(const std::string& name, const std::string& value) {
    if (value.find_first_not_of(" \t\r\n") == std::string::npos) return;
    for (auto& [seen, values] : found_) {
      if (seen == name) {
        values += ", " + value;
        return;
      }
    }
    found_.emplace_back(name, value);
  }

  bool odf_;
  int depth_ = 0;
  int open_ = 0;  // depth of the property element being read; 0: none
  std::string name_, value_;
  std::vector<std::pair<std::string, std::string>> found_;
};

}  // namespace

void readPackageProperties(std::string_view part, std::string_view xml,
                           engine::DocumentBuilder& builder) {
  PropertiesHandler handler(part == "meta.xml");
  parseXml(part, xml, handler);
  handler.finish(builder);
}

}  // namespace readers
