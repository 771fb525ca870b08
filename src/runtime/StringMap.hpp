#pragma once
// Insertion-ordered map with String keys, compared by content (a null key is
// a key of its own, distinct from ""). StringMap<Dynamic> is what scripts
// make with `new StringMap()`; typed maps answer scripts through the same
// MapBase face (class "StringMap"), converting values.
//
// A dynamic key that is not a string is converted to its text form (1 and
// "1" are the same key).

#include <initializer_list>
#include <utility>
#include <vector>

#include "runtime/Convert.hpp"
#include "runtime/KeyedMap.hpp"

namespace rt {

struct StringMapKeyHash {
  size_t operator()(const String& k) const noexcept { return k.hashCode(); }
};
struct StringMapKeyEq {
  bool operator()(const String& a, const String& b) const noexcept { return a == b; }
};

template <class T>
class StringMap : public KeyedMap<StringMap<T>, String, T, StringMapKeyHash, StringMapKeyEq> {
  using Base = KeyedMap<StringMap<T>, String, T, StringMapKeyHash, StringMapKeyEq>;

 public:
  using Base::Base;
  static bool keyOf(const Dynamic& in, String& out) {
    out = in.toStringOrNull();
    return true;
  }

  // Every value type shares the one class record of StringMap<Dynamic>.
  static ClassInfo& __staticClass();
  const ClassInfo* __class() const override { return &__staticClass(); }
  static void __reflect(ClassBuilder<StringMap>& b);
};

template <>
ClassInfo& StringMap<Dynamic>::__staticClass();
template <>
void StringMap<Dynamic>::__reflect(ClassBuilder<StringMap<Dynamic>>& b);
template <class T>
ClassInfo& StringMap<T>::__staticClass() {
  return StringMap<Dynamic>::__staticClass();
}

using DynStringMap = StringMap<Dynamic>;

}  // namespace rt
