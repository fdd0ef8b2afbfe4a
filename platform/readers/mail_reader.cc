// The e-mail reader (RFC 5322 with MIME, through GMime): the header fields
// where names and addresses live (From, To, Cc, Bcc, Reply-To, Subject,
// Date) as a section of their own, RFC 2047 decoded; then the body, every
// text part decoded from its transfer encoding and charset, an HTML part
// through the HTML reader; every other part an object named by its file
// name, a text attachment an object followed by its text; a nested message
// read the same way, its headers and body sections of their own.
//
// A message the parser could only read in part (a multipart without a
// boundary, nesting beyond its limit, a conflicting header) is refused:
// what it would skip might hold what is to be redacted.
#include <gmime/gmime.h>

#include <cerrno>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

#include "formats.h"
#include "html_reader.h"

namespace readers {

namespace {

// The header fields read, in the order the section shows them.
constexpr const char* kFields[] = {"From", "To", "Cc", "Bcc", "Reply-To", "Subject", "Date"};

// A nested message or multipart deeper than this is refused.
constexpr int kMaxDepth = 32;

struct Unref {
  void operator()(void* object) const { g_object_unref(object); }
};
template <class T>
using Ref = std::unique_ptr<T, Unref>;

struct FreeOptions {
  void operator()(GMimeParserOptions* options) const { g_mime_parser_options_free(options); }
};

// The first problem after which the parser skips or reinterprets content.
struct ParserTrouble {
  std::string what;
  gint64 offset = -1;
};

void onParserWarning(gint64 offset, GMimeParserWarning code, const gchar* item, gpointer data) {
  const char* what = nullptr;
  switch (code) {
    case GMIME_CRIT_INVALID_HEADER_NAME:
      what = "an invalid header name";
      break;
    case GMIME_CRIT_CONFLICTING_HEADER:
      what = "conflicting header fields";
      break;
    case GMIME_CRIT_CONFLICTING_PARAMETER:
      what = "conflicting header parameters";
      break;
    case GMIME_CRIT_MULTIPART_WITHOUT_BOUNDARY:
      what = "a multipart without a boundary";
      break;
    case GMIME_CRIT_NESTING_OVERFLOW:
      what = "MIME parts nested too deep";
      break;
    case GMIME_CRIT_PART_WITHOUT_HEADERS_OR_CONTENT:
      what = "a MIME part without headers or content";
      break;
    default:
      return;
  }
  auto* trouble = static_cast<ParserTrouble*>(data);
  if (!trouble->what.empty()) return;
  trouble->what = what;
  if (item != nullptr && *item != 0) trouble->what += std::string(" (") + item + ")";
  trouble->offset = offset;
}

bool sameName(std::string_view a, std::string_view b) {
  return a.size() == b.size() && g_ascii_strncasecmp(a.data(), b.data(), a.size()) == 0;
}

class MailWalker {
 public:
  explicit MailWalker(DocumentBuilder& builder) : builder_(builder) {}

  void message(GMimeMessage* message, const std::string& path, int depth);

 private:
  void part(GMimeObject* object, const std::string& path, int depth);
  void leaf(GMimePart* part, const std::string& path);
  void bodySection() {
    if (inBody_) return;
    builder_.startSection(ENGINE_SECTION_BODY);
    inBody_ = true;
  }
  // The decoded bytes of `part` in UTF-8.
  std::string decodedText(GMimePart* part, const std::string& label);
  void addLines(std::string_view utf8);

