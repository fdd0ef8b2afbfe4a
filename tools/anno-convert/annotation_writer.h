// Turns findings into an annotation file: each selected entity a
// redaction or a highlight, labelled with its entity type; overlapping
// redactions merge into one, so that a reader sees one box.
#ifndef ANNO_CONVERT_ANNOTATION_WRITER_H
#define ANNO_CONVERT_ANNOTATION_WRITER_H

#include <string>
#include <vector>

#include "producer_results.h"

namespace annoconvert {

struct Choice {
  std::vector<std::string> redact;                 // entity types; "all" for every one
  std::vector<std::string> highlight;              // the same; redact wins where both name one
  double minScore = 0;                             // findings below it are left out
  std::string style = "background-color: yellow";  // of highlights
};

struct Written {
  std::string json;       // the annotation file, one element a line
  size_t redactions = 0;  // elements written
  size_t highlights = 0;
  size_t leftOut = 0;  // findings no choice named, or below the score
};

// True when `entity` is named by `names` (case-insensitive, "all" names
// every entity).
bool named(const std::vector<std::string>& names, const std::string& entity);

Written writeAnnotations(const std::vector<Finding>& findings, const Choice& choice);

}  // namespace annoconvert

#endif  // ANNO_CONVERT_ANNOTATION_WRITER_H
