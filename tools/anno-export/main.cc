// anno-export: the reference export filter. It loads a document with the
// reference engine, imports annotation files, and writes the document with
// its annotations applied as html, text or a trace; --check only imports and
// reports; --jobs/--out-dir export many documents in parallel threads;
// --highlight, --redact and --detect add the hits of a search.
#include <getopt.h>
#include <unistd.h>

#include <atomic>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "anno/anno.h"
#include "anno/engine.h"
#include "export_job.h"
#include "finder.h"
#include "styles_file.h"

using annoexport::Format;
using annoexport::JobOptions;
using annoexport::JobResult;

namespace {

const char kUsage[] =
    "Usage: anno-export [options] DOCUMENT [ANNOTATIONS.json ...]\n"
    "       anno-export [options] --out-dir DIR [--jobs N] DOCUMENT ...\n"
    "\n"
    "Writes DOCUMENT (HTML, Markdown, CSV, plain text, a JSON fixture, ...,\n"
    "found from its content or its name; - reads standard input) with the\n"
    "annotations of the given files applied.\n"
    "\n"
    "  -f, --format html|text|trace|json\n"
    "                                output format (default: from the extension\n"
    "                                of -o FILE: .html/.htm, .txt, .trace, .json;\n"
    "                                html for another file, text otherwise)\n"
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
    "\n"
    "Searches, whose hits are imported after the files:\n";

// After the search options.
const char kUsageBatch[] =
    "\n"
    "  -a, --annotations FILE        (batch) import FILE into every document\n"
    "      --out-dir DIR             (batch) write DIR/NAME.html (or .txt, .trace)\n"
    "                                for each DOCUMENT; DOCUMENT's companion file\n"
    "                                NAME.annotations.json is imported when present,\n"
    "                                NAME with and without its last extension\n"
    "  -j, --jobs N                  (batch) export N documents at a time\n"
    "  -h, --help                    show this help\n"
    "  -V, --version                 show the version\n"
    "\n"
    "Exit status: 0 success, 1 an input was refused, 2 usage error or bad pattern.\n"
    "Colours in the text format follow the terminal; NO_COLOR turns them off.\n";

int usageError(const std::string& message) {
  std::cerr << "anno-export: " << message << "\n"
            << "Try 'anno-export --help' for more information.\n";
  return 2;
}

bool parseFormat(const char* text, Format& format) {
  if (std::strcmp(text, "html") == 0)
    format = Format::Html;
  else if (std::strcmp(text, "text") == 0)
    format = Format::Text;
  else if (std::strcmp(text, "trace") == 0)
    format = Format::Trace;
  else if (std::strcmp(text, "json") == 0)
    format = Format::Json;
  else
    return false;
  return true;
}

const char* extension(Format f) {
  switch (f) {
    case Format::Html:
      return ".html";
    case Format::Text:
      return ".txt";
    case Format::Trace:
      return ".trace";
    case Format::Json:
      return ".json";
  }
  return "";
}

// The format an output file's name asks for; html when it names none.
Format formatOfName(const std::string& path) {
  static const struct {
    const char* ext;
    Format format;
  } kNames[] = {{".html", Format::Html},
                {".htm", Format::Html},
                {".txt", Format::Text},
                {".trace", Format::Trace},
                {".json", Format::Json}};
  size_t dot = path.find_last_of("./");
  std::string ext = dot == std::string::npos || path[dot] == '/' ? "" : path.substr(dot);
  for (char& ch : ext) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
  for (const auto& n : kNames)
    if (ext == n.ext) return n.format;
  return Format::Html;
}

std::string baseName(const std::string& path) {
  size_t slash = path.find_last_of('/');
  std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  size_t dot = name.find_last_of('.');
  return dot == std::string::npos || dot == 0 ? name : name.substr(0, dot);
}

// DOCUMENT's own annotation files that exist: NAME.annotations.json for NAME
// without and with its last extension.
std::vector<std::string> companions(const std::string& path) {
  size_t slash = path.find_last_of('/');
  std::string dir = slash == std::string::npos ? "" : path.substr(0, slash + 1);
  std::string name = path.substr(dir.size());
  std::vector<std::string> found;
  for (const std::string& stem : {baseName(path), name}) {
    std::string candidate = dir + stem + ".annotations.json";
    if ((found.empty() || found.back() != candidate) && access(candidate.c_str(), F_OK) == 0)
      found.push_back(candidate);
  }
  return found;
}

int runBatch(const std::vector<std::string>& documents, const std::vector<std::string>& shared,
             const std::string& outDir, unsigned jobs, const JobOptions& options) {
  std::error_code made;
  std::filesystem::create_directories(outDir, made);
  if (made) {
    std::cerr << "anno-export: " << outDir << ": cannot create the directory (" << made.message()
              << ")\n";
    return 1;
  }
  // One output a document; documents of the same name get NAME-2, NAME-3...
  std::vector<std::string> outputs;
  std::set<std::string> taken;
  for (const std::string& doc : documents) {
    std::string name = baseName(doc);
    for (int n = 2; !taken.insert(name).second; ++n) name = baseName(doc) + "-" + std::to_string(n);
    outputs.push_back(outDir + "/" + name + extension(options.format));
  }
  std::atomic<size_t> next{0}, done{0}, failed{0};
  std::mutex errMutex;
  bool progress = isatty(STDERR_FILENO) != 0;
  auto start = std::chrono::steady_clock::now();
  auto worker = [&] {
    for (size_t i; (i = next++) < documents.size();) {
      const std::string& doc = documents[i];
      std::vector<std::string> files = shared;
      for (const std::string& own : companions(doc)) files.push_back(own);
      const std::string& out = outputs[i];
      JobResult r = annoexport::runJob(doc, files, out, options);
      if (r.status != 0) ++failed;
      size_t n = ++done;
      std::lock_guard<std::mutex> lock(errMutex);
      if (progress) std::cerr << "\r\x1b[K";
      std::cerr << r.messages;
      if (r.status == 0 && !options.check)
        std::cerr << "anno-export: " << doc << ": " << r.annotations << " annotation(s) imported, "
                  << r.redactions << " redaction(s) applied\n";
      if (progress) {
        size_t width = 30, filled = width * n / documents.size();
        std::cerr << "[" << std::string(filled, '#') << std::string(width - filled, '.') << "] "
                  << n << "/" << documents.size() << std::flush;
      }
    }
  };
  std::vector<std::thread> threads;
  for (unsigned t = 0; t < jobs; ++t) threads.emplace_back(worker);
  for (auto& t : threads) t.join();
  double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  if (progress) std::cerr << "\r\x1b[K";
  std::fprintf(stderr, "anno-export: exported %zu of %zu document(s) to %s in %.2f s%s\n",
               documents.size() - failed.load(), documents.size(), outDir.c_str(), seconds,
               failed ? " (some failed)" : "");
  return failed ? 1 : 0;
}

// True when the engine reads `format` (a name --as takes).
bool readableFormat(const char* format) {
  for (uint32_t i = 0; const char* name = EngineReaderName(i); ++i) {
    if (std::strcmp(name, format) == 0) return true;
  }
  return false;
}

// "text, fixture, html, ...".
std::string readableFormats() {
  std::string list;
  for (uint32_t i = 0; const char* name = EngineReaderName(i); ++i) {
    list += (i > 0 ? ", " : "") + std::string(name);
  }
  return list;
}

}  // namespace

