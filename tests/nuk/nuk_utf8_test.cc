// nuk's shared UTF-8 conversions: UTF8Encoder::toUTF8 and appendCodePoint
// (the tools' encoder) and UTF8Decoder::decodeStrict (the engine's loaders).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "anno/nuk/utf8_decoder.h"
#include "anno/nuk/utf8_encoder.h"
#include "util/param_names.h"

namespace {

// Tests both directions of the shared UTF-8 conversion. On the encoding side, toUTF8 repairs lone
// surrogates while appendCodePoint writes whatever it is given. On the decoding side, a table of
// inputs runs through decodeStrict, which repairs nothing: it returns the offset where well-formed
// input ends and keeps the units decoded before it.
TEST(NukUTF8, ToUTF8CombinesPairsReplacesLoneSurrogatesAndKeepsZeroUnits) {
  const uint16_t in[] = {'A', 0, 0xE9, 0x20AC, 0xD83D, 0xDE00, 0xD800, 'z', 0xDC00};
  // The length 18 is given because the text holds a zero byte, at which a plain literal would end.
  EXPECT_EQ(std::string("A\0\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80\xEF\xBF\xBDz\xEF\xBF\xBD", 18),
            nuk::UTF8Encoder::toUTF8(in, 9));
  EXPECT_EQ("", nuk::UTF8Encoder::toUTF8(nullptr, 3));
  EXPECT_EQ("A", nuk::UTF8Encoder::toUTF8(in, 1));
}

TEST(NukUTF8, AppendCodePointWritesEachLengthAsGiven) {
  // Starting with "x" shows that the bytes are added to the string rather than replacing it.
  std::string out = "x";
  // 0xD800 comes out as the three bytes ED A0 80 with no replacement, so callers must filter
  // surrogates themselves if they need valid UTF-8.
  for (uint32_t cp : {0x41u, 0xE9u, 0x20ACu, 0x1F600u, 0xD800u})
    nuk::UTF8Encoder::appendCodePoint(&out, cp);
  EXPECT_EQ("xA\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80\xED\xA0\x80", out);
}

// One input with its expected result. When the whole input is well formed, stop equals the byte
// count, as in 1 + 2 + 3 + 4 = 10 for "allLengths".
struct DecodeCase {
  const char* name;
  // A std::string rather than a pointer, so that an input can contain a zero byte and still keep
  // its length.
  std::string bytes;
  size_t stop;                  // offset of the first ill-formed sequence
  std::vector<uint16_t> units;  // what precedes it
};

class NukUTF8Decode : public ::testing::TestWithParam<DecodeCase> {};

TEST_P(NukUTF8Decode, StopsAtTheFirstIllFormedSequence) {
  const DecodeCase& c = GetParam();
  std::vector<uint16_t> out{7};  // appended to
  EXPECT_EQ(c.stop, nuk::UTF8Decoder::decodeStrict(c.bytes.data(), c.bytes.size(), &out));
  std::vector<uint16_t> expected{7};
  expected.insert(expected.end(), c.units.begin(), c.units.end());
  EXPECT_EQ(expected, out);
  // Without an output vector the call only validates, and must report the same offset.
  EXPECT_EQ(c.stop, nuk::UTF8Decoder::decodeStrict(c.bytes.data(), c.bytes.size(), nullptr));
}

// The offset is that of the lead byte, not of the byte that proves the sequence bad: "ab" followed
// by E2 82 stops at 2 even though the input ends at 4.
INSTANTIATE_TEST_SUITE_P(
    Cases, NukUTF8Decode,
    ::testing::Values(DecodeCase{"empty", "", 0, {}},
                      DecodeCase{"allLengths",
                                 "A\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80",
                                 10,
                                 {'A', 0xE9, 0x20AC, 0xD83D, 0xDE00}},
                      DecodeCase{"zeroByte", std::string("a\0b", 3), 3, {'a', 0, 'b'}},
                      DecodeCase{"overlong", "ab\xC0\xAF", 2, {'a', 'b'}},
                      DecodeCase{"overlongThree", "a\xE0\x80\xAF", 1, {'a'}},
                      DecodeCase{"surrogate", "a\xED\xA0\x80", 1, {'a'}},
                      DecodeCase{"beyondMax", "a\xF4\x90\x80\x80", 1, {'a'}},
                      DecodeCase{"truncated", "ab\xE2\x82", 2, {'a', 'b'}},
                      DecodeCase{"strayContinuation",
                                 "a\x80"
                                 "b",
                                 1,
                                 {'a'}},
                      DecodeCase{"badContinuation", "\xC3(", 0, {}}),
    test_names::ByName());

}  // namespace
