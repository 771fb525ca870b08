#pragma once
// Finds where runs of delimiter characters begin and end in a string. The
// caller steps from token to token and cuts each out itself:
//
//   token_start = nextNonDelim(token_end + 1, delims);   // -1: no token left
//   token_end   = nextDelim(token_start + 1, delims);
//   token       = str.substring(token_start, token_end);
//
// (advance() and token() do exactly this for C++ callers.) Positions and
// character codes are those of the runtime's strings: code points. A position
// before the text or at or beyond its end (possible when `length` is larger
// than the text) reads as code 0. Positions from `length` on are never
// examined.

#include <cstdint>

#include "runtime/ClassInfo.hpp"

namespace orvex::common {

class StringTokenizer : public rt::Object {
 public:
  StringTokenizer() = default;  // blank instances only
  // A null delims means " \t\n\r"; a negative length means str's length.
  explicit StringTokenizer(rt::String str, rt::String delims = rt::String(), int32_t length = -1);

  int32_t token_start = 0;  // first position of the current token
  int32_t token_end = -1;   // position just after it
  rt::String str;
  rt::String delims;  // each character one delimiter
  int32_t length = 0;  // scan limit

  // Whether some character of delims has the code c.
  bool isDelim(int32_t c, const rt::String& delims) const;
  // The first position p with pos <= p < length holding a delimiter; length when none.
  int32_t nextDelim(int32_t pos, const rt::String& delims) const;
  // The first position p with pos <= p < length holding a non-delimiter; -1 when none.
  int32_t nextNonDelim(int32_t pos, const rt::String& delims) const;

  // The caller's step with the tokenizer's own delims; false when no token is left.
  bool advance();
  // The current token's text.
  rt::String token() const { return str.substring(token_start, token_end); }

  RT_CLASS(StringTokenizer)
};

}  // namespace orvex::common