int main(int argc, char** argv) {
  static const option longOptions[] = {{"format", required_argument, nullptr, 'f'},
                                       {"output", required_argument, nullptr, 'o'},
                                       {"tags", no_argument, nullptr, 't'},
                                       {"styles", required_argument, nullptr, 's'},
                                       {"check", no_argument, nullptr, 'c'},
                                       {"keep-going", no_argument, nullptr, 'k'},
                                       {"annotations", required_argument, nullptr, 'a'},
                                       {"out-dir", required_argument, nullptr, 'd'},
                                       {"jobs", required_argument, nullptr, 'j'},
                                       {"as", required_argument, nullptr, 'r'},
                                       {"plain", no_argument, nullptr, 'p'},
                                       {"encoding", required_argument, nullptr, 'e'},
                                       {"help", no_argument, nullptr, 'h'},
                                       {"version", no_argument, nullptr, 'V'},
                                       ANNO_FIND_LONG_OPTIONS,
                                       {nullptr, 0, nullptr, 0}};
  JobOptions options;
  annofind::Finder finder;
  std::string error;
  bool formatGiven = false;
  std::string output = "-", stylesPath, outDir;
  std::vector<std::string> shared;
  long jobs = 0;
  int c;
  opterr = 0;
  while ((c = getopt_long(argc, argv, ":f:o:a:j:hV", longOptions, nullptr)) != -1) {
    switch (c) {
      case 'f':
        if (!parseFormat(optarg, options.format))
          return usageError(std::string("unknown format '") + optarg +
                            "' (html, text, trace or json)");
        formatGiven = true;
        break;
      case 'o':
        output = optarg;
        break;
      case 'p':
        options.readAs = "text";
        break;
      case 'r':
        if (!readableFormat(optarg)) {
          return usageError(std::string("unknown format '") + optarg +
                            "' for --as (this build reads " + readableFormats() + ")");
        }
        options.readAs = optarg;
        break;
      case 'e':
        options.encoding = optarg;
        break;
      case 't':
        options.tags = true;
        break;
      case 's':
        stylesPath = optarg;
        break;
      case 'c':
        options.check = true;
        break;
      case 'k':
        options.keepGoing = true;
        break;
      case 'a':
        shared.push_back(optarg);
        break;
      case 'd':
        outDir = optarg;
        break;
      case 'j': {
        char* end = nullptr;
        jobs = std::strtol(optarg, &end, 10);
        if (*optarg == 0 || *end != 0 || jobs < 1 || jobs > 256)
          return usageError(std::string("--jobs takes a number from 1 to 256, not '") + optarg +
                            "'");
        break;
      }
      case 'h':
        std::cout << kUsage << annofind::kOptionsHelp << kUsageBatch;
        return 0;
      case 'V':
        std::cout << "anno-export " << (version + 9) << "\n";
        return 0;
      case ':':
        return usageError(std::string("option '") + argv[optind - 1] + "' needs a value");
      case '?':
        return usageError(std::string("unknown option '") + argv[optind - 1] + "'");
      default:
        if (!finder.take(c, optarg, error)) return usageError(error);
    }
  }
  std::vector<std::string> args(argv + optind, argv + argc);
  if (args.empty()) return usageError("no DOCUMENT given");
  bool batch = !outDir.empty() || jobs > 0;
  if (batch && outDir.empty()) return usageError("--jobs needs --out-dir");
  if (!batch && !shared.empty()) return usageError("--annotations goes with --out-dir");
  if (batch && output != "-") return usageError("--output cannot be used with --out-dir");

  if (!formatGiven)
    options.format = batch ? Format::Html : output != "-" ? formatOfName(output) : Format::Text;
  options.color = options.format == Format::Text && output == "-" && isatty(STDOUT_FILENO) &&
                  std::getenv("NO_COLOR") == nullptr;

  if (!finder.empty()) {
    if (!finder.compile(error)) {
      std::cerr << "anno-export: " << error << "\n";
      return 2;
    }
    options.finder = &finder;
  }
  if (!stylesPath.empty()) {
    if (!annoexport::loadStyles(stylesPath, &options.styles, error)) {
      std::cerr << "anno-export: " << error << "\n";
      return 1;
    }
  }
  int status;
  if (batch) {
    status = runBatch(args, shared, outDir, jobs > 0 ? static_cast<unsigned>(jobs) : 1, options);
  } else {
    std::vector<std::string> files(args.begin() + 1, args.end());
    JobResult r = annoexport::runJob(args[0], files, output, options);
    std::cerr << r.messages;
    status = r.status;
  }
  ANDeInitGlobalHiliteStyles(&options.styles);
  return status;
}