  DocumentBuilder& builder_;
  bool inBody_ = false;
};

std::string labelOf(GMimeObject* object, const std::string& path) {
  GMimeContentType* type = g_mime_object_get_content_type(object);
  std::string label = "MIME entity " + path;
  if (type != nullptr) {
    label += std::string(" (") + g_mime_content_type_get_media_type(type) + "/" +
             g_mime_content_type_get_media_subtype(type) + ")";
  }
  return label;
}

void MailWalker::message(GMimeMessage* message, const std::string& path, int depth) {
  if (depth > kMaxDepth) throw LoadError(path + ": messages nested too deep");
  builder_.startSection(ENGINE_SECTION_MAIL_HEADERS);
  inBody_ = false;
  GMimeHeaderList* headers = g_mime_object_get_header_list(GMIME_OBJECT(message));
  const int count = g_mime_header_list_get_count(headers);
  for (const char* field : kFields) {
    for (int i = 0; i < count; ++i) {
      GMimeHeader* header = g_mime_header_list_get_header_at(headers, i);
      const char* value = g_mime_header_get_value(header);
      if (!sameName(g_mime_header_get_name(header), field) || value == nullptr) continue;
      std::string line = std::string(field) + ": " + value + "\n";
      if (!g_utf8_validate(line.data(), static_cast<gssize>(line.size()), nullptr)) {
        throw LoadError(path + ": the " + field +
                        " header is not valid text in any charset it names");
      }
      builder_.addText(line);
    }
  }
  GMimeObject* body = g_mime_message_get_mime_part(message);
  if (body != nullptr) part(body, path.empty() ? "1" : path + ".1", depth + 1);
}

void MailWalker::part(GMimeObject* object, const std::string& path, int depth) {
  if (depth > kMaxDepth) throw LoadError(labelOf(object, path) + ": parts nested too deep");
  if (GMIME_IS_MULTIPART(object)) {
    GMimeMultipart* multipart = GMIME_MULTIPART(object);
    const int count = g_mime_multipart_get_count(multipart);
    for (int i = 0; i < count; ++i) {
      part(g_mime_multipart_get_part(multipart, i), path + "." + std::to_string(i + 1), depth + 1);
    }
  } else if (GMIME_IS_MESSAGE_PART(object)) {
    GMimeMessage* nested = g_mime_message_part_get_message(GMIME_MESSAGE_PART(object));
    if (nested != nullptr) message(nested, path, depth + 1);
    inBody_ = false;  // what follows is the outer message's again
  } else if (GMIME_IS_PART(object)) {
    leaf(GMIME_PART(object), path);
  }
}

void MailWalker::leaf(GMimePart* part, const std::string& path) {
  GMimeObject* object = GMIME_OBJECT(part);
  GMimeContentType* type = g_mime_object_get_content_type(object);
  const bool text = type != nullptr && g_mime_content_type_is_type(type, "text", "*");
  const bool html = text && g_mime_content_type_is_type(type, "text", "html");
  const char* fileName = g_mime_part_get_filename(part);
  const bool attachment = g_mime_part_is_attachment(part) || (fileName != nullptr && *fileName);
  bodySection();
  if (attachment || !text) {
    std::string name = fileName != nullptr ? fileName : "";
    if (name.empty() && type != nullptr) {
      char* mime = g_mime_content_type_get_mime_type(type);
      name = mime;
      g_free(mime);
    }
    builder_.addObject(name);
  }
  if (!text) return;
  const std::string label = labelOf(object, path);
  std::string utf8 = decodedText(part, label);
  if (html) {
    readHtml(utf8, builder_);
  } else {
    addLines(utf8);
  }
}

std::string MailWalker::decodedText(GMimePart* part, const std::string& label) {
  GMimeDataWrapper* content = g_mime_part_get_content(part);
  if (content == nullptr) return {};
  Ref<GMimeStream> out(g_mime_stream_mem_new());
  if (g_mime_data_wrapper_write_to_stream(content, out.get()) < 0) {
    throw LoadError(label + ": its content cannot be decoded");
  }
  GByteArray* bytes = g_mime_stream_mem_get_byte_array(GMIME_STREAM_MEM(out.get()));
  std::string_view raw(reinterpret_cast<const char*>(bytes->data), bytes->len);
  const char* declared = g_mime_object_get_content_type_parameter(GMIME_OBJECT(part), "charset");
  const char* charset = declared != nullptr ? g_mime_charset_canon_name(declared) : nullptr;
  const bool ascii = charset == nullptr || g_ascii_strcasecmp(charset, "us-ascii") == 0;
  if (ascii || g_ascii_strcasecmp(charset, "utf-8") == 0) {
    if (g_utf8_validate(raw.data(), static_cast<gssize>(raw.size()), nullptr)) {
      return std::string(raw);
    }
    // Undeclared 8-bit text: every byte is a Latin-1 character, so nothing
    // is lost; declared UTF-8 that is not is refused below.
    if (ascii) charset = "iso-8859-1";
  }
  iconv_t converter = g_mime_iconv_open("UTF-8", charset);
  if (converter == reinterpret_cast<iconv_t>(-1)) {
    throw LoadError(label + ": unknown charset \"" + (declared ? declared : charset) + "\"");
  }
  std::string utf8(raw.size() * 2 + 16, '\0');
  char* in = const_cast<char*>(raw.data());
  size_t inLeft = raw.size();
  size_t done = 0;
  for (;;) {
    char* out8 = utf8.data() + done;
    size_t outLeft = utf8.size() - done;
    size_t rc = g_mime_iconv(converter, &in, &inLeft, &out8, &outLeft);
    done = utf8.size() - outLeft;
    if (rc != static_cast<size_t>(-1)) break;
    if (errno == E2BIG) {
      utf8.resize(utf8.size() * 2);
      continue;
    }
    g_mime_iconv_close(converter);
    throw LoadError(label + ": byte " + std::to_string(raw.size() - inLeft) +
                    " is not text in its charset " + (declared ? declared : charset));
  }
  g_mime_iconv_close(converter);
  utf8.resize(done);
  return utf8;
}

// One text item per line, CR LF read as a line feed; the part's last line
// ends with one too (the line break before a boundary is the boundary's).
void MailWalker::addLines(std::string_view utf8) {
  std::string line;
  size_t at = 0;
  while (at < utf8.size()) {
    size_t end = utf8.find('\n', at);
    std::string_view piece =
        utf8.substr(at, end == std::string_view::npos ? std::string_view::npos : end - at);
    if (!piece.empty() && piece.back() == '\r') piece.remove_suffix(1);
    line.assign(piece);
    line += '\n';
    builder_.addText(line);
    at = end == std::string_view::npos ? utf8.size() : end + 1;
  }
}

}  // namespace

void readMail(const Source& source, DocumentBuilder& builder) {
  static std::once_flag init;
  std::call_once(init, [] { g_mime_init(); });
  Ref<GMimeStream> stream(
      g_mime_stream_mem_new_with_buffer(source.bytes.data(), source.bytes.size()));
  Ref<GMimeParser> parser(g_mime_parser_new_with_stream(stream.get()));
  std::unique_ptr<GMimeParserOptions, FreeOptions> options(g_mime_parser_options_new());
  ParserTrouble trouble;
  g_mime_parser_options_set_warning_callback(options.get(), onParserWarning, &trouble);
  Ref<GMimeMessage> message(g_mime_parser_construct_message(parser.get(), options.get()));
  if (!trouble.what.empty() || message == nullptr) {
    std::string where = trouble.offset >= 0 ? "byte " + std::to_string(trouble.offset) + ": " : "";
    throw LoadError("message: " + where +
                    (trouble.what.empty() ? std::string("no header block") : trouble.what) +
                    "; refused, as part of its content could not be read");
  }
  MailWalker(builder).message(message.get(), "", 0);
}

}  // namespace readers
