// What detectors and entity recognisers write, read into one shape: the
// result files of a PII analyzer (entity_type, start, end, score), entity
// lists of NLP pipelines (start_char, end_char, label; or a document's
// "ents" with start, end, label) and W3C Web Annotations with text
// position and text quote selectors. Their offsets count code points.
#ifndef ANNO_CONVERT_PRODUCER_RESULTS_H
#define ANNO_CONVERT_PRODUCER_RESULTS_H

#include <cstdint>
#include <string>
#include <vector>

namespace annoconvert {

enum class Producer { Analyzer, Entities, WebAnnotation };

// One result: a stretch of the document and what it is.
struct Finding {
  bool positioned = false;  // start and end are known
  int64_t start = 0;        // code points, end exclusive
  int64_t end = 0;
  std::string label;           // the entity type or tag
  double score = 1.0;          // 1 when the producer gives none
  std::string quote;           // the text found, when the producer gives it
  std::string prefix, suffix;  // context of a text quote selector
};

// "presidio", "spacy", "w3c" (and their aliases), or false.
bool producerNamed(const std::string& name, Producer& producer);

// Reads a result file; false with a message naming the result (by its
// index) and the member at fault, or the line and column of a JSON fault.
// std::bad_alloc when memory runs out.
bool readFindings(const std::string& json, Producer producer, std::vector<Finding>& findings,
                  std::string& error);

}  // namespace annoconvert

#endif  // ANNO_CONVERT_PRODUCER_RESULTS_H
