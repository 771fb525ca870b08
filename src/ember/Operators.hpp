#pragma once
// The value rules of the script language, shared by the interpreter's
// operators and by every caller that tests a script's result:
//
// - float storage: a float result with an integral value in [-1, 256) is
//   stored as an Int, any other as a Float (1.5 + 1.5 is the Int 3,
//   100.5 + 100.5 the Float 201);
// - truth: only a value equal to true passes (true, 1, 1.0);
// - equality: null equals only null; Int and Bool compare as integers, a
//   Float against a number or Bool as floats; strings by content; a string
//   and an object (not a number or Bool) by text forms; a string or object
//   never equals a number or Bool; other objects by identity;
// - ordering: with null on either side only <= and >= can hold (both null);
//   numbers and Bools as for equality; strings in dictionary order of their
//   codes; a string and an object by text forms; a string or object against
//   a number or Bool never; two other objects are ordered only when they are
//   the same object (then they are equal).
//
// Arithmetic follows the operator table of the language: "+" adds numbers as
// floats (float storage) and otherwise concatenates text forms; "-" and "*"
// keep Int results for two Ints (32-bit wrap) and otherwise work on floats;
// "/" and "%" always work on floats; the bitwise operators and shifts work on
// Ints (shift counts taken modulo 32).

#include <cmath>
#include <cstdint>

#include "runtime/Dynamic.hpp"

namespace ember {

class Operators {
 public:
  // Float storage.
  static rt::Dynamic number(double v) noexcept {
    if (v >= -1.0 && v < 256.0) {
      int32_t i = static_cast<int32_t>(v);
      if (static_cast<double>(i) == v) return rt::Dynamic(i);
    }
    return rt::Dynamic(v);
  }
  // Integers and floats (64-bit integers count as numbers too).
  static bool isNumber(const rt::Dynamic& v) noexcept {
    rt::Kind k = v.kind();
    return k == rt::Kind::Int || k == rt::Kind::Float || k == rt::Kind::Int64;
  }

  static bool isTrue(const rt::Dynamic& v) noexcept {
    switch (v.kind()) {
      case rt::Kind::Bool:
        return v.rawBool();
      case rt::Kind::Int:
        return v.rawInt() == 1;
      case rt::Kind::Float:
        return v.rawFloat() == 1.0;
      case rt::Kind::Int64:
        return v.rawInt64() == 1;
      default:
        return false;
    }
  }

  static bool equals(const rt::Dynamic& a, const rt::Dynamic& b);

  // The four ordering tests, each false when the values are unordered.
  static bool less(const rt::Dynamic& a, const rt::Dynamic& b) { return order(a, b) == Order::Less; }
  static bool lessEq(const rt::Dynamic& a, const rt::Dynamic& b) {
    Order o = order(a, b);
    return o == Order::Less || o == Order::Equal;
  }
  static bool greater(const rt::Dynamic& a, const rt::Dynamic& b) { return order(a, b) == Order::Greater; }
  static bool greaterEq(const rt::Dynamic& a, const rt::Dynamic& b) {
    Order o = order(a, b);
    return o == Order::Greater || o == Order::Equal;
  }
  enum class Order : uint8_t { Less, Equal, Greater, Unordered };
  static Order order(const rt::Dynamic& a, const rt::Dynamic& b);

  // Int and Float as a double, for the inline fast paths; false for others.
  static bool quickFloat(const rt::Dynamic& v, double& out) noexcept {
    if (v.isInt()) {
      out = v.rawInt();
      return true;
    }
    if (v.isFloat()) {
      out = v.rawFloat();
      return true;
    }
    return false;
  }

  // Arithmetic. Int and Float fast paths are inline: they run for most
  // operations.
  static rt::Dynamic add(const rt::Dynamic& a, const rt::Dynamic& b) {
    double x, y;
    if (quickFloat(a, x) && quickFloat(b, y)) return number(x + y);
    if (isNumber(a) && isNumber(b)) return number(a.toFloat() + b.toFloat());
    return concat(a, b);
  }
  static rt::Dynamic sub(const rt::Dynamic& a, const rt::Dynamic& b) {
    if (a.isInt() && b.isInt())
      return rt::Dynamic(static_cast<int32_t>(static_cast<uint32_t>(a.rawInt()) - static_cast<uint32_t>(b.rawInt())));
    return subFloat(a, b);
  }
  static rt::Dynamic mul(const rt::Dynamic& a, const rt::Dynamic& b) {
    if (a.isInt() && b.isInt())
      return rt::Dynamic(static_cast<int32_t>(static_cast<uint32_t>(a.rawInt()) * static_cast<uint32_t>(b.rawInt())));
    return mulFloat(a, b);
  }
  static rt::Dynamic div(const rt::Dynamic& a, const rt::Dynamic& b) {
    double x, y;
    if (quickFloat(a, x) && quickFloat(b, y)) return number(x / y);
    return number(a.toFloat() / b.toFloat());
  }
  static rt::Dynamic mod(const rt::Dynamic& a, const rt::Dynamic& b) {
    return number(std::fmod(a.toFloat(), b.toFloat()));
  }
  static rt::Dynamic bitAnd(const rt::Dynamic& a, const rt::Dynamic& b) { return rt::Dynamic(a.toInt() & b.toInt()); }
  static rt::Dynamic bitOr(const rt::Dynamic& a, const rt::Dynamic& b) { return rt::Dynamic(a.toInt() | b.toInt()); }
  static rt::Dynamic bitXor(const rt::Dynamic& a, const rt::Dynamic& b) { return rt::Dynamic(a.toInt() ^ b.toInt()); }
  static rt::Dynamic shl(const rt::Dynamic& a, const rt::Dynamic& b) {
    return rt::Dynamic(static_cast<int32_t>(static_cast<uint32_t>(a.toInt()) << (b.toInt() & 31)));
  }
  static rt::Dynamic shr(const rt::Dynamic& a, const rt::Dynamic& b) {
    return rt::Dynamic(a.toInt() >> (b.toInt() & 31));
  }
  static rt::Dynamic ushr(const rt::Dynamic& a, const rt::Dynamic& b) {
    return rt::Dynamic(static_cast<int32_t>(static_cast<uint32_t>(a.toInt()) >> (b.toInt() & 31)));
  }
  // The compound forms "-=", "*=", "/=", "%=" always work on floats.
  static rt::Dynamic subFloat(const rt::Dynamic& a, const rt::Dynamic& b) {
    double x, y;
    if (quickFloat(a, x) && quickFloat(b, y)) return number(x - y);
    return number(a.toFloat() - b.toFloat());
  }
  static rt::Dynamic mulFloat(const rt::Dynamic& a, const rt::Dynamic& b) {
    double x, y;
    if (quickFloat(a, x) && quickFloat(b, y)) return number(x * y);
    return number(a.toFloat() * b.toFloat());
  }

  // The text form of a followed by that of b.
  static rt::Dynamic concat(const rt::Dynamic& a, const rt::Dynamic& b);
  // target = concat(target, b) for a target holding a string. When the
  // target holds the only reference to its string, the text of b is written
  // after it in place where its block has room, and otherwise into a new
  // block with room to grow (so building a text piece by piece copies it a
  // logarithmic number of times); a shared string is copied as concat does.
  static void appendTo(rt::Dynamic& target, const rt::Dynamic& b);
  // Appends the text form of v.
  static void appendText(std::string& out, const rt::Dynamic& v);
};

}  // namespace ember
