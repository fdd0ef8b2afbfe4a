// Imported properties come back in the order and with the values they had
// when the import gathered an element's properties in a property list of
// its own and copied that list's keys, in its order, to the document:
// random property sets with repeated names and enough names to make the
// lists grow, against that two-step reference.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "json/json_test_support.h"
#include "store/store_list_support.h"
#include "tables/property_table.h"
#include "util/param_names.h"

namespace {

nuk::WString wide(const std::string& ascii) { return nuk::WString(ascii.c_str()); }

std::u16string units(const uint16_t* chars) {
  std::u16string out;
  for (; chars != nullptr && *chars != 0; ++chars) out += static_cast<char16_t>(*chars);
  return out;
}

std::u16string units(const nuk::WString& s) { return units(s.chars()); }

class PropertyOrderTest : public json_test::ImportTest,
                          public ::testing::WithParamInterface<uint32_t> {};

TEST_P(PropertyOrderTest, KeysComeBackAsTheListCopyGaveThem) {
  std::mt19937 rng(GetParam());
  const int rounds = store_test::randomSteps(6);
  for (int round = 0; round < rounds; ++round) {
    const uint32_t names = 1 + rng() % 150;
    std::vector<std::pair<std::string, std::string>> read;
    const uint32_t members = 1 + rng() % 200;
    for (uint32_t m = 0; m < members; ++m)
      read.push_back({"k" + std::to_string(rng() % names), "v" + std::to_string(rng())});

    // The reference: the element's own list (id 1), copied key by key to
    // id 2.
    AnnoPropertyTable reference;
    for (const auto& kv : read)
      reference.setProperty(1, wide(kv.first).chars(), wide(kv.second).chars());
    const uint32_t count = reference.propertyCount(1);
    const nuk::WString** ownKeys = reference.propertyKeys(1);
    for (uint32_t i = 0; i < count; ++i)
      reference.setProperty(2, ownKeys[i]->chars(), reference.getProperty(1, ownKeys[i]->chars()));
    AnnoPropertyTable::freePropertyKeys(ownKeys);

    std::string json = R"([{"type":"hl-text","range":{"acc":1,"accend":4},)"
                       R"("style":"color: red","properties":{)";
    for (size_t m = 0; m < read.size(); ++m)
      json += (m > 0 ? "," : "") + ("\"" + read[m].first + "\":\"" + read[m].second + "\"");
    json += "}}]";
    const uint64_t doc = this->text();
    ASSERT_AN_OK(ANParseAnnos(doc, json.c_str()));
    const auto stored = json_test::storedAnnos(doc);
    ASSERT_EQ(1u, stored.size());
    const uint32_t anchor = stored[0].anno.list.data.hilite.anchorId;

    ASSERT_EQ(reference.propertyCount(2), AN(ANGetAnnoPropertyCount(doc, anchor)));
    const ANPROPERTYKEY** keys = AN(ANGetAnnoPropertyKeys(doc, anchor));
    const nuk::WString** expected = reference.propertyKeys(2);
    for (uint32_t i = 0; i < count; ++i) {
      const std::u16string key = units(ANTextChars(keys[i]));
      EXPECT_EQ(units(*expected[i]), key) << "key " << i;
      EXPECT_EQ(units(reference.getProperty(2, expected[i]->chars())),
                units(AN(ANGetAnnoProperty(doc, anchor, ANTextChars(keys[i])))))
          << "value of key " << i;
    }
    AnnoPropertyTable::freePropertyKeys(expected);
    ANFreeAnnoPropertyKeys(keys);
  }
}

INSTANTIATE_TEST_SUITE_P(Seeds, PropertyOrderTest,
                         ::testing::ValuesIn(store_test::randomSeeds({20261224, 4, 8})),
                         test_names::BySeed());

}  // namespace
