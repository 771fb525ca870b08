#pragma once
// The script class "StringTools": helpers over strings that the string
// value itself does not offer. Lengths and positions count code points, as
// everywhere in String. A null string argument behaves as "" except where
// noted (the trims and replace hand null back).

#include <cstdint>

#include "runtime/ClassInfo.hpp"

namespace rt {

class StringTools : public Object {
  StringTools() = default;  // statics only

 public:
  // Drop 32 and 9..13 at both ends / the start / the end.
  static String trim(const String& s);
  static String ltrim(const String& s);
  static String rtrim(const String& s);
  static bool startsWith(const String& s, const String& start);
  static bool endsWith(const String& s, const String& end);
  static bool contains(const String& s, const String& value);
  // Every occurrence of `sub` replaced; an empty `sub` puts `by` between
  // every two characters.
  static String replace(const String& s, const String& sub, const String& by);
  // `c` repeated in front of (lpad) or after (rpad) `s` until the length
  // reaches `len`. A pad of several characters may overshoot `len`; an
  // empty pad returns `s` as it is.
  static String lpad(const String& s, const String& c, int32_t len);
  static String rpad(const String& s, const String& c, int32_t len);
  // Upper-case hex of the 32 bits of `n` (negative numbers as unsigned:
  // hex(-1) = "FFFFFFFF"), zero-padded to `digits`.
  static String hex(int32_t n, int32_t digits = 0);
  // True when the character at `pos` is 32 or 9..13; false outside the text.
  static bool isSpace(const String& s, int32_t pos);
  // The code of the character at `index`; 0 outside the text (the string
  // member charCodeAt gives null there instead).
  static int32_t fastCodeAt(const String& s, int32_t index);
  // Percent-encoding of the UTF-8 bytes (upper-case hex); A-Z a-z 0-9 - _ . ~
  // stay as they are.
  static String urlEncode(const String& s);
  // Reverses urlEncode; "+" also decodes to a space (form encoding).
  // Malformed "%" sequences stay as they are.
  static String urlDecode(const String& s);
  // & < > as entities; with `quotes` also " (&quot;) and ' (&#039;).
  static String htmlEscape(const String& s, bool quotes = false);
  // The five entities htmlEscape writes back to their characters; any other
  // "&...;" stays as it is.
  static String htmlUnescape(const String& s);

  RT_CLASS(StringTools)
};

}  // namespace rt
