#pragma once
// Insertion-ordered map keyed by object identity. Keys are dynamic values
// and the map holds them strongly. ObjectMap<Dynamic> is what scripts make
// with `new ObjectMap()`; typed maps answer scripts through the same MapBase
// face (class "ObjectMap"), converting values.
//
// Key equality: objects (function values and enum values included) by
// identity; strings are not objects here and compare by content, so two
// String keys with the same text are one key; numbers compare by value
// (1 and 1.0 are one key); null is a key of its own.

#include <initializer_list>
#include <utility>
#include <vector>

#include "runtime/Convert.hpp"
#include "runtime/KeyedMap.hpp"

namespace rt {

// Hash and equality of ObjectMap keys (see above); the hash agrees with
// Dynamic == for numbers (1 and 1.0 hash alike).
size_t objectKeyHash(const Dynamic& k) noexcept;
bool objectKeyEq(const Dynamic& a, const Dynamic& b) noexcept;

struct ObjectMapKeyHash {
  size_t operator()(const Dynamic& k) const noexcept { return objectKeyHash(k); }
};
struct ObjectMapKeyEq {
  bool operator()(const Dynamic& a, const Dynamic& b) const noexcept { return objectKeyEq(a, b); }
};

template <class T>
class ObjectMap : public KeyedMap<ObjectMap<T>, Dynamic, T, ObjectMapKeyHash, ObjectMapKeyEq> {
  using Base = KeyedMap<ObjectMap<T>, Dynamic, T, ObjectMapKeyHash, ObjectMapKeyEq>;

 public:
  using Base::Base;
  static bool keyOf(const Dynamic& in, Dynamic& out) {
    out = in;
    return true;
  }

  // Every value type shares the one class record of ObjectMap<Dynamic>.
  static ClassInfo& __staticClass();
  const ClassInfo* __class() const override { return &__staticClass(); }
  static void __reflect(ClassBuilder<ObjectMap>& b);
};

template <>
ClassInfo& ObjectMap<Dynamic>::__staticClass();
template <>
void ObjectMap<Dynamic>::__reflect(ClassBuilder<ObjectMap<Dynamic>>& b);
template <class T>
ClassInfo& ObjectMap<T>::__staticClass() {
  return ObjectMap<Dynamic>::__staticClass();
}

using DynObjectMap = ObjectMap<Dynamic>;

}  // namespace rt
