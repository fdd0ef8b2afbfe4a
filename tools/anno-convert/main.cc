// anno-convert: writes the annotation file of what a detector or an entity
// recogniser found, so that its results can be exported, redacted or
// highlighted, without the producer counting UTF-16 units.
#include <getopt.h>

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <iterator>
#include <new>
#include <sstream>
#include <string>
#include <system_error>
#include <vector>

#include "annotation_writer.h"
#include "producer_results.h"
#include "usage.h"

namespace {

// Printed for --help; the option names, format names and defaults here have to be kept in step
// with longOptions, producerNamed and Choice.
const char kUsage[] =
    "Usage: anno-convert --from FORMAT [options] RESULTS.json > ANNOTATIONS.json\n"
    "\n"
    "Writes an annotation file with a redaction or a highlight for every result\n"
    "of a detector or entity recogniser (- reads standard input). Offsets count\n"
    "code points, as the producers write them; each range says so.\n"
    "\n"
    "  -f, --from FORMAT         presidio: analyzer results (entity_type, start, end,\n"
    "                              score)\n"
    "                            spacy: entities (start_char, end_char, label), or a\n"
    "                              document's \"ents\" (start, end, label)\n"
    "                            w3c: Web Annotations with TextPositionSelector or\n"
    "                              TextQuoteSelector targets; the label is the body\n"
    "      --redact TYPES        redact these entity types (comma-separated; all)\n"
    "      --highlight TYPES     highlight these; --redact wins where both name one\n"
    "                            (with neither, every result is redacted)\n"
    "      --min-score X         leave out results scored below X\n"
    "      --style CSS           the style of highlights\n"
    "                            (default: background-color: yellow)\n"
    "  -o, --output FILE         write to FILE (- is standard output)\n"
    "  -h, --help                show this help\n"
    "  -V, --version             show the version\n"
    "\n"
    "Overlapping redactions merge into one, labelled with every type it joins.\n"
    "Exit status: 0 success, 1 the results were refused, 2 usage error.\n";

int usageError(const std::string& message) {
  return annotools::usageError("anno-convert", message);
}

// Appends, so a repeated option adds to its list. Empty names are dropped ("A,,B" gives two), but
// spaces are kept as part of a name.
void addNames(std::vector<std::string>& names, const std::string& list) {
  std::stringstream in(list);
  for (std::string name; std::getline(in, name, ',');)
    if (!name.empty()) names.push_back(name);
}

bool readInput(const std::string& path, std::string& text, std::string& error) {
  if (path == "-") {
    text.assign(std::istreambuf_iterator<char>(std::cin), {});
    return true;
  }
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = "cannot open the file: " + std::generic_category().message(errno);
    return false;
  }
  text.assign(std::istreambuf_iterator<char>(in), {});
  if (in.bad()) error = "cannot read the file";
  return !in.bad();
}

}  // namespace

// Options are checked first, then the whole input is read and converted in memory, and only then
// is the output file opened, so a refused input leaves an existing output file untouched.
int main(int argc, char** argv) {
  // Long options without a short form get values from 0x100 up, above the character codes, so that
  // they cannot clash with the letters in the option string.
  enum { kRedact = 0x100, kHighlight, kMinScore, kStyle };
  static const option longOptions[] = {{"from", required_argument, nullptr, 'f'},
                                       {"redact", required_argument, nullptr, kRedact},
                                       {"highlight", required_argument, nullptr, kHighlight},
                                       {"min-score", required_argument, nullptr, kMinScore},
                                       {"style", required_argument, nullptr, kStyle},
                                       {"output", required_argument, nullptr, 'o'},
                                       {"help", no_argument, nullptr, 'h'},
                                       {"version", no_argument, nullptr, 'V'},
                                       {nullptr, 0, nullptr, 0}};
  // The value-initialised producer is already a valid format (Analyzer), so `from` has to record
  // whether one was really given.
  annoconvert::Producer producer{};
  bool from = false;
  annoconvert::Choice choice;
  std::string output = "-";
  int c;
  // Keeps getopt_long from printing messages of its own. The leading colon in the option string
  // makes it return ':' for a missing value and '?' for an unknown option, so each gets its own
  // message below.
  opterr = 0;
  while ((c = getopt_long(argc, argv, ":f:o:hV", longOptions, nullptr)) != -1) {
    switch (c) {
      case 'f':
        if (!annoconvert::producerNamed(optarg, producer))
          return usageError(std::string("unknown format '") + optarg +
                            "' (presidio, spacy or w3c)");
        from = true;
        break;
      case kRedact:
        addNames(choice.redact, optarg);
        break;
      case kHighlight:
        addNames(choice.highlight, optarg);
        break;
      case kMinScore: {
        char* end = nullptr;
        choice.minScore = std::strtod(optarg, &end);
        // strtod stops at the first character it cannot use: "0.5" ends on the terminator, "0.5x"
        // leaves the x, and "abc" does not move at all; the last two are refused.
        if (end == optarg || *end != 0)
          return usageError(std::string("--min-score takes a number, not '") + optarg + "'");
        break;
      }
      case kStyle:
        choice.style = optarg;
        break;
      case 'o':
        output = optarg;
        break;
      case 'h':
        std::cout << kUsage;
        return 0;
      case 'V':
        std::cout << "anno-convert " << ANNO_VERSION_TEXT << "\n";
        return 0;
      case ':':
        return usageError(std::string("option '") + argv[optind - 1] + "' needs a value");
      default:
        return usageError(std::string("unknown option '") + argv[optind - 1] + "'");
    }
  }
  if (!from) return usageError("no --from FORMAT given");
  // optind now stands at the first argument that is not an option; exactly one must remain.
  if (optind == argc) return usageError("no RESULTS file given");
  if (argc - optind > 1) return usageError("one RESULTS file at a time");
  // writeAnnotations takes two empty lists as naming nothing and would leave every finding out, so
  // the default is set here.
  if (choice.redact.empty() && choice.highlight.empty()) choice.redact.push_back("all");

  std::string input = argv[optind], text, error;
  std::vector<annoconvert::Finding> findings;
  annoconvert::Written written;
  // Reading, parsing and conversion all lie inside the try, before any output is opened, so the
  // message that nothing is written holds.
  try {
    if (!readInput(input, text, error) ||
        !annoconvert::readFindings(text, producer, findings, error)) {
      std::cerr << "anno-convert: " << input << ": " << error << "\n";
      return 1;
    }
    written = annoconvert::writeAnnotations(findings, choice);
  } catch (const std::bad_alloc&) {
    std::cerr << "anno-convert: not enough memory to convert " << input
              << "; nothing is written (give it more memory, or convert a smaller file)\n";
    return 1;
  }
  // Goes to standard error so that redirected JSON stays intact. Merging lowers the redaction
  // count: five results, all to be redacted but one left out, report 3 redactions when two of them
  // merge.
  if (written.leftOut != 0)
    std::cerr << "anno-convert: " << input << ": " << findings.size()
              << " result(s): " << written.redactions << " redaction(s), " << written.highlights
              << " highlight(s), " << written.leftOut
              << " left out (no --redact or --highlight names their type, or below "
                 "--min-score)\n";
  if (output == "-") {
    // Flushed before the test, since a full disk may only show once the buffer is written out.
    std::cout << written.json << std::flush;
    if (std::cout) return 0;
  } else {
    std::ofstream out(output, std::ios::binary);
    // The flush has to happen here: an error while the destructor flushes would go unseen, and the
    // exit status would be 0.
    if (out << written.json && out.flush()) return 0;
  }
  std::cerr << "anno-convert: " << output << ": cannot write the file\n";
  return 1;
}
