// Keeping redacted text out of every output: the words a redaction covered
// are collected during the walk, and every text the output shows that does
// not come from the document itself (labels, comments, properties, stamp
// names, titles) is scrubbed of them.
#ifndef ANNO_EXPORT_SCRUB_H
#define ANNO_EXPORT_SCRUB_H

#include <string>
#include <vector>

namespace annoexport {

// Adds the text a redaction covered (UTF-8): the whole text and each of its
// words of two characters or more.
void addRedactedText(std::vector<std::string>& words, const std::string& text);

// `text` with every whole-word occurrence of a redacted word replaced by one
// U+2588 block per character. Case is ignored for Latin, Greek and Cyrillic
// letters.
std::string scrubWords(const std::vector<std::string>& words,
                       const std::string& text);

}  // namespace annoexport

#endif  // ANNO_EXPORT_SCRUB_H
