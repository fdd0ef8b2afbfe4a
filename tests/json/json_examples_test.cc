// The example annotation files of the format documentation import into a
// document large enough for their positions, with the report the
// documentation describes.
#include <gtest/gtest.h>

#include <dirent.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "json/json_test_support.h"

namespace {

const std::string kDir = std::string(ANNO_SOURCE_DIR) + "/docs/examples";

struct Example {
  const char* file;
  uint32_t annotations;  // stored by the import
};

class ExamplesTest : public json_test::ImportTest {};

TEST_F(ExamplesTest, EveryExampleImports) {
  const Example examples[] = {
      {"hl-text.json", 3}, {"hl-rect.json", 1}, {"hl-cell.json", 1}, {"redaction.json", 4},
      {"stamp.json", 1},   {"sdef.json", 0},    {"wrapper.json", 2},
  };
  std::vector<std::string> files;
  if (DIR* dir = opendir(kDir.c_str())) {
    while (dirent* e = readdir(dir))
      if (std::string(e->d_name).size() > 5) files.push_back(e->d_name);
    closedir(dir);
  }
  EXPECT_EQ(sizeof examples / sizeof examples[0], files.size()) << "an example without a test";
  // Five pages (a form feed ends one; it counts as one character, as a
  // line feed does), for the areas of the examples.
  std::string lines;
  for (int i = 0; i < 30; ++i) lines += std::string(99, 'x') + (i % 6 == 5 ? "\f" : "\n");
  for (const Example& ex : examples) {
    SCOPED_TRACE(ex.file);
    std::ifstream in(kDir + "/" + ex.file, std::ios::binary);
    const std::string json((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_FALSE(json.empty());
    const uint64_t doc = text(lines);
    const ANNOPARSEREPORT r = importWithReport(doc, json);
    EXPECT_EQ(ANERR_OK, r.result) << r.message;
    EXPECT_EQ(ex.annotations, r.annotationsAdded);
    EXPECT_EQ(0u, r.warnings);
    EXPECT_EQ(0u, r.elementsSkipped);
    EXPECT_EQ(ex.annotations, json_test::storedAnnos(doc).size());
  }
}

}  // namespace
