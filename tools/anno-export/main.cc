// anno-export: the reference export filter. It loads a document with the
// reference engine, imports annotation files, and writes the document with
// its annotations applied as html, text or a trace; --check only imports and
// reports; --out-dir/--manifest export many documents (batch.h);
// --highlight, --redact and --detect add the hits of a search.
#include <getopt.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <new>
#include <string>
#include <utility>
#include <vector>

#include "anno/anno.h"
#include "anno/export.h"
#include "anno/export_batch.h"
#include "read_options.h"
#include "shared_options.h"
#include "usage.h"

using anno::Format;

namespace {

// Command line front end: parses the options, checks which of them fit together, fills in defaults
// and hands the work to the library. exportMain runs in a fixed order: the option loop, the checks
// across options, the choice of format and colour, the check of the searches, the style table,
// then either runBatch for many documents or runJob for one. Both paths read the same JobSettings,
// and the loop also builds a key string from the options that shape a job's output, which only the
// batch path uses. The returned number is the exit status: 2 for a bad command line or search, 1
// for a refused input, otherwise what the run reports.
const char kUsage[] =
    "Usage: anno-export [options] DOCUMENT [ANNOTATIONS.json ...]\n"
    "       anno-export [options] --out-dir DIR [--jobs N] DOCUMENT ...\n"
    "       anno-export [options] --out-dir DIR --manifest FILE [--shard I/N] [--resume]\n"
    "\n"
    "Writes DOCUMENT (HTML, Markdown, CSV, plain text, a JSON fixture, ...,\n"
    "found from its content or its name; - reads standard input) with the\n"
    "annotations of the given files applied.\n"
    "\n"
    "  -f, --format html|text|trace|json|pdf\n"
    "                                output format (default: from the extension\n"
    "                                of -o FILE: .html/.htm, .txt, .trace, .json,\n"
    "                                .pdf; html for a name without one (another\n"
    "                                is refused), text for standard output)\n"
    "  -o, --output FILE             write to FILE (- is standard output)\n"
    "      --as FORMAT               read DOCUMENT as FORMAT: text, fixture, html,\n"
    "                                markdown, csv, ... (default: found from its\n"
    "                                content, else its extension)\n"
    "      --plain                   the same as --as text\n"
    "      --encoding NAME           DOCUMENT's text is in NAME (an ICU converter:\n"
    "                                latin1, cp1252, ...; default UTF-8, or UTF-16\n"
    "                                with a byte-order mark)\n"
    "      --tags                    also build annotations from the document's tags\n"
    "      --styles FILE.json        a shared highlight style table\n"
    "      --check                   import and report only; write no document\n"
    "      --keep-going              report every refused file; export despite\n"
    "                                warnings of files without redactions\n"
    "      --strict                  refuse files with notices too (an unknown\n"
    "                                member, a moved quote, a misspelt style)\n"
    "      --show-hidden             write hidden text (tracked deletions, hidden\n"
    "                                runs, field codes, ...), marked as such\n"
    "      --color=auto|always|never\n"
    "                                ANSI colours in the text format: on a terminal\n"
    "                                (default, unless NO_COLOR is set), always, never\n"
    "      --unit utf16|codepoint|utf8\n"
    "                                how positions of the files count when they do\n"
    "                                not say (default utf16)\n"
    "      --page-size a4|letter     the sheets of the pdf format (default: a4);\n"
    "                                a PDF input keeps its own page sizes\n"
    "      --bates PREFIX[:START]    stamp every pdf sheet PREFIX000001 (or from\n"
    "                                START), numbering on across a batch\n"
    "      --footer TEXT             a line at the foot of every pdf sheet\n"
    "\n"
    "Searches, whose hits are imported after the files:\n";

// After the search options.
const char kUsageBatch[] =
    "\n"
    "Batch (many documents; each line on standard error says IN -> OUT):\n"
    "  -a, --annotations FILE        import FILE into every document\n"
    "      --out-dir DIR             write each DOCUMENT to DIR/PATH/NAME.html (or\n"
    "                                .txt, .trace, .json): PATH/NAME is its path below\n"
    "                                the root, its last extension replaced. Its\n"
    "                                companion NAME.annotations.json is imported when\n"
    "                                present, NAME with and without its last extension\n"
    "                                (one that is no regular file refuses the document).\n"
    "                                Two documents with one output are refused\n"
    "      --root DIR                the root of the output paths (default: the\n"
    "                                documents' common folder; the manifest's folder)\n"
    "  -j, --jobs N                  export N documents at a time\n"
    "      --manifest FILE           take the jobs of FILE, one JSON object a line:\n"
    "                                {\"document\": \"a/report.txt\", \"annotations\":\n"
    "                                [\"a/report.json\"], \"format\": \"html\", \"detect\":\n"
    "                                \"email\"}; members as the long options (output,\n"
    "                                relative to DIR, too); paths relative to FILE\n"
    "      --shard I/N               run every N-th job from the I-th (I from 0)\n"
    "      --results FILE            write a JSON line per job to FILE (default:\n"
    "                                DIR/results.jsonl, DIR/results-I-of-N.jsonl)\n"
    "      --resume                  skip a job whose inputs and options hash as its\n"
    "                                record in the results says, and whose output is there\n"
    "  -h, --help                    show this help\n"
    "  -V, --version                 show the version\n"
    "\n"
    "Exit status: 0 success, 1 an input was refused (in a batch: a job failed, the\n"
    "others are done), 2 usage error, bad pattern, bad manifest or two jobs with\n"
    "one output (nothing is run).\n"
    "Colours in the text format follow the terminal; NO_COLOR turns them off\n"
    "(--color=always turns them on).\n";

int usageError(const std::string& message) { return annotools::usageError("anno-export", message); }

// The batch options: they choose and schedule the jobs, and have no part in
// what a job writes (so none is in the hash of a job's inputs).
// Above the search options (0x100) and the reading options (0x200).
enum BatchOption { kRoot = 0x300, kManifest, kShard, kResume, kResults };
// The output's own options, above the batch options.
enum OutputOption { kColor = 0x400 };

// When the text format is coloured: --color's WHEN.
enum class ColorWhen { Auto, Always, Never };

// Says whether an option only schedules jobs, which keeps it out of the key: going from --jobs 4
// to --jobs 8 leaves the key as it was. A new scheduling option must be listed here, or changing
// it would alter the key of every job and --resume would no longer recognise finished work.
bool isBatchControl(int c) {
  return c == 'd' || c == 'j' || c == kRoot || c == kManifest || c == kShard || c == kResume ||
         c == kResults;
}

// "I/N" with 0 <= I < N.
bool parseShard(const char* text, unsigned& shard, unsigned& shards) {
  // For 2/8 the first strtol stops at the slash, giving 2, and the second must use up the rest,
  // giving 8. Input such as /8, 2/, 8/8 or 2/8x is refused.
  char *slash = nullptr, *end = nullptr;
  long i = std::strtol(text, &slash, 10);
  if (slash == text || *slash != '/') return false;
  long n = std::strtol(slash + 1, &end, 10);
  if (end == slash + 1 || *end != 0 || i < 0 || n < 1 || i >= n || n > 1000000) return false;
  // The outputs are written only once everything has passed, so a refused text leaves the caller's
  // settings alone.
  shard = static_cast<unsigned>(i);
  shards = static_cast<unsigned>(n);
  return true;
}

int exportMain(int argc, char** argv) {
  // The last field is the code the switch below tests. Many of these letters, such as t or d, are
  // only codes: the short options are just those in the string given to getopt_long. Options with
  // neither use the enum values, which lie above any character. The entry of zeros must stay last,
  // as it ends the table.
  static const option longOptions[] = {{"format", required_argument, nullptr, 'f'},
                                       {"output", required_argument, nullptr, 'o'},
                                       {"tags", no_argument, nullptr, 't'},
                                       {"styles", required_argument, nullptr, 's'},
                                       {"check", no_argument, nullptr, 'c'},
                                       {"keep-going", no_argument, nullptr, 'k'},
                                       {"strict", no_argument, nullptr, 'S'},
                                       {"show-hidden", no_argument, nullptr, 'H'},
                                       {"unit", required_argument, nullptr, 'U'},
                                       {"annotations", required_argument, nullptr, 'a'},
                                       {"out-dir", required_argument, nullptr, 'd'},
                                       {"jobs", required_argument, nullptr, 'j'},
                                       {"as", required_argument, nullptr, 'r'},
                                       {"plain", no_argument, nullptr, 'p'},
                                       {"page-size", required_argument, nullptr, 'P'},
                                       {"bates", required_argument, nullptr, 'B'},
                                       {"footer", required_argument, nullptr, 'F'},
                                       {"root", required_argument, nullptr, kRoot},
                                       {"manifest", required_argument, nullptr, kManifest},
                                       {"shard", required_argument, nullptr, kShard},
                                       {"resume", no_argument, nullptr, kResume},
                                       {"results", required_argument, nullptr, kResults},
                                       {"encoding", required_argument, nullptr, 'e'},
                                       {"color", required_argument, nullptr, kColor},
                                       {"help", no_argument, nullptr, 'h'},
                                       {"version", no_argument, nullptr, 'V'},
                                       ANNO_FIND_LONG_OPTIONS,
                                       ANNO_READ_LONG_OPTIONS,
                                       {nullptr, 0, nullptr, 0}};
  // Reading options are gathered here during the loop and copied into the job settings once it is
  // over.
  annoread::ReadOptions pdfOptions;
  anno::JobSettings options;
  // A reference into the job settings, so search options taken by the shared parser land directly
  // in what the jobs read.
  anno::SearchOptions& search = options.search;
  std::string error;
  bool formatGiven = false;
  ColorWhen color = ColorWhen::Auto;
  // A single dash means standard output and also serves as the sign that no -o was given; the
  // checks after the loop rely on that.
  std::string output = "-", stylesPath, outDir, manifest;
  std::vector<std::string> shared;
  // Zero means --jobs was not given; the option itself accepts nothing below 1.
  long jobs = 0;
  anno::BatchRequest settings;
  // The options as given, but the batch's own: part of each job's hash.
  std::string key = std::string("anno-export ") + ANVersion();
  int c;
  // Keeps getopt_long from printing its own messages. Together with the leading colon in the
  // option string, a missing argument comes back as a colon and an unknown option as a question
  // mark, and both end in the default case.
  opterr = 0;
  while ((c = getopt_long(argc, argv, ":f:o:a:j:hV", longOptions, nullptr)) != -1) {
    if (!isBatchControl(c))
      key += "\n" + std::to_string(c) + "=" + (optarg != nullptr ? optarg : "");
    switch (c) {
      case 'f':
        if (!anno::formatFromName(optarg, options.render.format))
          return usageError(std::string("unknown format '") + optarg +
                            "' (html, text, trace, json or pdf)");
        formatGiven = true;
        break;
      case 'o':
        output = optarg;
        break;
      // Writes the same field as --as, so whichever of the two comes last on the command line
      // wins.
      case 'p':
        options.open.format = "text";
        break;
      case 'r':
        // Unknown reader names are refused here, before any document is opened, with the list of
        // names this build knows.
        if (!anno::isReaderName(optarg)) {
          return usageError(std::string("unknown format '") + optarg +
                            "' for --as (this build reads " + anno::readerNames() + ")");
        }
        options.open.format = optarg;
        break;
      case 'e':
        options.open.encoding = optarg;
        break;
      case 'P':
        // Both names are compared exactly, so A4 in capitals is refused instead of falling back to
        // a default.
        if (std::strcmp(optarg, "a4") != 0 && std::strcmp(optarg, "letter") != 0)
          return usageError(std::string("--page-size takes a4 or letter, not '") + optarg + "'");
        options.render.letter = std::strcmp(optarg, "letter") == 0;
        break;
      case 'B': {
        std::string value = optarg;
        // The last colon splits the value, so a prefix may contain colons if a start follows:
        // A:B:7 gives prefix A:B and start 7. Without any colon the whole value is the prefix and
        // the start keeps its default. A:B is refused, because B is not a number.
        size_t colon = value.rfind(':');
        options.render.batesPrefix = value.substr(0, colon);
        if (colon != std::string::npos) {
          char* end = nullptr;
          const char* start = optarg + colon + 1;
          options.render.batesStart = std::strtoull(start, &end, 10);
          // An empty start and trailing characters are refused. The minus sign needs its own test,
          // as strtoull accepts it and returns a huge wrapped number for -1.
          if (*start == 0 || *end != 0 || *start == '-')
            return usageError(std::string("--bates takes PREFIX or PREFIX:START, not '") + optarg +
                              "'");
        }
        break;
      }
      case 'F':
        options.render.footer = optarg;
        break;
      // Only the wish is stored here; whether colour is used depends on the format and the output,
      // which are settled after the loop.
      case kColor:
        if (std::strcmp(optarg, "auto") == 0)
          color = ColorWhen::Auto;
        else if (std::strcmp(optarg, "always") == 0)
          color = ColorWhen::Always;
        else if (std::strcmp(optarg, "never") == 0)
          color = ColorWhen::Never;
        else
          return usageError(std::string("--color takes auto, always or never, not '") + optarg +
                            "'");
        break;
      case 't':
        options.open.tags = true;
        break;
      case 's':
        stylesPath = optarg;
        break;
      case 'c':
        options.import.check = true;
        break;
      case 'k':
        options.import.keepGoing = true;
        break;
      case 'S':
        options.import.strict = true;
        break;
      case 'H':
        options.render.showHidden = true;
        break;
      case 'U':
        if (std::strcmp(optarg, "utf16") == 0)
          options.import.unit = anno::Unit::Utf16;
        else if (std::strcmp(optarg, "codepoint") == 0)
          options.import.unit = anno::Unit::CodePoint;
        else if (std::strcmp(optarg, "utf8") == 0)
          options.import.unit = anno::Unit::Utf8;
        else
          return usageError(std::string("--unit takes utf16, codepoint or utf8, not '") + optarg +
                            "'");
        break;
      // May be given several times; the files keep the order of the command line.
      case 'a':
        shared.push_back(optarg);
        break;
      case 'd':
        outDir = optarg;
        break;
      case 'j': {
        char* end = nullptr;
        jobs = std::strtol(optarg, &end, 10);
        // The empty argument is tested separately, since strtol would return 0 with the end
        // pointer already on the terminator. A number too large for a long comes back as the
        // largest one and fails the limit of 256.
        if (*optarg == 0 || *end != 0 || jobs < 1 || jobs > 256)
          return usageError(std::string("--jobs takes a number from 1 to 256, not '") + optarg +
                            "'");
        break;
      }
      case kRoot:
        settings.root = optarg;
        break;
      case kManifest:
        manifest = optarg;
        break;
      case kShard:
        // The settings change only when parseShard accepts the whole text.
        if (!parseShard(optarg, settings.shard, settings.shards))
          return usageError(std::string("--shard takes I/N with I from 0 to N-1, not '") + optarg +
                            "'");
        break;
      case kResume:
        settings.resume = true;
        break;
      case kResults:
        settings.results = optarg;
        break;
      // Help and version return at once, so later options are not looked at. Nothing has been
      // loaded by then, so there is no style table to release.
      case 'h':
        std::cout << kUsage << annotools::kSearchOptionsHelp << annoread::kOptionsHelp
                  << kUsageBatch;
        return 0;
      case 'V':
        std::cout << "anno-export " << ANVersion() << "\n";
        return 0;
      default:
        // Takes the search and reading options as well as getopt's own error codes. A false result
        // carries its reason in error and ends the run as a usage error.
        if (!annotools::takeSharedOption(c, argv[optind - 1], optarg, pdfOptions, search, error))
          return usageError(error);
    }
  }
  // What is left after the options. In batch mode each entry is a document; otherwise the first is
  // the document and the rest are its annotation files.
  std::vector<std::string> args(argv + optind, argv + argc);
  // These two tests leave exactly one source of documents. They also guarantee that args has a
  // first entry when a single job is built below.
  if (args.empty() && manifest.empty()) return usageError("no DOCUMENT given");
  if (!args.empty() && !manifest.empty()) return usageError("--manifest takes no DOCUMENT");
  pdfOptions.apply(options.open);
  // Jobs or a manifest alone also count as a batch here, but the loop below refuses them without
  // --out-dir. Past that loop, batch mode therefore implies an output folder.
  bool batch = !outDir.empty() || jobs > 0 || !manifest.empty();
  // Pairs each option's given state with its name, and the first one found without --out-dir is
  // reported. An option that makes sense only in a batch belongs in this list.
  for (const auto& [given, name] : {std::pair<bool, const char*>{jobs > 0, "--jobs"},
                                    {!manifest.empty(), "--manifest"},
                                    {settings.shards > 1, "--shard"},
                                    {settings.resume, "--resume"},
                                    {!settings.results.empty(), "--results"},
                                    {!settings.root.empty(), "--root"}})
    if (given && outDir.empty()) return usageError(std::string(name) + " needs --out-dir");
  // Resuming skips jobs whose output is already there, while a check writes no document, so the
  // two cannot work together.
  if (settings.resume && options.import.check)
    return usageError("--resume cannot be used with --check");
  // A single job takes its annotation files as plain arguments, so the shared list would have no
  // use there.
  if (!batch && !shared.empty()) return usageError("--annotations goes with --out-dir");
  // An explicit -o - passes, since it equals the default.
  if (batch && output != "-") return usageError("--output cannot be used with --out-dir");

  // An explicit -f wins and the file name is then not examined. Otherwise a batch defaults to
  // html, standard output to text, and a named file is judged by its name.
  if (!formatGiven && (batch || output == "-")) {
    options.render.format = batch ? Format::Html : Format::Text;
  } else if (!formatGiven && !anno::formatFromFileName(output, options.render.format)) {
    // Only the last extension is shown: out.tar.xyz is reported as .xyz. The folder part is
    // dropped first, so a dot in a folder name cannot be mistaken for an extension.
    std::string name = std::filesystem::path(output).filename().string();
    return usageError(output + ": no format writes ." + name.substr(name.rfind('.') + 1) +
                      " files (the extensions are " + anno::formatExtensions() +
                      "); name one with -f");
  }
  // Depends on the final format, so it must follow the choice above: --color=always with html
  // still gives no colour. In auto mode NO_COLOR counts as soon as it is in the environment, even
  // with an empty value.
  options.render.color =
      options.render.format == Format::Text &&
      (color == ColorWhen::Always || (color == ColorWhen::Auto && output == "-" &&
                                      isatty(STDOUT_FILENO) && std::getenv("NO_COLOR") == nullptr));

  // Progress is for someone watching a single job; with standard error redirected to a file it
  // stays off.
  options.progress = !batch && isatty(STDERR_FILENO);

  // Searches are checked before any style table or document is read, so a bad pattern ends with
  // status 2 and nothing has run.
  if (!anno::checkSearches(search, error)) {
    std::cerr << "anno-export: " << error << "\n";
    return 2;
  }
  if (!stylesPath.empty()) {
    // The table influences each job's output, yet the key holds only its path, so the file is also
    // recorded as a shared input.
    options.sharedInputs.push_back(stylesPath);
    if (!anno::loadStyleTable(stylesPath, &options.open.styles, error)) {
      std::cerr << "anno-export: " << error << "\n";
      return 1;
    }
  }
  int status;
  if (batch) {
    settings.outDir = outDir;
    // Without --jobs a batch runs one document at a time.
    settings.threads = jobs > 0 ? static_cast<unsigned>(jobs) : 1;
    settings.documents = args;
    settings.manifest = manifest;
    // Only a pointer is passed. The options live in this function, which does not return before
    // runBatch does, and they should not be changed in between.
    settings.settings = &options;
    settings.annotations = shared;
    settings.key = key;
    settings.toStandardError = true;
    anno::BatchSummary r = anno::runBatch(settings);
    std::cerr << r.messages;
    status = r.status;
  } else {
    // With the arguments report.html a.json b.json, report.html is the document and the two json
    // files are its annotations, in that order. A document alone gives an empty list.
    anno::JobRequest job{args[0], {args.begin() + 1, args.end()}, output, options};
    anno::JobSummary r = anno::runJob(job);
    std::cerr << r.messages;
    status = r.status;
  }
  // The style table belongs to the options and is used by the jobs, so it is released only after
  // either path has finished.
  ANDeInitGlobalHiliteStyles(&options.open.styles);
  return status;
}

}  // namespace

// A job refuses its document when memory runs out; what the jobs do not
// cover (the options, the styles, the batch's lists) refuses the run.
int main(int argc, char** argv) {
  // Running out of memory outside a job ends with 1, as a refused input does; 2 is kept for
  // mistakes in the command line, patterns or manifest.
  try {
    return exportMain(argc, argv);
  } catch (const std::bad_alloc&) {
    std::cerr << "anno-export: not enough memory to go on\n";
    return 1;
  }
}
