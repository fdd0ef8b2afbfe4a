// Every warning of an import reaches the warnings callback, however many
// there are, in the same words as the report's message, which holds only
// as many as fit; a failed import still reports its warnings so far.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "json/json_test_support.h"

namespace {

void collect(void* context, const char* warning) {
  static_cast<std::vector<std::string>*>(context)->push_back(warning);
}

class WarningsTest : public json_test::ImportTest {
 protected:
  // `count` highlights, each with a misspelt range member.
  static std::string misspelt(int count) {
    std::string json = "[";
    for (int i = 0; i < count; ++i) {
      if (i > 0) json += ",\n";
      json += R"({"type":"hl-text","style":"color:red","range":{"acc":1,"accend":3,"acend":4}})";
    }
    return json + "]";
  }
};

TEST_F(WarningsTest, EveryWarningReachesTheCallbackInOrder) {
  const uint64_t doc = text();
  const std::string json = misspelt(40);
  ANNOPARSEREPORT report{};
  report.size = sizeof report;
  std::vector<std::string> warnings;
  ASSERT_AN_OK(
      ANParseAnnosWithWarnings(doc, json.data(), json.size(), &report, collect, &warnings));
  EXPECT_EQ(40u, report.warnings);
  ASSERT_EQ(40u, warnings.size());
  for (size_t i = 0; i < warnings.size(); ++i) {
    const std::string head = "element " + std::to_string(i) + " (\"hl-text\") at line " +
                             std::to_string(i + 1) + ", column ";
    EXPECT_EQ(0u, warnings[i].find(head)) << warnings[i];
    EXPECT_NE(std::string::npos, warnings[i].find("acend")) << warnings[i];
  }
  // The message holds the first warnings word for word, then a count.
  const std::string message = report.message;
  EXPECT_EQ(0u, message.find(warnings[0] + "\n" + warnings[1] + "\n")) << message;
  EXPECT_NE(std::string::npos, message.find(" more warning(s))")) << message;
}

TEST_F(WarningsTest, ReportAndCallbackMayEachBeLeftOut) {
  const uint64_t doc = text();
  const std::string json = misspelt(2);
  std::vector<std::string> warnings;
  ASSERT_AN_OK(
      ANParseAnnosWithWarnings(doc, json.data(), json.size(), nullptr, collect, &warnings));
  EXPECT_EQ(2u, warnings.size());
  ANNOPARSEREPORT report{};
  report.size = sizeof report;
  ASSERT_AN_OK(ANParseAnnosWithWarnings(doc, json.data(), json.size(), &report, nullptr, nullptr));
  EXPECT_EQ(2u, report.warnings);
}

TEST_F(WarningsTest, AFailedImportStillHandsOverItsWarnings) {
  const uint64_t doc = text();
  const std::string json =
      R"([{"type":"hl-text","style":"color:red","range":{"acc":1,"accend":3,"acend":4}},)"
      R"({"type":"redaction","range":{"acc":"1","accend":3}}])";
  ANNOPARSEREPORT report{};
  report.size = sizeof report;
  std::vector<std::string> warnings;
  EXPECT_NE(ANERR_OK,
            ANParseAnnosWithWarnings(doc, json.data(), json.size(), &report, collect, &warnings));
  ASSERT_EQ(1u, warnings.size());
  EXPECT_NE(std::string::npos, warnings[0].find("acend")) << warnings[0];
  EXPECT_NE(std::string::npos, std::string(report.message).find("\"acc\"")) << report.message;
}

}  // namespace
