// HTML through gumbo, an HTML5 parser: the tree it builds is walked in
// document order (with a stack of its own, as pages nest deeply), and what
// a browser would show becomes text items. No CSS engine runs: only the
// `hidden` attribute, aria-hidden="true" and an inline style's
// display:none or visibility:hidden hide text; what a style sheet hides is
// read as visible, so it is searched and can be redacted.
#include "html_reader.h"

#include <gumbo.h>

#include <algorithm>
#include <cctype>
#include <memory>
#include <string>
#include <vector>

#include "formats.h"
#include "item_writer.h"

namespace readers {

namespace {

std::string_view attribute(const GumboElement& element, const char* name) {
  const GumboAttribute* found = gumbo_get_attribute(&element.attributes, name);
  return found != nullptr ? std::string_view(found->value) : std::string_view();
}

bool hasAttribute(const GumboElement& element, const char* name) {
  return gumbo_get_attribute(&element.attributes, name) != nullptr;
}

// An inline style that hides its element: display:none or
// visibility:hidden (in any case, with any blanks).
bool styleHides(std::string_view style) {
  std::string compact;
  for (char c : style) {
    if (!std::isspace(static_cast<unsigned char>(c))) {
      compact += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
  }
  for (const char* hiding : {"display:none", "visibility:hidden"}) {
    for (size_t at = compact.find(hiding); at != std::string::npos;
         at = compact.find(hiding, at + 1)) {
      // A declaration starts the style or follows ';' or '{'.
      if (at == 0 || compact[at - 1] == ';' || compact[at - 1] == '{') return true;
    }
  }
  return false;
}

bool hides(const GumboElement& element) {
  if (hasAttribute(element, "hidden")) return true;
  std::string_view aria = attribute(element, "aria-hidden");
  if (equalsNoCase(aria, "true")) return true;
  return styleHides(attribute(element, "style"));
}

bool isBlock(GumboTag tag) {
  switch (tag) {
    case GUMBO_TAG_ADDRESS:
    case GUMBO_TAG_ARTICLE:
    case GUMBO_TAG_ASIDE:
    case GUMBO_TAG_BLOCKQUOTE:
    case GUMBO_TAG_BODY:
    case GUMBO_TAG_CAPTION:
    case GUMBO_TAG_CENTER:
    case GUMBO_TAG_DD:
    case GUMBO_TAG_DETAILS:
    case GUMBO_TAG_DIR:
    case GUMBO_TAG_DIV:
    case GUMBO_TAG_DL:
    case GUMBO_TAG_DT:
    case GUMBO_TAG_FIELDSET:
    case GUMBO_TAG_FIGCAPTION:
    case GUMBO_TAG_FIGURE:
    case GUMBO_TAG_FOOTER:
    case GUMBO_TAG_FORM:
    case GUMBO_TAG_H1:
    case GUMBO_TAG_H2:
    case GUMBO_TAG_H3:
    case GUMBO_TAG_H4:
    case GUMBO_TAG_H5:
    case GUMBO_TAG_H6:
    case GUMBO_TAG_HEADER:
    case GUMBO_TAG_HGROUP:
    case GUMBO_TAG_HR:
    case GUMBO_TAG_LEGEND:
    case GUMBO_TAG_LI:
    case GUMBO_TAG_MAIN:
    case GUMBO_TAG_MENU:
    case GUMBO_TAG_NAV:
    case GUMBO_TAG_OL:
    case GUMBO_TAG_OPTION:
    case GUMBO_TAG_P:
    case GUMBO_TAG_PRE:
    case GUMBO_TAG_SECTION:
    case GUMBO_TAG_SUMMARY:
    case GUMBO_TAG_TABLE:
    case GUMBO_TAG_TBODY:
    case GUMBO_TAG_TFOOT:
    case GUMBO_TAG_THEAD:
    case GUMBO_TAG_TR:
    case GUMBO_TAG_UL:
      return true;
    default:
      return false;
  }
}

// Elements whose content is no text a reader sees.
bool isNoText(GumboTag tag) {
  return tag == GUMBO_TAG_SCRIPT || tag == GUMBO_TAG_STYLE || tag == GUMBO_TAG_TEMPLATE ||
         tag == GUMBO_TAG_HEAD || tag == GUMBO_TAG_IFRAME || tag == GUMBO_TAG_NOEMBED;
}

// The file name at the end of a URL ("a/b/logo.png?x" -> "logo.png").
std::string_view fileNameOf(std::string_view url) {
  url = url.substr(0, std::min(url.find('?'), url.find('#')));
  size_t slash = url.find_last_of('/');
  return slash == std::string_view::npos ? url : url.substr(slash + 1);
}

// The text of an element's text children (a <title>).
std::string textOf(const GumboNode* node) {
  std::string text;
  const GumboVector& children = node->v.element.children;
  for (unsigned i = 0; i < children.length; ++i) {
    const GumboNode* child = static_cast<const GumboNode*>(children.data[i]);
    if (child->type == GUMBO_NODE_TEXT || child->type == GUMBO_NODE_WHITESPACE) {
      text += child->v.text.text;
    }
  }
  return text;
}

// "  a \n b " -> "a b".
std::string collapse(std::string_view text) {
  std::string out;
  bool space = false;
  for (char c : text) {
    if (std::isspace(static_cast<unsigned char>(c))) {
      space = !out.empty();
      continue;
    }
    if (space) out += ' ';
    space = false;
    out += c;
  }
  return out;
}

void readHead(const GumboNode* head, DocumentBuilder& builder) {
  std::string title;
  std::vector<std::pair<std::string, std::string>> metas;
  const GumboVector& children = head->v.element.children;
  for (unsigned i = 0; i < children.length; ++i) {
    const GumboNode* child = static_cast<const GumboNode*>(children.data[i]);
    if (child->type != GUMBO_NODE_ELEMENT) continue;
    const GumboElement& element = child->v.element;
    if (element.tag == GUMBO_TAG_TITLE && title.empty()) {
      title = collapse(textOf(child));
    } else if (element.tag == GUMBO_TAG_META) {
      std::string_view name = attribute(element, "name");
      static const std::pair<const char*, const char*> kNames[] = {
          {"author", "Author"}, {"description", "Description"}, {"keywords", "Keywords"}};
      for (const auto& known : kNames) {
        if (equalsNoCase(name, known.first)) {
          metas.emplace_back(known.second, collapse(attribute(element, "content")));
        }
      }
    }
  }
  builder.addProperty("Title", title);
  for (const auto& meta : metas) builder.addProperty(meta.first, meta.second);
}

class HtmlWalk {
 public:
  explicit HtmlWalk(DocumentBuilder& builder) : out_(builder) {}
  void walk(const GumboNode* root);

 private:
  struct Frame {
    const GumboNode* node;
    unsigned next;    // the next child to visit
    uint32_t hidden;  // ENGINE_HIDDEN_TEXT when it or one around it hides its content
    bool pre;         // inside <pre>: white space is kept
  };
  void enter(const Frame& parent, const GumboNode* node);
  void leave(const Frame& frame);
  void text(const Frame& parent, const GumboNode* node);

  ItemWriter out_;
  std::vector<Frame> stack_;
  bool cellOpen_ = false;  // a table cell's item waits for its separator
};

void HtmlWalk::walk(const GumboNode* root) {
  stack_.push_back(Frame{root, 0, 0, false});
  while (!stack_.empty()) {
    Frame& top = stack_.back();
    const GumboVector& children = top.node->v.element.children;
    if (top.next == children.length) {
      Frame done = top;
      stack_.pop_back();
      leave(done);
      continue;
    }
    const GumboNode* child = static_cast<const GumboNode*>(children.data[top.next++]);
    if (child->type == GUMBO_NODE_ELEMENT) {
      enter(top, child);
    } else if (child->type == GUMBO_NODE_TEXT || child->type == GUMBO_NODE_WHITESPACE ||
               child->type == GUMBO_NODE_CDATA) {
      text(top, child);
    }
    // Comments and templates are no text.
  }
  if (cellOpen_) out_.endItem("\n");
  out_.finish();
}

void HtmlWalk::enter(const Frame& parent, const GumboNode* node) {
  const GumboElement& element = node->v.element;
  GumboTag tag = element.tag;
  if (isNoText(tag)) return;
  uint32_t hidden = parent.hidden != 0 || hides(element) ? ENGINE_HIDDEN_TEXT : 0;
  switch (tag) {
    case GUMBO_TAG_BR:
      out_.lineBreak();
      return;
    case GUMBO_TAG_IMG: {
      std::string_view alt = attribute(element, "alt");
      out_.object(hasAttribute(element, "alt") ? alt : fileNameOf(attribute(element, "src")));
      return;
    }
    case GUMBO_TAG_INPUT:
      // A hidden field's value is in the file, not on the page.
      if (equalsNoCase(attribute(element, "type"), "hidden")) {
        out_.collapsed(attribute(element, "value"), ENGINE_HIDDEN_MARKUP);
      }
      return;
    case GUMBO_TAG_TD:
    case GUMBO_TAG_TH:
      // Each cell is an item; the one before it ends with a tab.
      if (cellOpen_) out_.endItem("\t");
      cellOpen_ = false;
      break;
    case GUMBO_TAG_TR:
      cellOpen_ = false;
      break;
    default:
      break;
  }
  if (isBlock(tag)) out_.endLine();
  stack_.push_back(Frame{node, 0, hidden, parent.pre || tag == GUMBO_TAG_PRE});
}

void HtmlWalk::leave(const Frame& frame) {
  if (frame.node->type != GUMBO_NODE_ELEMENT) return;
  const GumboElement& element = frame.node->v.element;
  switch (element.tag) {
    case GUMBO_TAG_TD:
    case GUMBO_TAG_TH:
      cellOpen_ = true;
      return;
    case GUMBO_TAG_TR:
      if (cellOpen_) out_.endItem("\n");
      cellOpen_ = false;
      return;
    case GUMBO_TAG_A: {
      // Where a link goes is in the file, not on the page.
      std::string_view href = attribute(element, "href");
      if (!href.empty() && href[0] != '#' && !startsWithNoCase(href, "javascript:")) {
        out_.collapsed(href, ENGINE_HIDDEN_LINK_TARGET);
      }
      return;
    }
    default:
      break;
  }
  if (isBlock(element.tag)) out_.endLine();
}

void HtmlWalk::text(const Frame& parent, const GumboNode* node) {
  std::string_view text = node->v.text.text;
  if (parent.pre) {
    out_.verbatim(text, parent.hidden);
  } else {
    out_.collapsed(text, parent.hidden);
  }
}

}  // namespace

void readHtml(std::string_view utf8, DocumentBuilder& builder, bool properties) {
  static GumboOptions options = [] {
    GumboOptions o = kGumboDefaultOptions;
    o.max_errors = 0;  // the parse errors are not used
    return o;
  }();
  auto destroy = [](GumboOutput* tree) { gumbo_destroy_output(&options, tree); };
  std::unique_ptr<GumboOutput, decltype(destroy)> parsed(
      gumbo_parse_with_options(&options, utf8.data(), utf8.size()), destroy);
  const GumboOutput* output = parsed.get();
  const GumboVector& top = output->root->v.element.children;
  for (unsigned i = 0; i < top.length; ++i) {
    const GumboNode* child = static_cast<const GumboNode*>(top.data[i]);
    if (child->type != GUMBO_NODE_ELEMENT) continue;
    if (child->v.element.tag == GUMBO_TAG_HEAD && properties) readHead(child, builder);
  }
  HtmlWalk(builder).walk(output->root);
}

int bidHtml(std::string_view bytes, std::string_view fileName) {
  size_t at = 0;
  if (bytes.substr(0, 3) == "\xEF\xBB\xBF") at = 3;
  while (at < bytes.size() && std::isspace(static_cast<unsigned char>(bytes[at]))) ++at;
  std::string_view head = bytes.substr(at);
  if (startsWithNoCase(head, "<!doctype html") || startsWithNoCase(head, "<html")) {
    return kBidSignature;
  }
  return hasExtension(fileName, {".html", ".htm", ".xhtml"}) ? kBidExtension : kNoBid;
}

// The charset a <meta> element names in the first kilobytes, as a browser
// looks for it before it parses: <meta charset="..."> or
// <meta http-equiv="Content-Type" content="text/html; charset=...">. Latin-1
// and ASCII are read as Windows-1252, as browsers read them.
std::string htmlDeclaredEncoding(std::string_view bytes) {
  std::string_view head = bytes.substr(0, 4096);
  for (size_t at = 0; (at = head.find('<', at)) != std::string_view::npos; ++at) {
    if (!startsWithNoCase(head.substr(at), "<meta")) continue;
    std::string_view tag = head.substr(at, head.find('>', at) - at);
    for (size_t c = 0; c + 7 < tag.size(); ++c) {
      if (!startsWithNoCase(tag.substr(c), "charset")) continue;
      size_t v = c + 7;
      while (v < tag.size() && (tag[v] == ' ' || tag[v] == '=')) ++v;
      if (v < tag.size() && (tag[v] == '"' || tag[v] == '\'')) ++v;
      size_t end = v;
      while (end < tag.size() && (std::isalnum(static_cast<unsigned char>(tag[end])) ||
                                  tag[end] == '-' || tag[end] == '_' || tag[end] == ':')) {
        ++end;
      }
      std::string name(tag.substr(v, end - v));
      for (const char* western : {"iso-8859-1", "latin1", "us-ascii", "ascii"}) {
        if (equalsNoCase(name, western)) return "windows-1252";
      }
      return name;
    }
  }
  return "";
}

void readHtmlSource(const Source& source, DocumentBuilder& builder) {
  builder.startSection(ENGINE_SECTION_BODY);
  readHtml(source.bytes, builder);
}

}  // namespace readers
