// engine-dump: loads documents with the reference engine and prints their
// structure, to check a fixture or a text file before tests or exports use
// it: every section with its type, and every item with its id, kind,
// character positions and a text excerpt.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "anno/engine.h"
#include "anno/nuk/utf8_encoder.h"

namespace {

// Counted in UTF-16 units, so a surrogate pair uses two of them.
constexpr size_t kExcerptUnits = 40;

// Goes to standard output when asked for with --help, and to standard error after a usage error.
const char kUsage[] =
    "usage: engine-dump [-s|--summary] FILE...\n"
    "Prints the sections and items of each document as the reference engine\n"
    "loads it, in the format its content or its name shows (a JSON fixture\n"
    "when its first non-blank character is '{', HTML, Markdown, CSV, ...,\n"
    "else UTF-8 text); \"-\" reads standard input.\n"
    "\n"
    "  -s, --summary  print the sections only\n"
    "  -h, --help     print this help\n"
    "  -V, --version  print the version\n"
    "\n"
    "Exit status: 0 all documents loaded, 1 a document was refused, 2 usage "
    "error.\n";

// The first units of a text as a quoted, escaped UTF-8 excerpt.
std::string excerpt(const uint16_t* text, uint32_t units) {
  std::string out = "\"";
  uint32_t shown = units < kExcerptUnits ? units : kExcerptUnits;
  for (uint32_t i = 0; i < shown; ++i) {
    uint32_t c = text[i];
    // The look-ahead is bounded by units, not shown, so a pair that straddles the cut is still
    // printed whole: with its halves at 39 and 40, both are read.
    bool pair = c >= 0xD800 && c <= 0xDBFF && i + 1 < units && text[i + 1] >= 0xDC00 &&
                text[i + 1] <= 0xDFFF;
    if (pair) {
      // D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600. The ++i consumes the low half,
      // so the loop does not meet it again as a lone surrogate.
      nuk::UTF8Encoder::appendCodePoint(&out,
                                        0x10000 + ((c - 0xD800) << 10) + (text[++i] - 0xDC00));
    } else if (c == '\n') {
      out += "\\n";
    } else if (c == '\r') {
      out += "\\r";
    } else if (c == '\t') {
      out += "\\t";
    } else if (c == '\f') {
      out += "\\f";
    } else if (c == '"' || c == '\\') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c < 0x20 || (c >= 0xD800 && c <= 0xDFFF)) {
      char escape[8];
      std::snprintf(escape, sizeof escape, "\\u%04X", static_cast<unsigned>(c));
      out += escape;
    } else {
      nuk::UTF8Encoder::appendCodePoint(&out, c);
    }
  }
  out += '"';
  if (shown < units) out += "...";
  return out;
}

// The range includes both ends: firstPos 10 with 5 chars gives "10-14". An item without characters
// gets an empty column.
std::string positions(const ENGINEITEM& item) {
  if (item.chars == 0) return "";
  if (item.chars == 1) return std::to_string(item.firstPos);
  return std::to_string(item.firstPos) + "-" + std::to_string(item.firstPos + item.chars - 1);
}

// The item's kind and what goes with it.
std::string describe(uint64_t doc, const ENGINEITEM& item, std::string* detail) {
  char hex[16];
  switch (item.type) {
    case 7:
      *detail = excerpt(item.text, item.chars);
      // All ones in value[2] means there is no second value to show.
      if (item.value[2] != 0xFFFFFFFFu) {
        std::snprintf(hex, sizeof hex, "0x%08X", item.value[2]);
        *detail += std::string("  second ") + hex;
      }
      return item.hidden ? "text hidden" : "text";
    case 0:
      // Returns with detail left empty, so the line ends after the positions.
      if (item.value[0] != 1) return "break";
      *detail = "U+FFFC";
      // The name is read only after the call succeeded, since the && stops before *name otherwise.
      if (const char* name = nullptr;
          EngineGetObjectName(doc, item.itemId, &name) == ENGINE_OK && *name != '\0') {
        *detail += "  name \"" + std::string(name) + "\"";
      }
      return "object";
    case 66:
    case 68:
      std::snprintf(hex, sizeof hex, "0x%08X", item.value[0]);
      *detail = hex;
      return item.type == 66 ? "tag start" : "tag end";
    // Both types share one kind, so the number goes into the detail to tell them apart.
    case 240:
    case 241:
      *detail = std::to_string(item.type);
      return "invisible";
    // An unlisted type is still printed, by number, rather than dropped.
    default:
      return "type " + std::to_string(item.type);
  }
}

