#pragma once
// Conversions between C++ types and Dynamic, used by the reflection thunks
// and by typed function values. Writes by name convert to the declared type:
// Int truncates (strings and objects give 0), Bool is true when the integer
// conversion is non-zero, String takes the value's text (null stays null),
// references accept an object of the class (or a subclass), else null.

#include <cstdint>
#include <type_traits>

#include "runtime/Atom.hpp"
#include "runtime/CastCache.hpp"
#include "runtime/Dynamic.hpp"

namespace rt {

template <class T, class = void>
struct Convert;

template <>
struct Convert<Dynamic> {
  static const Dynamic& from(const Dynamic& d) { return d; }
  static Dynamic to(const Dynamic& v) { return v; }
};

template <>
struct Convert<bool> {
  static bool from(const Dynamic& d) { return d.toBool(); }
  static Dynamic to(bool v) { return Dynamic(v); }
};

template <class I>
struct Convert<I, std::enable_if_t<std::is_integral_v<I> && !std::is_same_v<I, bool> && (sizeof(I) <= 4)>> {
  static I from(const Dynamic& d) { return static_cast<I>(d.toInt()); }
  static Dynamic to(I v) { return Dynamic(static_cast<int32_t>(v)); }
};

template <>
struct Convert<int64_t> {
  static int64_t from(const Dynamic& d) {
    if (d.isInt64()) return d.rawInt64();
    if (d.isFloat()) {
      double f = d.rawFloat();
      return f > -9.2233720368547758e18 && f < 9.2233720368547758e18 ? static_cast<int64_t>(f) : 0;
    }
    return d.toInt();
  }
  static Dynamic to(int64_t v) { return Dynamic::int64(v); }
};

template <class E>
struct Convert<E, std::enable_if_t<std::is_enum_v<E>>> {
  static E from(const Dynamic& d) { return static_cast<E>(d.toInt()); }
  static Dynamic to(E v) { return Dynamic(static_cast<int32_t>(v)); }
};

template <>
struct Convert<double> {
  static double from(const Dynamic& d) { return d.toFloat(); }
  static Dynamic to(double v) { return Dynamic(v); }
};

template <>
struct Convert<float> {
  static float from(const Dynamic& d) { return static_cast<float>(d.toFloat()); }
  static Dynamic to(float v) { return Dynamic(static_cast<double>(v)); }
};

template <>
struct Convert<String> {
  static String from(const Dynamic& d) { return d.toStringOrNull(); }
  static Dynamic to(const String& v) { return Dynamic(v); }
};

// Interned names read and write as strings; null stays the invalid atom.
template <>
struct Convert<Atom> {
  static Atom from(const Dynamic& d) {
    String s = d.toStringOrNull();
    return s.isNull() ? Atom() : Atom(s);
  }
  static Dynamic to(const Atom& v) { return v.valid() ? Dynamic(v.str()) : Dynamic(); }
};

template <class U>
struct Convert<Ref<U>> {
  static Ref<U> from(const Dynamic& d) {
    if constexpr (requires { U::convertFrom(d); }) {
      return U::convertFrom(d);  // classes with their own conversion (typed arrays)
    } else {
      return Ref<U>(CastCache::cast<U>(d.object()));
    }
  }
  static Dynamic to(const Ref<U>& v) { return Dynamic(static_cast<Object*>(v.get())); }
};

template <class T>
using Plain = std::remove_cv_t<std::remove_reference_t<T>>;

template <class T>
decltype(auto) fromDynamic(const Dynamic& d) {
  return Convert<Plain<T>>::from(d);
}
template <class T>
Dynamic toDynamic(const T& v) {
  return Convert<Plain<T>>::to(v);
}

}  // namespace rt
