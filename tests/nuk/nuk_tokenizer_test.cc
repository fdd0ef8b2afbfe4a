// nuk::StringTokenizer and nuk::UTF8Encoder.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "anno/nuk/exception.h"
#include "anno/nuk/string_tokenizer.h"
#include "anno/nuk/utf8_encoder.h"

namespace {

// Runs the tokenizer and the UTF-8 encoder on small inputs with known results. tokens() drains a
// tokenizer by asking hasMoreTokens() before each nextToken(), the order that avoids the exception
// thrown once the text is used up. The encoder cases compare bytes and returned counts, first with
// ample room and then with every buffer size from 0 to 11.
std::vector<std::string> tokens(const char* text, const char* delims, bool returnDelims = false) {
  nuk::StringTokenizer t(text, delims, returnDelims);
  std::vector<std::string> out;
  while (t.hasMoreTokens()) {
    nuk::String s = t.nextToken();
    out.emplace_back(s.chars(), static_cast<size_t>(s.length()));
  }
  return out;
}

using V = std::vector<std::string>;

TEST(NukStringTokenizer, SplitsAtAnyDelimiterSkippingEmptyTokens) {
  // Only delimiters are dropped, so the blank before "font-weight" stays. Runs of delimiters and
  // those at either end give no empty tokens.
  EXPECT_EQ((V{"color: red", " font-weight:bold"}),
            tokens(";;color: red;; font-weight:bold;", ";"));
  // Each character of the delimiter string separates on its own; ":;" is not a two-character
  // separator.
  EXPECT_EQ((V{"color", " red"}), tokens("color: red", ":;"));
  EXPECT_EQ((V{"a", "b", "c"}), tokens(":a;:b;;c:", ":;"));
  EXPECT_EQ(V{}, tokens(";;;", ";"));
  EXPECT_EQ(V{}, tokens("", ";"));
  EXPECT_EQ(V{}, tokens(nullptr, ";"));
  EXPECT_EQ((V{"whole"}), tokens("whole", ""));
  // When delimiters are returned, each one is its own token, so the two semicolons are not merged.
  EXPECT_EQ((V{"a", ";", ";", "b"}), tokens("a;;b", ";", true));
}

TEST(NukStringTokenizer, ThrowsWhenNoTokenIsLeft) {
  nuk::StringTokenizer t("color:", ":;", false);
  // Counting does not consume: the one token is still there for the next call.
  EXPECT_EQ(1, t.countTokens());
  EXPECT_EQ(nuk::String("color"), t.nextToken());
  EXPECT_FALSE(t.hasMoreTokens());
  try {
    t.nextToken();
    FAIL();
  } catch (const nuk::Exception& e) {
    EXPECT_EQ(137u, e.code());
    EXPECT_STREQ("StringTokenizer.nextToken(): no more tokens", e.message());
  }
}

TEST(NukUTF8Encoder, EncodesAllLengthsAndSurrogates) {
  // The lone 0xD800 becomes a replacement but does not swallow the 'z' after it. The output is 1 +
  // 2 + 3 + 4 + 3 + 1 + 3 = 17 bytes.
  const uint16_t in[] = {'A', 0xE9, 0x20AC, 0xD83D, 0xDE00, 0xD800, 'z', 0xDC00};
  char out[64];
  int n = nuk::UTF8Encoder::encode(out, sizeof out, in, 8);
  std::string expected = "A\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80\xEF\xBF\xBDz\xEF\xBF\xBD";
  EXPECT_EQ(expected, std::string(out, static_cast<size_t>(n)));
  EXPECT_EQ(static_cast<int>(expected.size()), nuk::UTF8Encoder::encodedLength(in, 8));
  const uint16_t trailingHigh[] = {'a', 0xD83D};
  // The count ends right after a high half, so there is no partner to read and it is replaced.
  n = nuk::UTF8Encoder::encode(out, sizeof out, trailingHigh, 2);
  EXPECT_EQ("a\xEF\xBF\xBD", std::string(out, static_cast<size_t>(n)));
}

TEST(NukUTF8Encoder, NeverExceedsTheBufferOrSplitsASequence) {
  const uint16_t in[] = {'A', 0xE9, 0x20AC, 0xD83D, 0xDE00};  // 1 + 2 + 3 + 4 bytes
  // Indexed by buffer size. With 5 bytes, 'A' and e acute take 3 and the euro sign needs 3 more,
  // so output stops at 3; it first fits at 6.
  const int expected[] = {0, 1, 1, 3, 3, 3, 6, 6, 6, 6, 10, 10};
  for (int size = 0; size <= 11; ++size) {
    char out[16];
    // The filler does not occur in the output, so any byte written past the returned count shows,
    // including a terminator.
    std::memset(out, '#', sizeof out);
    int n = nuk::UTF8Encoder::encode(out, size, in, 5);
    EXPECT_EQ(expected[size], n) << "outSize " << size;
    for (int k = n; k < 16; ++k) EXPECT_EQ('#', out[k]) << "byte " << k << " written";
  }
  char out[4];
  EXPECT_EQ(0, nuk::UTF8Encoder::encode(nullptr, 4, in, 5));
  EXPECT_EQ(0, nuk::UTF8Encoder::encode(out, 4, nullptr, 5));
  EXPECT_EQ(0, nuk::UTF8Encoder::encode(out, -1, in, 5));
  EXPECT_EQ(0, nuk::UTF8Encoder::encode(out, 4, in, 0));
}

}  // namespace
