#pragma once
// The script class "Std": type checks, number conversions and parsing, text
// form, and random integers.
//
// Type checks take a class value or one of the five type objects
// (TypeObjects): Int passes Int values, and Float values that are whole and
// within the 32-bit range (Int64 values too when in that range); Float
// passes any number; String, Bool and Array pass their own kind; a class
// value passes instances of the class, its subclasses and its implementers.
// Null never passes, and neither does anything when the type is not a class
// value.

#include <cstdint>

#include "runtime/ClassInfo.hpp"

namespace rt {

class Std : public Object {
  Std() = default;  // statics only

 public:
  static bool is(const Dynamic& v, const Dynamic& type);
  // `v` when it passes `is`, else null.
  static Dynamic instance(const Dynamic& v, const Dynamic& type);
  // Script name "int": Float truncated toward zero (rt::floatToInt), the
  // other kinds as Dynamic::toInt.
  static int32_t toInt(const Dynamic& x);
  // Script name "string": the text form ("null" for null).
  static String string(const Dynamic& v);
  // An Int, or null when the text has no number (see rt::parseInt).
  static Dynamic parseInt(const String& s);
  // NaN when the text has no number (see rt::parseFloat).
  static double parseFloat(const String& s);
  // Uniform Int in [0, n); 0 when n <= 0 (the generator of Math.random).
  static int32_t random(int32_t n);

  RT_CLASS(Std)
};

}  // namespace rt
