// anno-convert's reading of producers' results and the annotation file it
// writes: what each producer's shape becomes, which results are chosen,
// how overlapping redactions merge, and the refusals with their places.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "annotation_writer.h"
#include "producer_results.h"
#include "util/param_names.h"

namespace {

using annoconvert::Choice;
using annoconvert::Finding;
using annoconvert::Producer;

// Reads input that is meant to be accepted. A refusal fails the test and prints its reason, but
// the findings read so far are still returned, so the caller's own checks run as well.
std::vector<Finding> read(const std::string& json, Producer producer) {
  std::vector<Finding> findings;
  std::string error;
  EXPECT_TRUE(annoconvert::readFindings(json, producer, findings, error)) << error;
  return findings;
}

// Reads and writes in one step and keeps only the JSON. A choice that names no type in either list
// becomes "redact all", which lets the shape and merge tests leave the choice out. A choice naming
// a type in either list is passed on unchanged.
std::string convert(const std::string& json, Producer producer, const Choice& choice = {}) {
  Choice c = choice;
  if (c.redact.empty() && c.highlight.empty()) c.redact = {"all"};
  return annoconvert::writeAnnotations(read(json, producer), c).json;
}

struct ShapeCase {
  const char* name;
  // Selects the shape the input is read as; the reader is told the producer and does not have to
  // infer it.
  Producer producer;
  const char* input;
  const char* output;  // the annotation file, redacting every type
};

// The outputs are compared as whole strings, so member order, spacing and the final newline are
// all part of what is checked. The rows also fix some defaults: a result without a score gets "1",
// 3.0 passes as the whole number 3, and an annotation without a body gets the label "annotation".
// A quote-only selector gives a range with no acc, accend or unit, while a position with a quote
// keeps both. An empty list still gives a valid empty array.
const ShapeCase kShapes[] = {
    {"AnalyzerResults", Producer::Analyzer,
     R"([{"entity_type": "PERSON", "start": 5, "end": 14, "score": 0.85},
         {"entity_type": "EMAIL_ADDRESS", "start": 20, "end": 36, "score": 1.0}])",
     "[\n"
     "  {\"type\": \"redaction\", \"range\": {\"acc\": 5, \"accend\": 14, \"unit\": "
     "\"codepoint\"}, \"label\": \"PERSON\", \"properties\": {\"score\": \"0.85\"}},\n"
     "  {\"type\": \"redaction\", \"range\": {\"acc\": 20, \"accend\": 36, \"unit\": "
     "\"codepoint\"}, \"label\": \"EMAIL_ADDRESS\", \"properties\": {\"score\": \"1\"}}\n"
     "]\n"},
    {"AnalyzerResultsUnderAMember", Producer::Analyzer,
     R"({"results": [{"entity_type": "PHONE_NUMBER", "start": 0, "end": 3.0}]})",
     "[\n"
     "  {\"type\": \"redaction\", \"range\": {\"acc\": 0, \"accend\": 3, \"unit\": "
     "\"codepoint\"}, \"label\": \"PHONE_NUMBER\", \"properties\": {\"score\": \"1\"}}\n"
     "]\n"},
    {"EntitiesWithText", Producer::Entities,
     R"([{"text": "Ana \"Lind\"", "start_char": 0, "end_char": 10, "label": "PERSON"}])",
     "[\n"
     "  {\"type\": \"redaction\", \"range\": {\"acc\": 0, \"accend\": 10, \"unit\": "
     "\"codepoint\", \"quote\": \"Ana \\\"Lind\\\"\"}, \"label\": \"PERSON\", "
     "\"properties\": {\"score\": \"1\"}}\n"
     "]\n"},
    {"DocumentEnts", Producer::Entities,
     R"({"text": "Call Ana", "ents": [{"start": 5, "end": 8, "label": "PERSON"}]})",
     "[\n"
     "  {\"type\": \"redaction\", \"range\": {\"acc\": 5, \"accend\": 8, \"unit\": "
     "\"codepoint\"}, \"label\": \"PERSON\", \"properties\": {\"score\": \"1\"}}\n"
     "]\n"},
    {"WebAnnotationQuoteOnly", Producer::WebAnnotation,
     R"({"type": "Annotation", "body": {"type": "TextualBody", "value": "name",
         "purpose": "tagging"},
         "target": {"source": "letter.txt", "selector": {"type": "TextQuoteSelector",
           "exact": "Okafor", "prefix": "Mr ", "suffix": ","}}})",
     "[\n"
     "  {\"type\": \"redaction\", \"range\": {\"quote\": \"Okafor\", \"prefix\": \"Mr \", "
     "\"suffix\": \",\"}, \"label\": \"name\", \"properties\": {\"score\": \"1\"}}\n"
     "]\n"},
    {"WebAnnotationPageWithBothSelectors", Producer::WebAnnotation,
     R"({"type": "AnnotationPage", "items": [{"type": "Annotation", "body": "secret",
         "target": {"selector": [{"type": "TextPositionSelector", "start": 3, "end": 9},
                                 {"type": "TextQuoteSelector", "exact": "Okafor"}]}}]})",
     "[\n"
     "  {\"type\": \"redaction\", \"range\": {\"acc\": 3, \"accend\": 9, \"unit\": "
     "\"codepoint\", \"quote\": \"Okafor\"}, \"label\": \"secret\", \"properties\": "
     "{\"score\": \"1\"}}\n"
     "]\n"},
    {"WebAnnotationCollection", Producer::WebAnnotation,
     R"({"type": "AnnotationCollection", "first": {"items": [{"target": {"selector":
         {"type": "TextPositionSelector", "start": 0, "end": 2}}}]}})",
     "[\n"
     "  {\"type\": \"redaction\", \"range\": {\"acc\": 0, \"accend\": 2, \"unit\": "
     "\"codepoint\"}, \"label\": \"annotation\", \"properties\": {\"score\": \"1\"}}\n"
     "]\n"},
    {"NoResults", Producer::Analyzer, "[]", "[\n]\n"},
};

