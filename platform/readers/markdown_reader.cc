// CommonMark through cmark: the text the document renders to, not its
// markup. Blocks end lines; code is kept as written; an image is an object
// named by its alt text; what the file holds but the page does not show
// (link targets, inline HTML tags, front matter fields that are no
// property) is hidden text. An HTML block is read as HTML.
#include <cmark.h>

#include <memory>
#include <string>

#include "formats.h"
#include "html_reader.h"
#include "item_writer.h"

namespace readers {

namespace {

// The properties a front matter block may give, by its key.
const std::pair<std::string_view, const char*> kFrontMatterKeys[] = {
    {"title", "Title"},       {"author", "Author"},           {"subject", "Subject"},
    {"keywords", "Keywords"}, {"description", "Description"}, {"date", "Date"}};

std::string_view trim(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r')) {
    text.remove_suffix(1);
  }
  return text;
}

// A value of a front matter line, without the quotes YAML allows around it.
std::string_view unquote(std::string_view value) {
  if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
      value.back() == value.front()) {
    return value.substr(1, value.size() - 2);
  }
  return value;
}

// A YAML front matter block ("---" lines around "key: value" lines) at the
// start: its known keys become properties, its other lines hidden text.
// Returns the bytes it took.
size_t readFrontMatter(std::string_view text, DocumentBuilder& builder) {
  auto lineAt = [&](size_t at) {
    size_t end = text.find('\n', at);
    return text.substr(at, end == std::string_view::npos ? text.size() - at : end - at);
  };
  if (trim(lineAt(0)) != "---") return 0;
  size_t at = lineAt(0).size() + 1;
  size_t close = at;
  while (close < text.size() && trim(lineAt(close)) != "---" && trim(lineAt(close)) != "...") {
    close += lineAt(close).size() + 1;
  }
  if (close >= text.size()) return 0;  // no end: a thematic break, not front matter
  for (; at < close; at += lineAt(at).size() + 1) {
    std::string_view line = lineAt(at);
    size_t colon = line.find(':');
    const char* property = nullptr;
    if (colon != std::string_view::npos) {
      std::string_view key = trim(line.substr(0, colon));
      for (const auto& known : kFrontMatterKeys) {
        if (key == known.first) property = known.second;
      }
    }
    if (property != nullptr) {
      builder.addProperty(property, unquote(trim(line.substr(colon + 1))));
    } else if (!trim(line).empty()) {
      builder.addHiddenText(std::string(trim(line)) + "\n", ENGINE_HIDDEN_MARKUP);
    }
  }
  return std::min(text.size(), close + lineAt(close).size() + 1);
}

// The text of a node's inline children: an image's alt text.
std::string plainText(cmark_node* node) {
  std::string text;
  std::unique_ptr<cmark_iter, void (*)(cmark_iter*)> iter(cmark_iter_new(node), cmark_iter_free);
  for (cmark_event_type event; (event = cmark_iter_next(iter.get())) != CMARK_EVENT_DONE;) {
    cmark_node* current = cmark_iter_get_node(iter.get());
    if (event != CMARK_EVENT_ENTER) continue;
    switch (cmark_node_get_type(current)) {
      case CMARK_NODE_TEXT:
      case CMARK_NODE_CODE:
        text += cmark_node_get_literal(current);
        break;
      case CMARK_NODE_SOFTBREAK:
      case CMARK_NODE_LINEBREAK:
        text += ' ';
        break;
      default:
        break;
    }
  }
  return text;
}

bool isBlock(cmark_node_type type) {
  return type == CMARK_NODE_PARAGRAPH || type == CMARK_NODE_HEADING ||
         type == CMARK_NODE_BLOCK_QUOTE || type == CMARK_NODE_LIST || type == CMARK_NODE_ITEM ||
         type == CMARK_NODE_THEMATIC_BREAK || type == CMARK_NODE_CODE_BLOCK ||
         type == CMARK_NODE_HTML_BLOCK;
}

void walk(cmark_node* document, DocumentBuilder& builder) {
  ItemWriter out(builder);
  std::unique_ptr<cmark_iter, void (*)(cmark_iter*)> iter(cmark_iter_new(document),
                                                          cmark_iter_free);
  for (cmark_event_type event; (event = cmark_iter_next(iter.get())) != CMARK_EVENT_DONE;) {
    cmark_node* node = cmark_iter_get_node(iter.get());
    cmark_node_type type = cmark_node_get_type(node);
    if (isBlock(type)) out.endLine();
    if (event == CMARK_EVENT_EXIT) {
      if (type == CMARK_NODE_LINK) {
        const char* url = cmark_node_get_url(node);
        if (url != nullptr) out.collapsed(url, ENGINE_HIDDEN_LINK_TARGET);
      }
      continue;
    }
    switch (type) {
      case CMARK_NODE_TEXT:
        out.collapsed(cmark_node_get_literal(node), 0);
        break;
      case CMARK_NODE_CODE:
        out.verbatim(cmark_node_get_literal(node), 0);
        break;
      case CMARK_NODE_SOFTBREAK:
        out.collapsed(" ", 0);
        break;
      case CMARK_NODE_LINEBREAK:
        out.lineBreak();
        break;
      case CMARK_NODE_CODE_BLOCK:
        out.verbatim(cmark_node_get_literal(node), 0);
        out.endLine();
        break;
      case CMARK_NODE_HTML_INLINE:
        out.verbatim(cmark_node_get_literal(node), ENGINE_HIDDEN_MARKUP);
        break;
      case CMARK_NODE_HTML_BLOCK:
        out.finish();
        readHtml(cmark_node_get_literal(node), builder, false);
        break;
      case CMARK_NODE_IMAGE: {
        std::string alt = plainText(node);
        if (alt.empty()) {
          std::string_view url =
              cmark_node_get_url(node) != nullptr ? cmark_node_get_url(node) : "";
          alt = std::string(url.substr(url.find_last_of('/') + 1));
        }
        out.object(alt);
        // The alt text is the object's name, not text of its own.
        cmark_iter_reset(iter.get(), node, CMARK_EVENT_EXIT);
        break;
      }
      default:
        break;
    }
  }
  out.finish();
}

}  // namespace

int bidMarkdown(std::string_view, std::string_view fileName) {
  return hasExtension(fileName, {".md", ".markdown", ".mdown", ".mkd"}) ? kBidExtension : kNoBid;
}

void readMarkdown(const Source& source, DocumentBuilder& builder) {
  builder.startSection(ENGINE_SECTION_BODY);
  std::string_view text = source.bytes;
  text.remove_prefix(readFrontMatter(text, builder));
  std::unique_ptr<cmark_node, void (*)(cmark_node*)> document(
      cmark_parse_document(text.data(), text.size(), CMARK_OPT_DEFAULT), cmark_node_free);
  walk(document.get(), builder);
}

}  // namespace readers
