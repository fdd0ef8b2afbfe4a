// The JSON conformance files of JSONTestSuite through the import: every
// file, valid or not, is imported without a crash or a leak; files that
// must be refused are refused; valid files whose top level is an array
// are imported. Both entry points run, over the text as a C string and
// over its exact bytes.
#include <gtest/gtest.h>

#include <dirent.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "json/json_test_support.h"

namespace {

using json_test::ImportTest;

const std::string kDir = std::string(ANNO_TEST_DATA) + "/JSONTestSuite/test_parsing";

std::vector<std::string> filesStartingWith(const std::string& prefix) {
  std::vector<std::string> names;
  if (DIR* dir = opendir(kDir.c_str())) {
    while (dirent* e = readdir(dir)) {
      const std::string name = e->d_name;
      if (name.compare(0, prefix.size(), prefix) == 0) names.push_back(name);
    }
    closedir(dir);
  }
  std::sort(names.begin(), names.end());
  return names;
}

std::string readFile(const std::string& name) {
  std::ifstream in(kDir + "/" + name, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// True when the text's first non-blank byte opens an array.
bool isArray(const std::string& text) {
  const size_t i = text.find_first_not_of(" \t\r\n");
  return i != std::string::npos && text[i] == '[';
}

class ConformanceTest : public ImportTest {
 protected:
  // Imports `text` as a C string (it ends at its first zero byte) and as
  // its exact bytes; returns both codes.
  std::pair<uint32_t, uint32_t> importBoth(uint64_t doc, const std::string& text) {
    const uint32_t asString = AN(ANParseAnnos(doc, text.c_str()));
    std::vector<char> exact(text.begin(), text.end());
    ANNOPARSEREPORT r{};
    r.size = sizeof r;
    const uint32_t asBytes = AN(ANParseAnnosWithReport(doc, exact.data(), exact.size(), &r));
    EXPECT_EQ(asBytes, r.result);
    EXPECT_LT(std::char_traits<char>::length(r.message), sizeof r.message);
    return {asString, asBytes};
  }
};

TEST_F(ConformanceTest, FilesThatMustBeRefusedAreRefused) {
  const std::vector<std::string> names = filesStartingWith("n_");
  ASSERT_GT(names.size(), 150u) << "no test files in " << kDir;
  const uint64_t doc = text();
  for (const std::string& name : names) {
    SCOPED_TRACE(name);
    const std::pair<uint32_t, uint32_t> codes = importBoth(doc, readFile(name));
    EXPECT_NE(0u, codes.first);
    EXPECT_NE(0u, codes.second);
  }
}

TEST_F(ConformanceTest, ValidArraysAreImported) {
  const std::vector<std::string> names = filesStartingWith("y_");
  ASSERT_GT(names.size(), 80u) << "no test files in " << kDir;
  const uint64_t doc = text();
  size_t arrays = 0;
  for (const std::string& name : names) {
    SCOPED_TRACE(name);
    const std::string text = readFile(name);
    const std::pair<uint32_t, uint32_t> codes = importBoth(doc, text);
    if (!isArray(text)) {
      EXPECT_EQ(ANERR_BADPARAM, codes.second);
      continue;
    }
    ++arrays;
    EXPECT_EQ(ANERR_OK, codes.second);
    // As a C string the text ends at a zero byte inside it, if it has one.
    if (text.find('\0') == std::string::npos) {
      EXPECT_EQ(ANERR_OK, codes.first);
    }
  }
  EXPECT_GT(arrays, 50u);
}

TEST_F(ConformanceTest, ImplementationDefinedFilesDoNotCrash) {
  const std::vector<std::string> names = filesStartingWith("i_");
  ASSERT_GT(names.size(), 20u) << "no test files in " << kDir;
  const uint64_t doc = text();
  for (const std::string& name : names) {
    SCOPED_TRACE(name);
    importBoth(doc, readFile(name));
  }
}

}  // namespace
