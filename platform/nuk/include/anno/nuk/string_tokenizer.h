// StringTokenizer: splits a text at any of a set of delimiter characters.
#ifndef NUK_STRING_TOKENIZER_H_
#define NUK_STRING_TOKENIZER_H_

#include "anno/nuk/config.h"
#include "anno/nuk/string.h"

namespace nuk {

class NUK_API StringTokenizer {
 public:
  // `text` and `delimiters` are zero-terminated 8-bit texts, copied (null
  // is taken as empty). Empty tokens (between adjacent delimiters, or at
  // either end) are skipped. With `returnDelimiters` each delimiter
  // character is returned as a token of its own, too.
  StringTokenizer(const char* text, const char* delimiters, bool returnDelimiters);
  ~StringTokenizer();

  // True when nextToken() has a token to return.
  bool hasMoreTokens() const;
  // The next token; throws Exception(137, "StringTokenizer.nextToken(): no
  // more tokens") when there is none.
  String nextToken();
  // Number of tokens that nextToken() would still return.
  int countTokens() const;

 private:
  bool isDelimiter(char c) const;
  int skipEmpty(int pos) const;  // next position that starts a token

  String text_;
  String delimiters_;
  bool returnDelimiters_;
  int position_;
};

}  // namespace nuk

#endif  // NUK_STRING_TOKENIZER_H_
