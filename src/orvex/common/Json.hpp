#pragma once
// A strict JSON reader (RFC 8259) for replies of web services: objects
// become records (`rt::Anon`, fields in document order; a repeated name keeps
// the last value), arrays `rt::DynArray`, numbers Int when they are whole and
// fit 32 bits (else Float), strings UTF-8 text (escapes decoded, "\u"
// surrogate pairs joined, lone surrogates written as U+FFFD), true, false and
// null. Anything else (trailing text, a bad escape, control characters in a
// string, leading zeros, nesting deeper than MAX_DEPTH) throws
// "Invalid JSON: <reason> at <byte offset>". A null text throws too.
// Field names are not interned: a name the game does not know already is
// held by its record alone (rt::ForeignRecord), so a reply's names go with it.
// The reading itself is JsonReader's, which can also go a slice at a time.

#include <cstdint>

#include "runtime/ClassBuilder.hpp"
#include "runtime/Dynamic.hpp"
#include "runtime/String.hpp"

namespace orvex::common {

class Json : public rt::Object {
 public:
  RT_CLASS(Json)
  Json() = default;

  static constexpr int32_t MAX_DEPTH = 512;

  static rt::Dynamic parse(const rt::String& text);
};

}  // namespace orvex::common
