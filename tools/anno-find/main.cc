// anno-find: loads a document with the reference engine, matches patterns
// and detectors on its text as the engine numbers it, and writes an
// annotation file of highlights and redactions for anno-export or any
// other consumer of the format.
#include <getopt.h>

#include <cstdio>
#include <fstream>
#include <iostream>
#include <string>

#include "anno/engine.h"
#include "finder.h"

namespace {

const char kUsage[] =
    "Usage: anno-find [options] DOCUMENT\n"
    "\n"
    "Writes an annotation file (JSON) with a highlight or a redaction for every\n"
    "match in DOCUMENT (HTML, Markdown, CSV, plain text, a JSON fixture, ...,\n"
    "found from its content or its name; - reads standard input).\n"
    "Positions count UTF-16 units of the document's text; each range carries\n"
    "the text found as its quote.\n"
    "\n";

const char kUsageEnd[] =
    "      --as FORMAT               read DOCUMENT as FORMAT: text, fixture, html,\n"
    "                                markdown, csv, ... (default: found from its\n"
    "                                content, else its extension)\n"
    "      --encoding NAME           DOCUMENT's text is in NAME (an ICU converter:\n"
    "                                latin1, cp1252, ...; default UTF-8, or UTF-16\n"
    "                                with a byte-order mark)\n"
    "  -o, --output FILE             write to FILE (- is standard output)\n"
    "  -h, --help                    show this help\n"
    "  -V, --version                 show the version\n"
    "\n"
    "Exit status: 0 success, 1 an input was refused, 2 usage error or bad pattern.\n";

int usageError(const std::string& message) {
  std::cerr << "anno-find: " << message << "\n"
            << "Try 'anno-find --help' for more information.\n";
  return 2;
}

// How DOCUMENT is read: --as and --encoding ("" when not given).
struct ReadOptions {
  std::string format, encoding;
};

// The document's annotation file; false with a message.
bool find(const std::string& document, const ReadOptions& read, const annofind::Finder& finder,
          std::string& json, std::string& error) {
  uint64_t doc = 0;
  if (EngineOpenFileFormat(document.c_str(), read.format.c_str(), read.encoding.c_str(), &doc) !=
      ENGINE_OK) {
    std::string why = EngineLastError();
    error = why.compare(0, document.size() + 1, document + ":") == 0 ? why : document + ": " + why;
    return false;
  }
  bool ok = finder.annotate(doc, json, error);
  if (!ok) error = document + ": " + error;
  EngineCloseDocument(doc);
  return ok;
}

}  // namespace

int main(int argc, char** argv) {
  static const option longOptions[] = {ANNO_FIND_LONG_OPTIONS,
                                       {"output", required_argument, nullptr, 'o'},
                                       {"as", required_argument, nullptr, 'r'},
                                       {"encoding", required_argument, nullptr, 'e'},
                                       {"help", no_argument, nullptr, 'h'},
                                       {"version", no_argument, nullptr, 'V'},
                                       {nullptr, 0, nullptr, 0}};
  annofind::Finder finder;
  ReadOptions read;
  std::string output = "-", error;
  int c;
  opterr = 0;
  while ((c = getopt_long(argc, argv, ":o:hV", longOptions, nullptr)) != -1) {
    switch (c) {
      case 'o':
        output = optarg;
        break;
      case 'r':
        read.format = optarg;
        break;
      case 'e':
        read.encoding = optarg;
        break;
      case 'h':
        std::cout << kUsage << annofind::kOptionsHelp << kUsageEnd;
        return 0;
      case 'V':
        std::cout << "anno-find " << ANNO_VERSION_TEXT << "\n";
        return 0;
      case ':':
        return usageError(std::string("option '") + argv[optind - 1] + "' needs a value");
      case '?':
        return usageError(std::string("unknown option '") + argv[optind - 1] + "'");
      default:
        if (!finder.take(c, optarg, error)) return usageError(error);
    }
  }
  if (optind == argc) return usageError("no DOCUMENT given");
  if (argc - optind > 1) return usageError("one DOCUMENT at a time");
  if (finder.empty()) return usageError("nothing to find: give --highlight, --redact or --detect");
  if (!finder.compile(error)) {
    std::cerr << "anno-find: " << error << "\n";
    return 2;
  }

  std::string json;
  if (!find(argv[optind], read, finder, json, error)) {
    std::cerr << "anno-find: " << error << "\n";
    return 1;
  }
  if (output == "-") {
    std::cout << json << std::flush;
    if (std::cout) return 0;
  } else {
    std::ofstream out(output, std::ios::binary);
    if (out << json && out.flush()) return 0;
  }
  std::cerr << "anno-find: " << output << ": cannot write the file\n";
  return 1;
}