// Prints one document; false when the engine refused it.
bool dump(const char* path, bool summary) {
  uint64_t doc = 0;
  if (EngineOpenFile(path, &doc) != ENGINE_OK) {
    std::fprintf(stderr, "engine-dump: %s\n", EngineLastError());
    return false;
  }
  uint32_t sections = 0;
  EngineSectionCount(doc, &sections);
  // The heading shows the total before any section line, so the sections are gone through twice.
  // The sum is 64 bits wide because each section's count alone may fill 32.
  uint64_t total = 0;
  for (uint32_t s = 0; s < sections; ++s) {
    uint32_t type, items, chars;
    EngineSectionInfo(doc, s, &type, &items, &chars);
    total += chars;
  }
  std::printf("== %s: %u section%s, %llu positions\n", path, sections, sections == 1 ? "" : "s",
              static_cast<unsigned long long>(total));
  // Running start of each section: with sections of 10 and 5 positions, they start at 0 and 10.
  uint64_t firstPos = 0;
  for (uint32_t s = 0; s < sections; ++s) {
    uint32_t type, items, chars;
    EngineSectionInfo(doc, s, &type, &items, &chars);
    std::printf("section %u: type %u, %u item%s, %u positions from %llu\n", s, type, items,
                items == 1 ? "" : "s", chars, static_cast<unsigned long long>(firstPos));
    firstPos += chars;
    for (uint32_t i = 0; !summary && i < items; ++i) {
      ENGINEITEM item;
      // The item's address holds the section in the upper 16 bits and the index in the lower:
      // section 2, item 5 is 0x00020005. An item that cannot be read is skipped and the rest still
      // print.
      if (EngineGetItem(doc, (s << 16) | i, &item) != ENGINE_OK) continue;
      std::string detail;
      std::string kind = describe(doc, item, &detail);
      char line[64];
      // Only the fixed columns go through the 64-byte buffer; the detail, which may be much
      // longer, is appended to a string.
      std::snprintf(line, sizeof line, "  0x%08X  %-11s  %-11s  ", item.itemId, kind.c_str(),
                    positions(item).c_str());
      std::string text = line + detail;
      // Removes the column padding left at the end when there is no detail.
      text.erase(text.find_last_not_of(' ') + 1);
      std::printf("%s\n", text.c_str());
    }
  }
  EngineCloseDocument(doc);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  bool summary = false;
  bool optionsEnded = false;
  std::vector<const char*> files;
  for (int i = 1; i < argc; ++i) {
    const char* arg = argv[i];
    // A lone "-" counts as a file, and so does everything after "--", even if it starts with a
    // dash.
    if (optionsEnded || arg[0] != '-' || arg[1] == '\0') {
      files.push_back(arg);
    } else if (std::strcmp(arg, "--") == 0) {
      optionsEnded = true;
    } else if (std::strcmp(arg, "-h") == 0 || std::strcmp(arg, "--help") == 0) {
      std::fputs(kUsage, stdout);
      return 0;
    } else if (std::strcmp(arg, "-s") == 0 || std::strcmp(arg, "--summary") == 0) {
      summary = true;
    } else if (std::strcmp(arg, "-V") == 0 || std::strcmp(arg, "--version") == 0) {
      std::printf("engine-dump %s\n", ANNO_VERSION_TEXT);
      return 0;
    } else {
      // Files are loaded only after all arguments are parsed, so a bad option stops the run before
      // any document is opened.
      std::fprintf(stderr, "engine-dump: unknown option '%s'\n%s", arg, kUsage);
      return 2;
    }
  }
  if (files.empty()) {
    std::fprintf(stderr, "engine-dump: no FILE given\n%s", kUsage);
    return 2;
  }
  bool ok = true;
  // dump comes first in the &&, so a refused document does not keep later ones from printing, yet
  // ok stays false for the exit status.
  for (const char* file : files) ok = dump(file, summary) && ok;
  return ok ? 0 : 1;
}
