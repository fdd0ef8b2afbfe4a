// anno-find: loads a document with the reference engine, matches patterns
// and detectors on the text a reader sees, and writes an annotation file
// of highlights and redactions for anno-export or any other consumer of
// the format.
#include <getopt.h>

#include <fstream>
#include <iostream>
#include <memory>
#include <string>

#include "anno/export.h"
#include "read_options.h"
#include "shared_options.h"
#include "usage.h"

namespace {

// The help text is in pieces: this one opens it, the option lists of the shared search and reading
// options go in the middle, and kUsageEnd closes it, so an option added to a shared list needs no
// edit here.
const char kUsage[] =
    "Usage: anno-find [options] DOCUMENT\n"
    "\n"
    "Writes an annotation file (JSON) with a highlight or a redaction for every\n"
    "match in DOCUMENT (HTML, Markdown, CSV, plain text, a JSON fixture, ...,\n"
    "found from its content or its name; - reads standard input).\n"
    "The search runs over the text a reader sees, without hidden text and\n"
    "invisible characters; positions count UTF-16 units of the document's text,\n"
    "each range takes in the hidden and invisible positions inside it, and its\n"
    "quote is the document's text of the range.\n"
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

// Puts the program's name on the message; the result is handed straight back as main's exit
// status.
int usageError(const std::string& message) { return annotools::usageError("anno-find", message); }

}  // namespace

int main(int argc, char** argv) {
  // The 'r' and 'e' codes belong to long options alone: the short list ":o:hV" lacks them, so a
  // typed -r or -e is not taken for --as or --encoding. The all-zero entry has to stay last, as
  // getopt_long reads the table up to it.
  static const option longOptions[] = {ANNO_FIND_LONG_OPTIONS,
                                       {"output", required_argument, nullptr, 'o'},
                                       {"as", required_argument, nullptr, 'r'},
                                       {"encoding", required_argument, nullptr, 'e'},
                                       {"help", no_argument, nullptr, 'h'},
                                       {"version", no_argument, nullptr, 'V'},
                                       ANNO_READ_LONG_OPTIONS,
                                       {nullptr, 0, nullptr, 0}};
  annoread::ReadOptions pdfOptions;
  anno::SearchOptions search;
  anno::OpenOptions read;
  std::string output = "-", error;
  int c;
  opterr = 0;
  // The leading ':' makes getopt_long return ':' for a missing argument and '?' for an unknown
  // option; with opterr at 0 it prints nothing itself. Neither code has a case below, so both go
  // to the default branch with the shared options.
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
        std::cout << kUsage << annotools::kSearchOptionsHelp << annoread::kOptionsHelp << kUsageEnd;
        return 0;
      case 'V':
        std::cout << "anno-find " << ANNO_VERSION_TEXT << "\n";
        return 0;
      default:
        // By now getopt_long has moved optind past the option, so argv[optind - 1] is the last
        // word it consumed.
        if (!annotools::takeSharedOption(c, argv[optind - 1], optarg, pdfOptions, search, error))
          return usageError(error);
    }
  }
  // getopt_long leaves optind at the first operand, so argc - optind is the number of documents
  // given.
  if (optind == argc) return usageError("no DOCUMENT given");
  if (argc - optind > 1) return usageError("one DOCUMENT at a time");
  if (search.searches.empty())
    return usageError("nothing to find: give --highlight, --redact or --detect");
  // The patterns are checked before the document is opened, so a bad one ends with status 2
  // without the cost of loading anything.
  if (!anno::checkSearches(search, error)) {
    std::cerr << "anno-find: " << error << "\n";
    return 2;
  }
  const std::string document = argv[optind];
  // Applied after the loop, so the reading options reach `read` wherever they stood on the command
  // line, and before open, which takes `read`.
  pdfOptions.apply(read);
  anno::Diagnostic why;
  std::string json;
  std::unique_ptr<anno::Session> session = anno::Session::open(document, read, why);
  // The test stops at a null session, so findAnnotations runs on an opened one only; either
  // failure is explained by `why`.
  if (session == nullptr || !session->findAnnotations(search, json, why)) {
    if (why.codeName == "ANERR_ALLOCFAILED")
      std::cerr << "anno-find: not enough memory to search " << document
                << "; nothing is written (give it more memory, or search a smaller document)\n";
    else
      std::cerr << "anno-find: " << why.text() << "\n";
    return 1;
  }
  if (output == "-") {
    std::cout << json << std::flush;
    if (std::cout) return 0;
  } else {
    // The file is opened, and so truncated, only once the search has succeeded: a refused document
    // leaves an existing output file as it was.
    std::ofstream out(output, std::ios::binary);
    // The flush is part of the test because a full disk may show only when the buffered bytes are
    // written out.
    if (out << json && out.flush()) return 0;
  }
  // Both branches return 0 on success, so control gets here only after a failed write.
  std::cerr << "anno-find: " << output << ": cannot write the file\n";
  return 1;
}
