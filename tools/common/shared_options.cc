/*
 * Handles the option codes a tool does not know itself. The two codes getopt_long uses for errors
 * become messages, and other codes are offered first to the reading options, then to the search
 * options. One false result covers every failure, with the text in error.
 */
#include "shared_options.h"

namespace annotools {

const char kSearchOptionsHelp[] =
    "      --highlight PATTERN       highlight every match of PATTERN (PCRE2 syntax)\n"
    "      --redact PATTERN          redact every match of PATTERN\n"
    "      --detect LIST             redact what the detectors of LIST find\n"
    "                                (comma-separated: email, phone, iban, card,\n"
    "                                ipv4, ipv6, url)\n"
    "      --literal                 PATTERNs are plain text\n"
    "      --ignore-case             PATTERNs ignore case (Unicode case folding)\n"
    "      --word                    PATTERNs match whole words only\n"
    "      --style CSS               the style of highlights\n"
    "                                (default: background-color: yellow)\n"
    "      --label TEXT              the label of every annotation found\n";

bool takeSharedOption(int code, const char* given, const char* value, annoread::ReadOptions& read,
                      anno::SearchOptions& search, std::string& error) {
  switch (code) {
    case ':':
      error = std::string("option '") + given + "' needs a value";
      return false;
    case '?':
      error = std::string("unknown option '") + given + "'";
      return false;
    default:
      // The || stops at the first taker, so a code the reading options accept never reaches the
      // search options, and error is filled only by the latter.
      return read.take(code, value) || anno::takeSearchOption(code, value, search, error);
  }
}

}  // namespace annotools