// Needs no state of its own: each case is a row of kShapes, and convert() builds everything from
// it.
class ShapeTest : public ::testing::TestWithParam<ShapeCase> {};

TEST_P(ShapeTest, BecomesTheAnnotationFile) {
  // No choice is passed, so every finding is redacted whatever its type.
  EXPECT_EQ(GetParam().output, convert(GetParam().input, GetParam().producer));
}

INSTANTIATE_TEST_SUITE_P(Producers, ShapeTest, ::testing::ValuesIn(kShapes), test_names::ByName());

TEST(ChoiceTest, RedactWinsAndTheRestIsHighlightedOrLeftOut) {
  const char* results = R"([{"entity_type": "PERSON", "start": 0, "end": 3},
      {"entity_type": "DATE_TIME", "start": 5, "end": 9, "score": 0.9},
      {"entity_type": "LOCATION", "start": 10, "end": 14},
      {"entity_type": "person", "start": 20, "end": 23, "score": 0.2}])";
  Choice choice;
  // Types match without regard to case: "Person" takes in PERSON, and "date_time" below takes in
  // DATE_TIME.
  choice.redact = {"Person"};
  // PERSON is named here as well, yet the first result is counted once, as a redaction.
  choice.highlight = {"date_time", "PERSON"};
  // The two results without a score count as 1 and pass, as does 0.9. The last result has 0.2 and
  // falls out although its type is chosen for redaction.
  choice.minScore = 0.5;
  // Calls the writer directly because convert() would drop the three counts.
  annoconvert::Written w = annoconvert::writeAnnotations(read(results, Producer::Analyzer), choice);
  EXPECT_EQ(1u, w.redactions);
  EXPECT_EQ(1u, w.highlights);
  EXPECT_EQ(2u, w.leftOut);  // LOCATION named by nothing; the low score
  EXPECT_NE(std::string::npos, w.json.find("\"type\": \"redaction\", \"range\": {\"acc\": 0,"));
  EXPECT_NE(std::string::npos,
            w.json.find("\"type\": \"hl-text\", \"range\": {\"acc\": 5, \"accend\": 9, \"unit\": "
                        "\"codepoint\"}, \"style\": \"background-color: yellow\""));
}

// Three of the four ranges chain together: 10 to 26, 12 to 20 and 14 to 30 become 10 to 30. PERSON
// starts at 30, exactly where that range ends, and stays separate because an end is exclusive. The
// merged entry names EMAIL_ADDRESS once although two results carry it, and takes the highest of
// the scores 0.9, 0.3 and 0.5.
TEST(MergeTest, OverlappingRedactionsBecomeOneNamingEveryType) {
  const char* results = R"([{"entity_type": "URL", "start": 14, "end": 30, "score": 0.5},
      {"entity_type": "EMAIL_ADDRESS", "start": 10, "end": 26, "score": 0.9},
      {"entity_type": "PERSON", "start": 30, "end": 35},
      {"entity_type": "EMAIL_ADDRESS", "start": 12, "end": 20, "score": 0.3}])";
  EXPECT_EQ(
      "[\n"
      "  {\"type\": \"redaction\", \"range\": {\"acc\": 10, \"accend\": 30, \"unit\": "
      "\"codepoint\"}, \"label\": \"EMAIL_ADDRESS, URL\", \"properties\": {\"score\": "
      "\"0.9\"}},\n"
      "  {\"type\": \"redaction\", \"range\": {\"acc\": 30, \"accend\": 35, \"unit\": "
      "\"codepoint\"}, \"label\": \"PERSON\", \"properties\": {\"score\": \"1\"}}\n"
      "]\n",
      convert(results, Producer::Analyzer));
}

