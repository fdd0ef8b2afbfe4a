// Bids for the formats that are told apart by their signatures: the zip
// packages of word processors (by the parts they hold), mail (by its
// header block), PDF and the Word 97-2003 compound file.
#include <cstdint>

#include "formats.h"

namespace readers {

namespace {

uint32_t le16(std::string_view bytes, size_t at) {
  return static_cast<uint8_t>(bytes[at]) |
         static_cast<uint32_t>(static_cast<uint8_t>(bytes[at + 1])) << 8;
}

uint32_t le32(std::string_view bytes, size_t at) {
  return le16(bytes, at) | le16(bytes, at + 2) << 16;
}

bool startsWith(std::string_view bytes, std::string_view prefix) {
  return bytes.substr(0, prefix.size()) == prefix;
}

// True when the zip archive `bytes` lists an entry named `name` in its
// central directory (found through the end record in the last 64 KiB).
bool zipHasEntry(std::string_view bytes, std::string_view name) {
  if (!startsWith(bytes, "PK\x03\x04") || bytes.size() < 22) return false;
  size_t lowest = bytes.size() > 65557 ? bytes.size() - 65557 : 0;
  for (size_t end = bytes.size() - 22 + 1; end-- > lowest;) {
    if (bytes.substr(end, 4) != "PK\x05\x06") continue;
    uint32_t entries = le16(bytes, end + 10);
    size_t at = le32(bytes, end + 16);
    for (uint32_t i = 0; i < entries; ++i) {
      if (at + 46 > bytes.size() || bytes.substr(at, 4) != "PK\x01\x02") return false;
      uint32_t nameLength = le16(bytes, at + 28);
      if (at + 46 + nameLength > bytes.size()) return false;
      if (bytes.substr(at + 46, nameLength) == name) return true;
      at += 46 + nameLength + le16(bytes, at + 30) + le16(bytes, at + 32);
    }
    return false;
  }
  return false;
}

// The content of an ODF package's first entry when it is the stored
// `mimetype` the format asks for, else "".
std::string_view odfMimetype(std::string_view bytes) {
  if (!startsWith(bytes, "PK\x03\x04") || bytes.size() < 38) return {};
  if (bytes.substr(30, 8) != "mimetype" || le16(bytes, 26) != 8 || le16(bytes, 8) != 0) return {};
  size_t at = 30 + 8 + le16(bytes, 28);
  size_t size = le32(bytes, 18);
  if (at + size > bytes.size()) return {};
  return bytes.substr(at, size);
}

bool isFieldNameChar(char c) { return c > 32 && c < 127 && c != ':'; }

// Header fields a mail's header block holds and a text rarely starts
// with; `mailOnly` ones hardly occur elsewhere.
struct MailField {
  const char* name;
  bool mailOnly;
};
const MailField kMailFields[] = {
    {"from", true},        {"to", false},         {"cc", false},           {"subject", false},
    {"date", false},       {"message-id", true},  {"mime-version", true},  {"received", true},
    {"return-path", true}, {"reply-to", true},    {"content-type", false}, {"delivered-to", true},
    {"x-mailer", true},    {"in-reply-to", true}, {"references", false},   {"sender", true},
};

const MailField* mailField(std::string_view name) {
  for (const MailField& field : kMailFields) {
    if (equalsNoCase(name, field.name)) return &field;
  }
  return nullptr;
}

}  // namespace

int bidDocx(std::string_view bytes, std::string_view fileName) {
  if (zipHasEntry(bytes, "word/document.xml")) return kBidSignature;
  return hasExtension(fileName, {".docx"}) ? kBidExtension : kNoBid;
}

int bidOdt(std::string_view bytes, std::string_view fileName) {
  if (startsWith(odfMimetype(bytes), "application/vnd.oasis.opendocument.text")) {
    return kBidSignature;
  }
  return hasExtension(fileName, {".odt"}) ? kBidExtension : kNoBid;
}

// A header block: lines "Name: value" (or their folded continuations) up
// to an empty line, at least two of them fields a mail has, one of which
// only a mail has.
int bidMail(std::string_view bytes, std::string_view fileName) {
  int known = 0;
  bool mailOnly = false;
  size_t at = 0;
  for (int line = 0; line < 64 && at < bytes.size(); ++line) {
    size_t end = bytes.find('\n', at);
    std::string_view text = bytes.substr(at, end == std::string_view::npos ? end : end - at);
    if (!text.empty() && text.back() == '\r') text.remove_suffix(1);
    if (text.empty()) break;
    at = end == std::string_view::npos ? bytes.size() : end + 1;
    if (line > 0 && (text[0] == ' ' || text[0] == '\t')) continue;
    size_t colon = 0;
    while (colon < text.size() && isFieldNameChar(text[colon])) ++colon;
    if (colon == 0 || colon == text.size() || text[colon] != ':') {
      known = 0;
      break;
    }
    if (const MailField* field = mailField(text.substr(0, colon))) {
      ++known;
      mailOnly = mailOnly || field->mailOnly;
    }
  }
  if (known >= 2 && mailOnly) return kBidContent;
  return hasExtension(fileName, {".eml"}) ? kBidExtension : kNoBid;
}

int bidPdf(std::string_view bytes, std::string_view fileName) {
  // Readers accept the signature anywhere in the first kilobyte.
  if (bytes.substr(0, 1024).find("%PDF-") != std::string_view::npos) return kBidSignature;
  return hasExtension(fileName, {".pdf"}) ? kBidExtension : kNoBid;
}

// A compound file (the container of Word, Excel and PowerPoint 97-2003)
// holding a WordDocument stream, whose name the directory keeps in UTF-16.
int bidWord97(std::string_view bytes, std::string_view fileName) {
  static const char kWordStream[] = "W\0o\0r\0d\0D\0o\0c\0u\0m\0e\0n\0t\0";
  if (startsWith(bytes, "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1") &&
      (hasExtension(fileName, {".doc", ".dot"}) ||
       bytes.find(std::string_view(kWordStream, sizeof kWordStream - 1)) !=
           std::string_view::npos)) {
    return kBidSignature;
  }
  return hasExtension(fileName, {".doc"}) ? kBidExtension : kNoBid;
}

}  // namespace readers
