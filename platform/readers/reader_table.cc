// The one place where formats are registered. A format this build
// recognises but does not read has a null read: it is refused by name
// rather than read as something it is not.
#include "reader_table.h"

#include <iterator>

#include "formats.h"

namespace readers {

namespace {

const Reader kReaders[] = {
    // name, what, bid, read, text, listed[, declaredEncoding]
    {"docx", "a Word document (docx)", bidDocx, readDocx, false, true},
    {"odt", "an OpenDocument text (odt)", bidOdt, readOdt, false, true},
    {"html", "an HTML page", bidHtml, readHtmlSource, true, true, htmlDeclaredEncoding},
    {"markdown", "a Markdown text", bidMarkdown, readMarkdown, true, true},
    {"eml", "an e-mail message", bidMail, readMail, false, true},
    {"csv", "a CSV table", bidCsv, readCsv, true, true},
    {"text", "plain text", bidText, readText, true, true},
    {"fixture", "an engine fixture", bidFixture, readFixture, false, false},
    {"pdf", "a PDF document", bidPdf, readPdf, false, true},
    {"doc", "a Word 97-2003 document", bidWord97, nullptr, false, false},
};

}  // namespace

const Reader* readerAt(size_t index) {
  return index < std::size(kReaders) ? &kReaders[index] : nullptr;
}

const Reader* readerNamed(std::string_view name) {
  for (const Reader& reader : kReaders) {
    if (name == reader.name) return &reader;
  }
  return nullptr;
}

const Reader& bestReader(std::string_view bytes, std::string_view fileName) {
  const Reader* best = readerNamed("text");
  int bestBid = kNoBid;
  for (const Reader& reader : kReaders) {
    int bid = reader.bid(bytes, fileName);
    if (bid > bestBid) {
      best = &reader;
      bestBid = bid;
    }
  }
  return *best;
}

std::string readableFormats() {
  std::string list;
  for (const Reader& reader : kReaders) {
    if (reader.read == nullptr || !reader.listed) continue;
    if (!list.empty()) list += ", ";
    list += reader.name;
  }
  return list;
}

}  // namespace readers