// The ranges 0 to 3 and 2 to 8 share the character at 2 and become 0 to 8. Neither "Ana" nor "a
// Lind" is the text of that whole range, so the result carries no quote. Both results have the
// same type, which the label gives once.
TEST(MergeTest, AMergedRedactionDropsTheQuotesItJoins) {
  const char* entities = R"([{"text": "Ana", "start_char": 0, "end_char": 3, "label": "PERSON"},
      {"text": "a Lind", "start_char": 2, "end_char": 8, "label": "PERSON"}])";
  EXPECT_EQ(
      "[\n"
      "  {\"type\": \"redaction\", \"range\": {\"acc\": 0, \"accend\": 8, \"unit\": "
      "\"codepoint\"}, \"label\": \"PERSON\", \"properties\": {\"score\": \"1\"}}\n"
      "]\n",
      convert(entities, Producer::Entities));
}

struct RefusalCase {
  const char* name;
  Producer producer;
  const char* input;
  // A fragment the error must contain, not the whole text of it.
  const char* message;
};

// Lines, columns and results are counted from 1. In NotJson the second line is a space, "end" in
// its quotes, another space and then the 2, which puts the unexpected character in column 8.
// EndNotAfterStart has a good first result, so one bad result is enough to refuse the file, and
// its range from 4 to 4 shows that an empty range counts as bad. Messages name a member as the
// producer spells it, hence "start_char" for Entities.
const RefusalCase kRefusals[] = {
    {"NotJson", Producer::Analyzer, "[{\"start\": 1,\n \"end\" 2}]", "line 2, column 8"},
    {"NoList", Producer::Analyzer, R"({"start": 1})", "the file holds no list of results"},
    {"NotAnObject", Producer::Analyzer, "[1]", "result 1: is not an object"},
    {"NoEnd", Producer::Analyzer, R"([{"entity_type": "X", "start": 1}])",
     "result 1: has \"start\" but no \"end\""},
    {"EndNotAfterStart", Producer::Analyzer,
     R"([{"entity_type": "X", "start": 1, "end": 2}, {"entity_type": "X", "start": 4, "end": 4}])",
     "result 2: \"end\" is not after \"start\""},
    {"Fraction", Producer::Analyzer, R"([{"entity_type": "X", "start": 1.5, "end": 4}])",
     "result 1: \"start\" is not a whole number"},
    {"Negative", Producer::Entities, R"([{"label": "X", "start_char": -1, "end_char": 4}])",
     "result 1: \"start_char\" is negative"},
    {"NoType", Producer::Analyzer, R"([{"start": 1, "end": 4}])",
     "result 1: has no \"entity_type\""},
    {"NoLabel", Producer::Entities, R"([{"start_char": 1, "end_char": 4}])",
     "result 1: has no \"label\""},
    {"OtherSelector", Producer::WebAnnotation,
     R"([{"target": {"selector": {"type": "XPathSelector", "value": "/p[1]"}}}])",
     "result 1: a selector of type \"XPathSelector\", which this tool cannot place"},
    {"NoTarget", Producer::WebAnnotation, R"([{"body": "x"}])", "result 1: has no \"target\""},
    {"TwoTargets", Producer::WebAnnotation,
     R"([{"target": [{"selector": {"type": "TextQuoteSelector", "exact": "a"}},
                     {"selector": {"type": "TextQuoteSelector", "exact": "b"}}]}])",
     "result 1: has more than one target"},
};

class RefusalTest : public ::testing::TestWithParam<RefusalCase> {};

TEST_P(RefusalTest, NamesTheResultAndTheFault) {
  std::vector<Finding> findings;
  std::string error;
  // Calls readFindings itself because read() treats a refusal as a test failure.
  EXPECT_FALSE(annoconvert::readFindings(GetParam().input, GetParam().producer, findings, error));
  // Printing the error shows the actual wording when the expected fragment is not in it.
  EXPECT_NE(std::string::npos, error.find(GetParam().message)) << error;
}

INSTANTIATE_TEST_SUITE_P(Producers, RefusalTest, ::testing::ValuesIn(kRefusals),
                         test_names::ByName());

}  // namespace
